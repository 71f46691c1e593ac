#!/usr/bin/env python3
"""Writes the offices' static building, content/templates/level3/building.json:

    three office storeys (floors at y 0, 3.2 and 6.4, the roof at 9.6) over a plaza, joined by
    two stairs (the west one from floor 0 to 1, the east one from 1 to 2), with the three-floor
    lift's shaft, the open shaft beside it, the lift module's opening in floor 1, desks, glass
    meeting rooms, the server room on floor 2 and the balcony, the plank bridge and the
    neighbour's fire-escape balcony east of floor 2

    python3 tools/levelgen/offices.py

Python's standard library only, so the same file comes out every time. What moves or is looked
up by name (the doors, both lifts, the fail zone, the jump zone, check points, guards, lights,
the bot's route) is hand-written in level.json, which copies building.json. Units are metres;
+X east, +Y up, +Z north (from the plaza into the block). The numbers level.json builds to are
the constants below.
"""
import math
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from scenegen import barrier, box, group, r, write  # noqa: E402

OUT = HERE.parents[1] / "content" / "templates" / "level3" / "building.json"

# [SECTION] The measures other pieces are built to
STOREY = 3.2                        # floor to floor; the lifts move 3.2 m
SLAB = 0.3                          # each slab hangs 0.3 below its floor
X0, X1, Z0, Z1 = -16.0, 16.0, 0.0, 36.0   # outer wall centre lines (walls 0.3 thick)
ROOF = 3 * STOREY                   # 9.6
ENTRANCE_X = (-1.5, 1.5)            # the glass doors in the south front, 2.5 m high
STAIR_W = (-15.85, -12.5)           # west stair, floor 0 to 1, rising north from z 6 to 18
STAIR_E = (12.5, 15.85)             # east stair, floor 1 to 2, rising south from z 30 to 18
STAIR_Z = (6.0, 18.0)
STAIR_E_Z = (18.0, 30.0)
LIFT_X, LIFT_Z = (-1.4, 1.4), (32.1, 35.85)     # the three-floor lift's shaft, inside
LIFT_DOOR = (-0.8, 0.8)             # its doorway on every floor, 2.2 m high
SHAFT_X, SHAFT_Z = (-5.8, -3.2), (32.1, 35.85)  # the open shaft, inside; a pit to y -4
SHAFT_DOOR = (-5.3, -3.7)
PIT = -4.0
MODULE = (8.0, 4.0)                 # the lift module's lower stop (x, z); upper stop 3.2 m above
MODULE_HOLE = (6.7, 9.3), (2.7, 5.3)
SERVER_X, SERVER_Z = (-16.0, -8.0), (0.0, 10.0)  # floor 2's server room, door at x -8
SERVER_DOOR = (4.2, 5.8)
BALCONY_DOOR = (7.2, 8.8)           # floor 2's door in the east wall, onto the balcony
BALCONY_X, BALCONY_Z = (16.15, 19.0), (4.0, 12.0)
GAP = (19.0, 21.0)                  # the drop between the balconies, spanned by the plank
PLANK_Z = (7.25, 8.75)
NEIGHBOUR_BALCONY_X = (21.0, 24.0)
NEIGHBOUR_X, NEIGHBOUR_Z = (24.0, 34.0), (-4.0, 30.0)

L = "templates/level3/materials/"
CARPET, WALL, CEILING, DESK, FABRIC, ACCENT, FACADE, RACK = (
    L + "carpet.json", L + "wall.json", L + "ceiling.json", L + "desk.json", L + "fabric.json",
    L + "accent.json", L + "facade.json", L + "rack.json")
GLASS, FRAME, STEEL, SCREEN, PANEL, PLANT, WOOD, PLAZA, TOWER = (
    "materials/lobby/glass.json", "materials/lobby/frame.json", "materials/lobby/steel.json",
    "materials/lobby/screen.json", "materials/lobby/light_panel.json", "materials/lobby/plant.json",
    "materials/lobby/wood.json", "materials/lobby/plaza.json", "materials/lobby/tower.json")
HAZARD, SHAFT, CONCRETE, ASPHALT = ("materials/machinery/hazard.json", "materials/machinery/shaft.json",
                                    "materials/concrete.json", "materials/machinery/asphalt.json")
DANGER, AMBER = "materials/danger.json", "materials/amber.json"


# [SECTION] Pieces

def level(k):
    return k * STOREY


def spans(lo, hi, gaps):
    """The parts of (lo, hi) outside the sorted, non-overlapping gaps."""
    out, at = [], lo
    for g0, g1 in sorted(gaps):
        if g0 > at:
            out.append((at, g0))
        at = max(at, g1)
    if at < hi:
        out.append((at, hi))
    return out


def slab(name, k, holes, top_material, under_material=CEILING):
    """Floor k's slab over the block's plan with rectangular holes (x0, x1, z0, z1): strips
    along x between the holes' x edges, each cut round the holes it crosses. A thin finish on
    top, the ceiling of the storey below under it."""
    y = level(k)
    xs = sorted({X0, X1} | {h[0] for h in holes} | {h[1] for h in holes})
    parts = []
    for i, (a, b) in enumerate(zip(xs, xs[1:])):
        cut = [(h[2], h[3]) for h in holes if h[0] <= a and h[1] >= b]
        for j, (z0, z1) in enumerate(spans(Z0, Z1, cut)):
            tag = f"{name} {i}.{j}"
            if k == 0:
                parts.append(box(tag, (a, b), (y - SLAB, y), (z0, z1), top_material))
            else:
                parts.append(box(tag + " Under", (a, b), (y - SLAB, y - 0.03), (z0, z1), under_material))
                parts.append(box(tag, (a, b), (y - 0.03, y), (z0, z1), top_material))
    return parts


def wall_run(name, axis, at, lo, hi, y0, y1, openings, material, thick=0.3):
    """A wall along x (axis 'x', standing at z = at) or along z (standing at x = at) from lo to
    hi, with door openings (o0, o1, height) cut out: the lintel over each stays."""
    parts = []
    for i, (a, b) in enumerate(spans(lo, hi, [(o[0], o[1]) for o in openings])):
        parts.append(_wall_box(f"{name} {i}", axis, at, (a, b), (y0, y1), material, thick))
    for i, (o0, o1, h) in enumerate(openings):
        if y0 + h < y1:
            parts.append(_wall_box(f"{name} Lintel {i}", axis, at, (o0, o1), (y0 + h, y1), material, thick))
    return parts


def _wall_box(name, axis, at, span, y, material, thick, collider=True):
    t = (at - thick / 2, at + thick / 2)
    obj = box(name, span, y, t, material, collider) if axis == "x" else box(name, t, y, span, material, collider)
    if material == GLASS:
        obj["layer"] = 10   # glass stops whoever walks into it, not shots or the aim: both see through
    return obj


def facade(name, axis, at, lo, hi, k, doors=(), glazed=True):
    """One storey of an outer wall: a solid spandrel to 0.9 m, a window band to 2.6 m and a
    solid head up to the next floor's slab; a door (d0, d1) cuts through spandrel and glass."""
    y = level(k)
    top = y + STOREY - SLAB
    if not glazed:
        return wall_run(name, axis, at, lo, hi, y, top, [(d0, d1, 2.3) for d0, d1 in doors], FACADE)
    parts = []
    for i, (a, b) in enumerate(spans(lo, hi, doors)):
        parts.append(_wall_box(f"{name} Spandrel {i}", axis, at, (a, b), (y, y + 0.9), FACADE, 0.3))
        parts.append(_wall_box(f"{name} Glass {i}", axis, at, (a, b), (y + 0.9, y + 2.6), GLASS, 0.06))
        # mullions every 1.5 m, seen only
        n = int((b - a) / 1.5)
        for m in range(1, n + 1):
            c = a + (b - a) * m / (n + 1)
            parts.append(_wall_box(f"{name} Mullion {i}.{m}", axis, at, (c - 0.04, c + 0.04), (y + 0.9, y + 2.6),
                                   FRAME, 0.12, collider=False))
    for i, (d0, d1) in enumerate(doors):
        parts.append(_wall_box(f"{name} Door Head {i}", axis, at, (d0, d1), (y + 2.5, y + 2.6), FRAME, 0.3))
    parts.append(_wall_box(f"{name} Head", axis, at, (lo, hi), (y + 2.6, top + SLAB), FACADE, 0.3))
    return parts


def railing(name, axis, at, lo, hi, y):
    """A glass balustrade 1.1 m high with a steel top rail: solid for whoever walks into it."""
    return [_wall_box(name + " Glass", axis, at, (lo, hi), (y, y + 1.05), GLASS, 0.04),
            _wall_box(name + " Rail", axis, at, (lo, hi), (y + 1.05, y + 1.12), STEEL, 0.08, collider=False),
            _wall_box(name + " Kick", axis, at, (lo, hi), (y, y + 0.1), FRAME, 0.08, collider=False)]


def solid(name, x, y, z):
    """A box collider spanning the ranges, not drawn: a modelled prop stands over it."""
    obj = box(name, x, y, z, DESK)
    obj["components"] = [{"type": "BoxCollider"}]
    return obj


def prop(name, model, x, y, z, yaw=0):
    """A generated prop (tools/art/props), static: merged with the building per material."""
    return {"name": name, "position": [r(x), r(y), r(z)], "rotation": [0, yaw, 0],
            "components": [{"type": "MeshRenderer", "model": "models/props/" + model + ".glb", "isStatic": True}]}


def desk_pair(name, x, z, y, along="x", screens=True):
    """Two desks back to back, 3.2 m by 1.6 m, with a felt screen between them up to 1.25 m:
    cover at waist height. The model draws them with their monitors and chairs (seen only); the
    desks' body and the screen are solid."""
    hx, hz = (1.6, 0.8) if along == "x" else (0.8, 1.6)
    parts = [
        prop(name + " Model", "desk_pair", x, y, z, 0 if along == "x" else 90),
        solid(name + " Body", (x - hx + 0.05, x + hx - 0.05), (y, y + 0.72), (z - hz + 0.25, z + hz - 0.25)),
    ]
    if screens:
        sx, sz = (hx, 0.03) if along == "x" else (0.03, hz)
        parts.append(solid(name + " Screen", (x - sx, x + sx), (y + 0.76, y + 1.25), (z - sz, z + sz)))
    return group(name, parts)


def planter(name, x, z, y):
    return group(name, [solid(name + " Pot", (x - 0.4, x + 0.4), (y, y + 0.6), (z - 0.4, z + 0.4)),
                        prop(name + " Model", "planter", x, y, z)])


def pillar(name, x, z, k):
    y = level(k)
    return box(name, (x - 0.3, x + 0.3), (y, y + STOREY - SLAB), (z - 0.3, z + 0.3), WALL)


def lights(name, k, spots):
    y = level(k) + STOREY - SLAB - 0.02
    return group(name, [box(f"{name} {i}", (x - 0.6, x + 0.6), (y - 0.01, y), (z - 0.6, z + 0.6), PANEL, False)
                        for i, (x, z) in enumerate(spots)])


def glass_room(name, x, z, y, doors):
    """A glass-walled room over x (x0, x1), z (z0, z1), 2.9 m high, with black posts at its
    corners; `doors` are (side, d0, d1) openings 2.2 m high, side one of 'S', 'N', 'W', 'E'."""
    h = STOREY - SLAB
    parts = []
    sides = {"S": ("x", z[0], x), "N": ("x", z[1], x), "W": ("z", x[0], z), "E": ("z", x[1], z)}
    for side, (axis, at, (lo, hi)) in sides.items():
        cut = [(d0, d1) for s, d0, d1 in doors if s == side]
        for i, (a, b) in enumerate(spans(lo, hi, cut)):
            parts.append(_wall_box(f"{name} {side} {i}", axis, at, (a, b), (y, y + h), GLASS, 0.05))
            parts.append(_wall_box(f"{name} {side} Band {i}", axis, at, (a, b), (y + 1.0, y + 1.1), FRAME, 0.07,
                                   collider=False))
        for i, (d0, d1) in enumerate(cut):
            parts.append(_wall_box(f"{name} {side} Head {i}", axis, at, (d0, d1), (y + 2.2, y + h), GLASS, 0.05))
    for i, (px, pz) in enumerate([(x[0], z[0]), (x[1], z[0]), (x[0], z[1]), (x[1], z[1])]):
        parts.append(box(f"{name} Post {i}", (px - 0.06, px + 0.06), (y, y + h), (pz - 0.06, pz + 0.06), FRAME, False))
    return parts


def meeting_table(name, x, z, y, w=3.0, d=1.2):
    return group(name, [box(name + " Top", (x - w / 2, x + w / 2), (y + 0.72, y + 0.76), (z - d / 2, z + d / 2), WOOD),
                        box(name + " Leg", (x - w / 2 + 0.3, x + w / 2 - 0.3), (y, y + 0.72), (z - 0.1, z + 0.1),
                            FRAME, False)])


def stair(name, x, z_low, z_high, k):
    """Steps from floor k up to floor k + 1 between z_low (foot) and z_high (head), 16 risers of
    0.2 m: seen only. The walkable surface is an unseen slope through the treads' middles."""
    y0 = level(k)
    n = 16
    rise, run = STOREY / n, (z_high - z_low) / n   # run is negative for a stair climbing south
    steps = []
    for i in range(n):
        za, zb = sorted((z_low + i * run, z_low + (i + 1) * run))
        steps.append(box(f"{name} Step {i}", x, (y0, y0 + (i + 1) * rise), (za, zb), CONCRETE if i % 2 else WALL,
                         False))
        zn = z_low + (i + 1) * run - (0.04 if run > 0 else -0.04)
        steps.append(box(f"{name} Nosing {i}", x, (y0 + (i + 1) * rise - 0.02, y0 + (i + 1) * rise + 0.005),
                         tuple(sorted((zn, zn - 0.08 * math.copysign(1, run)))), HAZARD if i in (0, n - 1) else FRAME,
                         False))
    # the slope: y = y0 + 0.1 + rise / |run| * distance from the foot; its top face passes there
    length = math.hypot(z_high - z_low, STOREY)
    angle = math.atan2(STOREY, abs(z_high - z_low))
    pitch = -math.degrees(angle) if z_high > z_low else math.degrees(angle)
    thick = 0.3
    mid_z = (z_low + z_high) / 2 - 0.375 * math.copysign(1, z_high - z_low)
    mid_y = y0 + STOREY / 2 - thick / 2 / math.cos(angle)
    slope = {"name": name + " Slope", "position": [r((x[0] + x[1]) / 2), r(mid_y), r(mid_z)],
             "rotation": [r(pitch), 0, 0], "scale": [r(x[1] - x[0]), thick, r(length + 0.6)],
             "components": [{"type": "BoxCollider"}]}
    return group(name, steps + [slope])


# [SECTION] The block

def plaza():
    parts = [
        box("Plaza", (-30.0, 34.0), (-0.3, 0.0), (-18.0, Z0), PLAZA),
        box("East Alley", (X1, 34.0), (-0.3, 0.0), (Z0, 40.0), ASPHALT),
        box("West Lawn", (-30.0, X0), (-0.3, 0.0), (Z0, 40.0), PLAZA),
        box("Kerb", (-30.0, 34.0), (0.0, 0.12), (-18.3, -18.0), CONCRETE),
        box("Road", (-30.0, 34.0), (-0.32, -0.02), (-30.0, -18.3), ASPHALT),
        # a canopy over the entrance on two posts
        box("Canopy", (-3.5, 3.5), (3.0, 3.2), (-3.0, 0.0), FRAME, False),
        box("Canopy Post West", (-3.3, -3.1), (0.0, 3.0), (-2.9, -2.7), FRAME),
        box("Canopy Post East", (3.1, 3.3), (0.0, 3.0), (-2.9, -2.7), FRAME),
        box("Sign", (-2.4, 2.4), (3.25, 3.85), (-0.25, -0.17), ACCENT, False),
        planter("Planter West", -5.0, -3.0, 0.0),
        planter("Planter East", 5.0, -3.0, 0.0),
        box("Bench", (-9.0, -6.5), (0.0, 0.45), (-6.0, -5.4), WOOD),
        box("Bollards", (-12.0, 12.0), (0.0, 0.9), (-12.1, -11.9), FRAME, False),
        # the towers across the road and west of the block: backdrop, out of reach
        box("Tower South West", (-28.0, -12.0), (0.0, 30.0), (-52.0, -36.0), TOWER, False),
        box("Tower South East", (-6.0, 14.0), (0.0, 22.0), (-54.0, -38.0), TOWER, False),
        box("Tower South Far", (18.0, 34.0), (0.0, 40.0), (-56.0, -40.0), TOWER, False),
        box("Block West", (-34.0, -22.0), (0.0, 16.0), (4.0, 40.0), FACADE, False),
        box("Block North", (-20.0, 20.0), (0.0, 18.0), (44.0, 56.0), TOWER, False),
    ]
    # nobody leaves the plaza: unseen walls round it at its edges
    parts += [barrier("Edge South", (-30.0, 34.0), (0.0, 4.0), (-18.6, -18.3)),
              barrier("Edge West", (-30.3, -30.0), (0.0, 4.0), (-18.3, 40.0)),
              barrier("Edge East", (34.0, 34.3), (0.0, 4.0), (-18.3, 40.0)),
              barrier("Edge North", (-30.0, 34.0), (0.0, 4.0), (40.0, 40.3))]
    return group("Plaza", parts)


def shell():
    """Outer walls: the glazed south front with the entrance, glazed upper floors all round,
    solid ground-floor flanks, the parapet; the balcony door on floor 2's east side."""
    parts = []
    for k in range(3):
        south_doors = [ENTRANCE_X] if k == 0 else []
        parts += facade(f"South {k}", "x", Z0, X0 - 0.15, X1 + 0.15, k, south_doors)
        parts += facade(f"North {k}", "x", Z1, X0 - 0.15, X1 + 0.15, k, glazed=k > 0)
        parts += facade(f"West {k}", "z", X0, Z0, Z1, k, glazed=k > 0)
        parts += facade(f"East {k}", "z", X1, Z0, Z1, k, [BALCONY_DOOR] if k == 2 else [], glazed=k > 0)
    parts += [box("Parapet South", (X0 - 0.15, X1 + 0.15), (ROOF, ROOF + 1.0), (Z0 - 0.15, Z0 + 0.15), FACADE),
              box("Parapet North", (X0 - 0.15, X1 + 0.15), (ROOF, ROOF + 1.0), (Z1 - 0.15, Z1 + 0.15), FACADE),
              box("Parapet West", (X0 - 0.15, X0 + 0.15), (ROOF, ROOF + 1.0), (Z0, Z1), FACADE),
              box("Parapet East", (X1 - 0.15, X1 + 0.15), (ROOF, ROOF + 1.0), (Z0, Z1), FACADE),
              box("Roof Plant", (4.0, 10.0), (ROOF, ROOF + 1.8), (20.0, 30.0), STEEL, False),
              box("Entrance Frame", (ENTRANCE_X[0] - 0.1, ENTRANCE_X[1] + 0.1), (2.5, 2.62), (-0.12, 0.12), FRAME, False)]
    return group("Shell", parts)


def floors():
    lift = (LIFT_X[0] - 0.2, LIFT_X[1] + 0.2, LIFT_Z[0], Z1)
    shaft = (SHAFT_X[0] - 0.2, SHAFT_X[1] + 0.2, SHAFT_Z[0], Z1)
    module = (MODULE_HOLE[0][0], MODULE_HOLE[0][1], MODULE_HOLE[1][0], MODULE_HOLE[1][1])
    stair_w = (X0, STAIR_W[1], STAIR_Z[0], STAIR_Z[1])
    stair_e = (STAIR_E[0], X1, STAIR_E_Z[0], STAIR_E_Z[1])
    return group("Floors", [
        group("Floor 0", slab("Floor 0", 0, [lift, shaft], CARPET)),
        group("Floor 1", slab("Floor 1", 1, [lift, shaft, module, stair_w], CARPET)),
        group("Floor 2", slab("Floor 2", 2, [lift, shaft, stair_e], CARPET)),
        group("Roof", slab("Roof", 3, [], CONCRETE)),
        # the lift's pit under the car's lowest stop and the open shaft's, 4 m down
        box("Lift Pit", LIFT_X, (-1.5, -1.2), LIFT_Z, CONCRETE),
        box("Shaft Pit", SHAFT_X, (PIT - 0.3, PIT), SHAFT_Z, CONCRETE),
    ])


def cores():
    """The lift shaft and the open shaft: painted walls from their pits to the roof, a doorway on
    each floor. The open shaft's doorways on floors 0 and 1 are boarded up; on floor 2 only
    warning tape crosses it."""
    parts = []
    for name, (sx0, sx1), (sz0, sz1), door, bottom in (("Lift", LIFT_X, LIFT_Z, LIFT_DOOR, -1.5),
                                                       ("Shaft", SHAFT_X, SHAFT_Z, SHAFT_DOOR, PIT - 0.3)):
        parts += [box(f"{name} West Wall", (sx0 - 0.2, sx0), (bottom, ROOF), (sz0 - 0.2, sz1), SHAFT),
                  box(f"{name} East Wall", (sx1, sx1 + 0.2), (bottom, ROOF), (sz0 - 0.2, sz1), SHAFT)]
        parts.append(box(f"{name} Front Below", (sx0, sx1), (bottom, -SLAB), (sz0 - 0.2, sz0), SHAFT))
        for k in range(3):
            y = level(k)
            parts += wall_run(f"{name} Front {k}", "x", sz0 - 0.1, sx0, sx1, y, y + STOREY - SLAB,
                              [(door[0], door[1], 2.2)], ACCENT, 0.2)
            parts.append(box(f"{name} Frame {k}", (door[0] - 0.08, door[1] + 0.08), (y + 2.2, y + 2.3),
                             (sz0 - 0.24, sz0 - 0.2), HAZARD if name == "Shaft" else STEEL, False))
    # the open shaft: boards across its lower doorways (solid), tape across the top one (seen only)
    for k in (0, 1):
        y = level(k)
        parts.append(box(f"Shaft Boards {k}", SHAFT_DOOR, (y, y + 2.2), (SHAFT_Z[0] - 0.35, SHAFT_Z[0] - 0.25), WOOD))
        parts.append(box(f"Shaft Boards {k} Stripe", SHAFT_DOOR, (y + 0.9, y + 1.2),
                         (SHAFT_Z[0] - 0.37, SHAFT_Z[0] - 0.35), HAZARD, False))
    y = level(2)
    for i, h in enumerate((0.55, 1.0)):
        parts.append(box(f"Shaft Tape {i}", SHAFT_DOOR, (y + h, y + h + 0.06), (SHAFT_Z[0] - 0.32, SHAFT_Z[0] - 0.3),
                         DANGER, False))
    parts.append(box("Shaft Warning Sign", (SHAFT_DOOR[0] - 0.7, SHAFT_DOOR[0] - 0.1), (y + 1.3, y + 1.9),
                     (SHAFT_Z[0] - 0.33, SHAFT_Z[0] - 0.3), DANGER, False))
    # the landing's call buttons beside the lift doorway
    for k in range(3):
        y = level(k)
        parts.append(box(f"Lift Call {k}", (1.0, 1.16), (y + 1.0, y + 1.3), (LIFT_Z[0] - 0.33, LIFT_Z[0] - 0.3), AMBER,
                         False))
    return group("Cores", parts)


def stairs():
    (wx0, wx1), (ex0, ex1) = STAIR_W, STAIR_E
    parts = [stair("West Stair", STAIR_W, STAIR_Z[0], STAIR_Z[1], 0),
             stair("East Stair", STAIR_E, STAIR_E_Z[1], STAIR_E_Z[0], 1)]
    # walls under each stair's open side and across the space under its head; balustrades round
    # the stairwell above
    parts += [box("West Stair Wall", (wx1, wx1 + 0.2), (0.0, STOREY - SLAB), STAIR_Z, WALL),
              box("West Stair Back", (X0, wx1 + 0.2), (0.0, STOREY - SLAB), (STAIR_Z[1], STAIR_Z[1] + 0.2), ACCENT),
              box("East Stair Wall", (ex0 - 0.2, ex0), (level(1), level(2) - SLAB), STAIR_E_Z, WALL),
              box("East Stair Back", (ex0 - 0.2, X1), (level(1), level(2) - SLAB), (STAIR_E_Z[0] - 0.2, STAIR_E_Z[0]),
                  ACCENT)]
    # the stairwells are walled on the floor above too, so that no one sees or shoots from floor
    # to floor through them: each stair is open only at its foot and at its head
    parts += [box("West Stairwell Side", (wx1, wx1 + 0.2), (level(1), level(2) - SLAB), (STAIR_Z[0] - 0.2, STAIR_Z[1]),
                  WALL),
              box("West Stairwell End", (X0, wx1), (level(1), level(2) - SLAB), (STAIR_Z[0] - 0.2, STAIR_Z[0]), WALL),
              box("East Stairwell Side", (ex0 - 0.2, ex0), (level(2), ROOF - SLAB), (STAIR_E_Z[0], STAIR_E_Z[1] + 0.2),
                  WALL),
              box("East Stairwell End", (ex0, X1), (level(2), ROOF - SLAB), (STAIR_E_Z[1], STAIR_E_Z[1] + 0.2), WALL)]
    return group("Stairs", parts)


def module_well():
    """Floor 1's opening over the lift module: balustrades east, west and south, open north
    (where riders step off), yellow-black edges."""
    (x0, x1), (z0, z1) = MODULE_HOLE
    y = level(1)
    parts = railing("Module Rail West", "z", x0 - 0.05, z0, z1, y)
    parts += railing("Module Rail East", "z", x1 + 0.05, z0, z1, y)
    parts += railing("Module Rail South", "x", z0 - 0.05, x0, x1, y)
    parts.append(box("Module Edge North", (x0, x1), (y - 0.02, y + 0.005), (z1, z1 + 0.15), HAZARD, False))
    # the rails the platform runs on, floor 0 to floor 1's ceiling
    for i, px in enumerate((x0 - 0.25, x1 + 0.25)):
        parts.append(box(f"Module Guide {i}", (px - 0.08, px + 0.08), (0.0, level(2) - SLAB), (z0 + 1.2, z0 + 1.4), AMBER))
    parts.append(box("Module Pit Edge", (x0 - 0.3, x1 + 0.3), (0.0, 0.01), (z0 - 0.25, z0 - 0.1), HAZARD, False))
    return group("Lift Module Well", parts)


def floor0():
    y = 0.0
    parts = [
        # reception: a counter across the way in, plum-fronted, a logo wall behind it
        box("Reception Front", (-2.6, 2.6), (0.0, 1.1), (5.6, 5.9), ACCENT),
        box("Reception Top", (-2.7, 2.7), (1.1, 1.15), (5.5, 6.5), DESK, False),
        box("Reception Back", (-2.6, 2.6), (0.0, 0.75), (6.2, 6.5), FABRIC),
        box("Reception Screen", (-0.8, 0.8), (1.15, 1.5), (6.0, 6.05), SCREEN, False),
        box("Logo Wall", (-3.0, 3.0), (0.0, 2.9), (8.5, 8.8), ACCENT),
        box("Logo", (-1.5, 1.5), (1.6, 2.3), (8.45, 8.5), AMBER, False),
        box("Sofa West", (-9.0, -6.5), (0.0, 0.45), (1.0, 1.8), FABRIC),
        box("Sofa East", (11.0, 13.5), (0.0, 0.45), (0.8, 1.6), FABRIC),
        planter("Planter Lobby West", -4.5, 1.2, y),
        planter("Planter Lobby East", 4.5, 1.2, y),
        planter("Planter Lift", 3.0, 31.0, y),
    ]
    for i, (x, z) in enumerate([(-9.0, 12.0), (-9.0, 17.5), (-9.0, 23.0), (-9.0, 28.5),
                                (9.5, 12.0), (9.5, 17.5)]):
        parts.append(desk_pair(f"Desks 0.{i}", x, z, y))
    # a glass meeting room in the north-east corner, its door towards the lift
    parts += glass_room("Meeting 0", (7.0, 15.85), (22.0, 30.0), y, [("W", 25.0, 26.6)])
    parts.append(meeting_table("Meeting 0 Table", 11.5, 26.0, y))
    for i, (x, z) in enumerate([(-4.5, 12.0), (4.5, 12.0), (-4.5, 24.0), (4.5, 24.0)]):
        parts.append(pillar(f"Pillar 0.{i}", x, z, 0))
    parts.append(lights("Ceiling Lights 0", 0, [(-9, 4), (0, 3), (9, 4), (-9, 14), (0, 14), (9, 14),
                                                (-9, 25), (0, 25), (11, 26), (0, 31), (-9, 32), (9, 33)]))
    return group("Floor 0 Office", parts)


def floor1():
    y = level(1)
    parts = []
    for i, (x, z) in enumerate([(-8.0, 4.0), (0.0, 4.0), (-2.0, 9.5), (3.0, 15.0),
                                (-9.0, 28.5), (-2.5, 28.5), (9.0, 15.0), (12.0, 7.5)]):
        parts.append(desk_pair(f"Desks 1.{i}", x, z, y, along="z" if i in (2,) else "x"))
    # two glass meeting rooms in the middle of the floor
    parts += glass_room("Meeting 1 West", (-9.0, -4.0), (19.0, 24.0), y, [("E", 20.5, 22.1)])
    parts.append(meeting_table("Meeting 1 West Table", -6.5, 21.5, y, 2.4, 1.1))
    parts += glass_room("Meeting 1 East", (4.0, 10.0), (20.0, 25.0), y, [("S", 6.2, 7.8)])
    parts.append(meeting_table("Meeting 1 East Table", 7.0, 22.8, y, 3.0, 1.2))
    parts += [box("Printer", (13.0, 14.2), (y, y + 1.1), (0.4, 1.2), STEEL),
              box("Filing Row", (-15.7, -15.1), (y, y + 1.2), (19.5, 26.0), STEEL),
              planter("Planter 1.0", -10.5, 33.5, y), planter("Planter 1.1", -10.5, 18.8, y)]
    for i, (x, z) in enumerate([(-4.5, 12.0), (4.5, 12.0), (-4.5, 24.0), (4.5, 24.0)]):
        parts.append(pillar(f"Pillar 1.{i}", x, z, 1))
    parts.append(lights("Ceiling Lights 1", 1, [(-9, 4), (0, 4), (11, 4), (-9, 14), (0, 14), (9, 14),
                                                (-6.5, 21.5), (7, 22.5), (-6, 30), (0, 30), (9, 31), (14, 33)]))
    return group("Floor 1 Office", parts)


def floor2():
    y = level(2)
    (sx0, sx1), (sz0, sz1) = SERVER_X, SERVER_Z
    parts = wall_run("Server Wall East", "z", sx1, sz0, sz1, y, y + STOREY - SLAB, [(SERVER_DOOR[0], SERVER_DOOR[1], 2.2)],
                     ACCENT, 0.25)
    parts += wall_run("Server Wall North", "x", sz1, sx0, sx1 + 0.125, y, y + STOREY - SLAB, [], ACCENT, 0.25)
    parts.append(box("Server Door Frame", (sx1 - 0.16, sx1 + 0.16), (y + 2.2, y + 2.3),
                     (SERVER_DOOR[0] - 0.08, SERVER_DOOR[1] + 0.08), STEEL, False))
    for i, (x0, x1, z0, z1) in enumerate([(-15.7, -14.7, 1.0, 9.2), (-13.2, -12.2, 7.5, 9.5), (-13.2, -12.2, 0.4, 2.4),
                                          (-10.8, -9.8, 7.6, 9.6)]):
        parts.append(box(f"Rack {i}", (x0, x1), (y, y + 2.1), (z0, z1), RACK))
        parts.append(box(f"Rack {i} Lights", (x0 - 0.01, x1 + 0.01), (y + 1.6, y + 1.7), (z0 + 0.1, z1 - 0.1), SCREEN,
                         False))
    for i, (x, z) in enumerate([(-2.0, 3.5), (6.0, 3.5), (-3.0, 13.0), (4.0, 13.0),
                                (-11.0, 15.0), (-11.0, 21.0), (6.0, 22.0), (-10.0, 28.5)]):
        parts.append(desk_pair(f"Desks 2.{i}", x, z, y))
    parts += glass_room("Meeting 2", (1.0, 9.0), (27.0, 33.0), y, [("S", 4.2, 5.8)])
    parts.append(meeting_table("Meeting 2 Table", 5.0, 30.5, y, 3.4, 1.3))
    for i, (x, z) in enumerate([(-4.5, 12.0), (4.5, 12.0), (-4.5, 24.0), (4.5, 24.0)]):
        parts.append(pillar(f"Pillar 2.{i}", x, z, 2))
    parts += [planter("Planter 2.0", 15.0, 14.5, y), planter("Planter 2.1", -7.0, 30.5, y)]
    parts.append(lights("Ceiling Lights 2", 2, [(-12, 5), (0, 4), (9, 4), (-9, 14), (0, 14), (9, 12),
                                                (-9, 24), (0, 22), (5, 30), (-9, 32), (11, 33), (14, 12)]))
    return group("Floor 2 Office", parts)


def balconies():
    """Floor 2's balcony east of the block, the plank over the gap and the neighbour's fire
    escape balcony; glass balustrades except where the plank meets them."""
    y = level(2)
    (bx0, bx1), (bz0, bz1) = BALCONY_X, BALCONY_Z
    (nx0, nx1) = NEIGHBOUR_BALCONY_X
    (pz0, pz1) = PLANK_Z
    # from the floor's edge under the door (X1), so its top meets the floor's and does not overlap it
    parts = [box("Balcony", (X1, bx1), (y - 0.3, y), (bz0, bz1), CONCRETE),
             box("Neighbour Balcony", (nx0, nx1), (y - 0.3, y), (bz0, bz1), CONCRETE),
             box("Plank", (GAP[0] - 0.3, GAP[1] + 0.3), (y - 0.06, y + 0.04), PLANK_Z, WOOD),
             box("Plank Stripe South", (GAP[0], GAP[1]), (y + 0.04, y + 0.045), (pz0, pz0 + 0.12), HAZARD, False),
             box("Plank Stripe North", (GAP[0], GAP[1]), (y + 0.04, y + 0.045), (pz1 - 0.12, pz1), HAZARD, False),
             # rope lines along the plank, with unseen walls beside them
             box("Plank Line South", GAP, (y + 0.95, y + 1.0), (pz0 - 0.03, pz0), AMBER, False),
             box("Plank Line North", GAP, (y + 0.95, y + 1.0), (pz1, pz1 + 0.03), AMBER, False),
             barrier("Plank Guard South", GAP, (y, y + 2.0), (pz0 - 0.1, pz0)),
             barrier("Plank Guard North", GAP, (y, y + 2.0), (pz1, pz1 + 0.1)),
             # the neighbour: a blind wall with a fire door, a canopy over the balcony
             box("Neighbour", NEIGHBOUR_X, (0.0, 16.0), NEIGHBOUR_Z, FACADE),
             box("Neighbour Door", (nx1 - 0.02, nx1), (y, y + 2.2), (7.3, 8.7), STEEL, False),
             box("Neighbour Door Frame", (nx1 - 0.04, nx1), (y + 2.2, y + 2.32), (7.2, 8.8), HAZARD, False),
             box("Neighbour Canopy", (nx0, nx1), (y + 2.9, y + 3.05), (bz0, bz1), FRAME, False),
             box("Fire Stair", (nx0 + 0.4, nx1 - 0.2), (y + 3.05, y + 3.1), (bz1 - 2.0, bz1), STEEL, False)]
    for name, x0, x1 in (("Balcony", bx0, bx1), ("Neighbour Balcony", nx0, nx1)):
        parts += railing(f"{name} Rail South", "x", bz0 + 0.05, x0, x1, y)
        parts += railing(f"{name} Rail North", "x", bz1 - 0.05, x0, x1, y)
    parts += railing("Balcony Rail East South", "z", bx1 - 0.05, bz0, pz0, y)
    parts += railing("Balcony Rail East North", "z", bx1 - 0.05, pz1, bz1, y)
    parts += railing("Neighbour Rail West South", "z", nx0 + 0.05, bz0, pz0, y)
    parts += railing("Neighbour Rail West North", "z", nx0 + 0.05, pz1, bz1, y)
    # struts under the balconies
    for i, z in enumerate((bz0 + 0.5, bz1 - 0.5)):
        parts.append(box(f"Balcony Strut {i}", (bx0, bx1 - 0.3), (y - 0.9, y - 0.3), (z - 0.1, z + 0.1), FRAME, False))
    return group("Balconies", parts)


HEADER = ("Generated by tools/levelgen/offices.py: change that and run it, not this file.\n"
          "The offices' static block: plaza, shell, slabs, stairs, cores, desks, glass rooms, server\n"
          "room and balconies; static boxes are merged per material.")

if __name__ == "__main__":
    write(OUT, HEADER, group("Building", [plaza(), shell(), floors(), cores(), stairs(), module_well(),
                                          floor0(), floor1(), floor2(), balconies()]))
