#!/usr/bin/env python3
"""Writes the machinery level's generated parts beside this script:

    building.json   the static hall: floors 3.2 m apart, the lift shaft and the lift module's
                    rails, the crate corridor with its door frame, stairs, galleries, facade,
                    roof, props, and the plaza, streets and blocks around it
    traffic.json    two lanes of street cars on the street that wraps (x -1000 to 1000)

    python3 content/templates/machinery/generate.py

Hand-written parts (lights, the entrance door, the warning light, effects, the places where
the lifts, the crate and the door go) are in level.json, which copies both. Units are metres;
+X east, +Y up, +Z north (into the hall from the street). The numbers a later piece must meet
are the constants below.
"""
import json
import math
import pathlib
import random
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tools" / "levelgen"))
from scenegen import barrier, dump, group, r, write  # noqa: E402

# [SECTION] The measures other pieces are built to
STOREY = 3.2                           # floor to floor; the lifts move this far
FLOORS = (0.0, STOREY, 2 * STOREY)     # tops of the ground floor and the two galleries
ROOF = 3 * STOREY                      # underside of the roof
SLAB = 0.3                             # gallery slab thickness
HALL_X = (-14.0, 14.0)                 # inner faces of the side walls
HALL_Z = (0.0, 24.0)                   # facade line and inner face of the back wall
GALLERY_Z = 14.0                       # galleries run from here to the back wall
SHAFT_X = (-9.0, -6.0)                 # the three-floor lift's shaft (wall centres)
SHAFT_Z = (20.5, 24.0)                 # its front wall centre and the back wall
SHAFT_DOOR_X = (-8.3, -6.7)            # the doorway on each landing, 2.2 m high
MODULE_ROOT = (8.5, 0.0, 12.6)         # the lift module's lower stop; the upper one is 3.2 above
MODULE_HALF = 1.3                      # half the module's platform side
MODULE_BEAM = STOREY + 2.4             # underside of its head beam: 2.4 m over the upper stop
CORRIDOR_Z = (16.0, 19.0)              # the crate corridor's wall centres (2.7 m clear)
CORRIDOR_X = (1.0, 14.0)               # its door wall centre and the hall's east wall
DOOR_Z = (16.82, 18.18)                # the door frame's clear opening, 2.18 m high
SHUTTER_Z = 23.4                       # the storage bay's shutter runs from the corridor to here
STREET_Z = (-26.0, -18.0)              # the street; lanes at z -24 and -20
WRAP = 1000.0                          # EnvMover's stretch: x -1000 to 1000

M = "materials/machinery/"
CONCRETE, EPOXY, HAZARD, CHECKER, SHAFT = (M + "concrete.json", M + "epoxy.json", M + "hazard.json",
                                           M + "checker.json", M + "shaft.json")
MACHINE, PIPE, PIPE_BLUE, PALLET, BEACON = (M + "machine.json", M + "pipe.json", M + "pipe_blue.json",
                                            M + "pallet.json", M + "beacon.json")
BLOCK, WINDOWS, GROUND, ASPHALT = M + "block.json", M + "window_band.json", M + "ground.json", M + "asphalt.json"
BLOCK_DARK = M + "block_dark.json"
FRAME, GLASS, STEEL, SCREEN = ("materials/lobby/frame.json", "materials/lobby/glass.json",
                               "materials/lobby/steel.json", "materials/lobby/screen.json")
PANEL, PAVING, PLANT, DANGER = ("materials/lobby/light_panel.json", "materials/lobby/plaza.json",
                                "materials/lobby/plant.json", "materials/danger.json")
HEADLIGHT = M + "headlight.json"


def box(name, x, y, z, material, collider=True):
    """A static box spanning the ranges x, y, z (each (low, high)), solid unless `collider` is off."""
    obj = {"name": name,
           "position": [r((x[0] + x[1]) / 2), r((y[0] + y[1]) / 2), r((z[0] + z[1]) / 2)],
           "scale": [r(x[1] - x[0]), r(y[1] - y[0]), r(z[1] - z[0])],
           "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [material], "isStatic": True}]}
    if collider:
        obj["components"].append({"type": "BoxCollider"})
    return obj


def cylinder(name, centre, radius, length, axis, material):
    """A static cylinder along 'x', 'y' or 'z' (the mesh is 1 across and 2 long), seen only."""
    rotation = {"x": [0, 0, 90], "y": None, "z": [90, 0, 0]}[axis]
    obj = {"name": name, "position": [r(c) for c in centre],
           "scale": [r(2 * radius), r(length / 2), r(2 * radius)],
           "components": [{"type": "MeshRenderer", "mesh": "cylinder", "materials": [material], "isStatic": True}]}
    if rotation:
        obj["rotation"] = rotation
    return obj


# [SECTION] The hall

def floors():
    parts = [box("Ground Floor", (HALL_X[0] - 0.15, HALL_X[1] + 0.15), (-0.3, 0), (0, HALL_Z[1] + 0.15), EPOXY)]
    # Each gallery: a concrete slab under a 5 cm epoxy screed that is walked on.
    for level, top in enumerate(FLOORS[1:], start=1):
        back = HALL_Z[1] + 0.15
        spans = (("West", (HALL_X[0] - 0.15, SHAFT_X[0]), (GALLERY_Z, back)),
                 ("Landing", SHAFT_X, (GALLERY_Z, SHAFT_Z[0])),
                 ("East", (SHAFT_X[1], HALL_X[1] + 0.15), (GALLERY_Z, back)))
        for name, x, z in spans:
            parts.append(box(f"Gallery {level} {name}", x, (top - SLAB, top - 0.05), z, CONCRETE))
            parts.append(box(f"Gallery {level} {name} Floor", x, (top - 0.05, top), z, EPOXY))
    return group("Floors", parts)


def walls():
    x0, x1 = HALL_X
    z1 = HALL_Z[1]
    top = ROOF + 0.9
    return group("Walls", [
        box("West Wall", (x0 - 0.3, x0), (-0.3, top), (-0.3, z1 + 0.3), CONCRETE),
        box("East Wall", (x1, x1 + 0.3), (-0.3, top), (-0.3, z1 + 0.3), CONCRETE),
        box("Back Wall", (x0, x1), (-0.3, top), (z1, z1 + 0.3), CONCRETE),
        box("Front Parapet", (x0, x1), (ROOF + 0.3, top), (-0.3, 0), CONCRETE),
    ])


def facade():
    """Glass from floor to roof between mullions every 4 m; the entrance bay x -2 to 2."""
    tiers = (0.3, 2.6, 5.2, 7.8, ROOF)
    parts = []
    for i in range(8):
        x = HALL_X[0] + 4 * i
        parts.append(box(f"Mullion {i}", (x - 0.07, x + 0.07), (0, ROOF), (-0.18, 0), FRAME))
    for t, y in enumerate(tiers[1:-1], start=1):
        parts.append(box(f"Transom {t}", HALL_X, (y - 0.06, y + 0.06), (-0.16, -0.02), FRAME, collider=False))
    parts.append(box("Head", HALL_X, (ROOF - 0.1, ROOF + 0.3), (-0.3, 0), FRAME, collider=False))
    parts.append(box("Plinth West", (HALL_X[0], -2.07), (0, 0.3), (-0.25, 0), FRAME))
    parts.append(box("Plinth East", (2.07, HALL_X[1]), (0, 0.3), (-0.25, 0), FRAME))
    parts.append(box("Glass 0 West", (HALL_X[0], -2.0), (0.3, 2.6), (-0.1, -0.07), GLASS))
    parts.append(box("Glass 0 East", (2.0, HALL_X[1]), (0.3, 2.6), (-0.1, -0.07), GLASS))
    for t in range(1, 4):
        parts.append(box(f"Glass {t}", HALL_X, (tiers[t], tiers[t + 1]), (-0.1, -0.07), GLASS, collider=False))
    # The canopy over the entrance, with its amber edge.
    parts.append(box("Canopy", (-3.2, 3.2), (2.95, 3.15), (-2.6, -0.2), FRAME, collider=False))
    parts.append(box("Canopy Edge", (-3.2, 3.2), (2.9, 3.0), (-2.7, -2.6), "materials/amber.json", collider=False))
    return group("Facade", parts)


def roof():
    y = (ROOF, ROOF + 0.3)
    x0, x1 = HALL_X[0] - 0.15, HALL_X[1] + 0.15
    lights = ((-9.0, -3.0), (3.0, 9.0))
    parts = [
        box("Roof South", (x0, x1), y, (-0.3, 4.0), CONCRETE),
        box("Roof North", (x0, x1), y, (10.0, HALL_Z[1] + 0.15), CONCRETE),
        box("Roof West", (x0, lights[0][0]), y, (4.0, 10.0), CONCRETE),
        box("Roof Middle", (lights[0][1], lights[1][0]), y, (4.0, 10.0), CONCRETE),
        box("Roof East", (lights[1][1], x1), y, (4.0, 10.0), CONCRETE),
        box("Parapet West", (x0 - 0.15, x0 + 0.15), (ROOF + 0.3, ROOF + 0.9), (0, HALL_Z[1] + 0.3), CONCRETE, False),
        box("Parapet East", (x1 - 0.15, x1 + 0.15), (ROOF + 0.3, ROOF + 0.9), (0, HALL_Z[1] + 0.3), CONCRETE, False),
        box("Parapet North", (x0, x1), (ROOF + 0.3, ROOF + 0.9), (HALL_Z[1], HALL_Z[1] + 0.3), CONCRETE, False),
        # The lift's motor room over the shaft, and two air handlers.
        box("Motor Room", (SHAFT_X[0] - 0.3, SHAFT_X[1] + 0.3), (ROOF + 0.3, ROOF + 2.6), (SHAFT_Z[0] - 0.3, HALL_Z[1]),
            CONCRETE, False),
        box("Air Handler West", (-2.0, 1.5), (ROOF + 0.3, ROOF + 1.7), (16.0, 21.0), MACHINE, False),
        box("Air Handler East", (6.0, 11.0), (ROOF + 0.3, ROOF + 1.5), (15.0, 19.0), MACHINE, False),
        cylinder("Fan West", (-0.25, ROOF + 1.8, 18.5), 1.0, 0.2, "y", STEEL),
        cylinder("Fan East", (8.5, ROOF + 1.6, 17.0), 1.1, 0.2, "y", STEEL),
    ]
    for i, (a, b) in enumerate(lights):
        parts.append(box(f"Skylight {i}", (a, b), (ROOF + 0.22, ROOF + 0.26), (4.0, 10.0), GLASS, False))
        parts.append(box(f"Skylight {i} Bar", ((a + b) / 2 - 0.05, (a + b) / 2 + 0.05), (ROOF + 0.2, ROOF + 0.3),
                         (4.0, 10.0), FRAME, False))
    return group("Roof", parts)


def stairs():
    """Sixteen 0.2 m risers on 0.45 m treads up the west wall to gallery 1, solid beneath."""
    x = (-13.85, -11.85)
    z0, tread, riser, steps = 6.8, 0.45, STOREY / 16, 16
    parts = []
    for i in range(1, steps + 1):
        za, zb, top = z0 + tread * (i - 1), z0 + tread * i, riser * i
        parts.append(box(f"Step {i}", x, (0, top), (za, zb), CONCRETE))
        parts.append(box(f"Nosing {i}", x, (top - 0.04, top + 0.01), (za - 0.01, za + 0.06), HAZARD, False))
    run = tread * steps
    length = math.hypot(run, STOREY)
    pitch = -math.degrees(math.atan2(STOREY, run))
    mid_z, mid_y = z0 + run / 2, STOREY / 2 + 0.55
    parts.append({"name": "Balustrade", "position": [-11.79, r(mid_y), r(mid_z)], "rotation": [r(pitch), 0, 0],
                  "scale": [0.12, 1.1, r(length)],
                  "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [CONCRETE], "isStatic": True},
                                 {"type": "BoxCollider"}]})
    return group("Stairs", parts)


def railings():
    """Glass balustrades along the galleries' edge; gallery 1 is open at the stairs and the module."""
    parts = []
    spans = {1: [(-11.6, MODULE_ROOT[0] - MODULE_HALF - 0.1), (MODULE_ROOT[0] + MODULE_HALF + 0.1, HALL_X[1])],
             2: [HALL_X]}
    for level, segments in spans.items():
        y0 = FLOORS[level]
        for s, (a, b) in enumerate(segments):
            tag = f"Railing {level}.{s}"
            parts.append(box(f"{tag} Glass", (a, b), (y0, y0 + 1.0), (GALLERY_Z - 0.07, GALLERY_Z - 0.03), GLASS))
            parts.append(box(f"{tag} Rail", (a, b), (y0 + 1.0, y0 + 1.08), (GALLERY_Z - 0.1, GALLERY_Z), STEEL, False))
            count = max(1, round((b - a) / 2.0))
            for p in range(count + 1):
                px = a + 0.04 + (b - a - 0.08) * p / count
                parts.append(box(f"{tag} Post {p}", (px - 0.04, px + 0.04), (y0, y0 + 1.0),
                                 (GALLERY_Z - 0.1, GALLERY_Z - 0.01), STEEL, False))
    return group("Railings", parts)


def lift_shaft():
    """The three-floor lift's shaft: side walls, a front with a 1.6 m doorway on each landing
    (yellow-black frames, call panels), open to the car that moves inside."""
    (x0, x1), (zf, zb) = SHAFT_X, SHAFT_Z
    (dx0, dx1) = SHAFT_DOOR_X
    front = (zf - 0.15, zf + 0.15)
    parts = [
        box("West Wall", (x0 - 0.15, x0 + 0.15), (-0.3, ROOF), (zf - 0.15, zb), SHAFT),
        box("East Wall", (x1 - 0.15, x1 + 0.15), (-0.3, ROOF), (zf - 0.15, zb), SHAFT),
        box("Front West", (x0 - 0.15, dx0), (0, ROOF), front, SHAFT),
        box("Front East", (dx1, x1 + 0.15), (0, ROOF), front, SHAFT),
    ]
    face = (zf - 0.22, zf - 0.15)
    for level, y in enumerate(FLOORS):
        parts += [
            box(f"Lintel {level}", (dx0, dx1), (y + 2.2, y + STOREY), front, SHAFT),
            box(f"Edge {level} West", (dx0 - 0.15, dx0), (y, y + 2.2), face, HAZARD, False),
            box(f"Edge {level} East", (dx1, dx1 + 0.15), (y, y + 2.2), face, HAZARD, False),
            box(f"Edge {level} Head", (dx0 - 0.15, dx1 + 0.15), (y + 2.2, y + 2.35), face, HAZARD, False),
            box(f"Call Panel {level}", (dx1 + 0.3, dx1 + 0.45), (y + 1.05, y + 1.35), (zf - 0.2, zf - 0.15), SCREEN,
                False),
            box(f"Floor Number {level}", (dx0 - 0.55, dx0 - 0.25), (y + 1.7, y + 2.0), (zf - 0.2, zf - 0.15),
                "materials/amber.json", False),
        ]
    # The warning beacon over the ground-floor doorway (its light blinks: level.json).
    parts.append(box("Beacon Housing", (-7.75, -7.25), (2.38, 2.5), (zf - 0.3, zf - 0.15), FRAME, False))
    parts.append(box("Beacon Lens", (-7.68, -7.32), (2.5, 2.66), (zf - 0.28, zf - 0.17), BEACON, False))
    return group("Lift Shaft", parts)


def lift_module():
    """Rails, head beam and the yellow-black pit edge of the two-stop platform lift; the platform
    itself (the car) comes with the module."""
    cx, _, cz = MODULE_ROOT
    h = MODULE_HALF
    x0, x1, z0, z1 = cx - h, cx + h, cz - h, cz + h
    strip = (0, 0.015)
    return group("Lift Module", [
        box("Rail West", (x0 - 0.35, x0 - 0.15), (0, MODULE_BEAM), (cz - 0.1, cz + 0.1), HAZARD),
        box("Rail East", (x1 + 0.15, x1 + 0.35), (0, MODULE_BEAM), (cz - 0.1, cz + 0.1), HAZARD),
        # Over the head of whoever rides to the upper stop.
        box("Head Beam", (x0 - 0.35, x1 + 0.35), (MODULE_BEAM, MODULE_BEAM + 0.2), (cz - 0.1, cz + 0.1), HAZARD, False),
        box("Pit Edge South", (x0 - 0.3, x1 + 0.3), strip, (z0 - 0.3, z0 - 0.1), HAZARD, False),
        box("Pit Edge West", (x0 - 0.3, x0 - 0.1), strip, (z0 - 0.1, z1), HAZARD, False),
        box("Pit Edge East", (x1 + 0.1, x1 + 0.3), strip, (z0 - 0.1, z1), HAZARD, False),
        box("Gallery Edge", (x0 - 0.1, x1 + 0.1), (STOREY - SLAB, STOREY), (GALLERY_Z - 0.05, GALLERY_Z), HAZARD,
            False),
        box("Call Post Ground", (x1 + 0.6, x1 + 0.75), (0, 1.2), (z0, z0 + 0.15), STEEL),
        box("Call Button Ground", (x1 + 0.57, x1 + 0.78), (1.2, 1.4), (z0 - 0.03, z0 + 0.18), SCREEN, False),
        box("Call Post Gallery", (x1 + 0.6, x1 + 0.75), (STOREY, STOREY + 1.2), (GALLERY_Z + 0.3, GALLERY_Z + 0.45),
            STEEL),
        box("Call Button Gallery", (x1 + 0.57, x1 + 0.78), (STOREY + 1.2, STOREY + 1.4),
            (GALLERY_Z + 0.27, GALLERY_Z + 0.48), SCREEN, False),
    ])


def corridor():
    """The crate's corridor under the galleries, entered through a door frame from the west."""
    (zs, zn), (xw, xe) = CORRIDOR_Z, CORRIDOR_X
    (d0, d1) = DOOR_Z
    ceiling = STOREY - SLAB
    wall = (xw - 0.15, xw + 0.15)
    return group("Crate Corridor", [
        box("South Wall", (xw + 0.15, xe), (0, ceiling), (zs - 0.15, zs + 0.15), CONCRETE),
        box("North Wall", (xw + 0.15, xe), (0, ceiling), (zn - 0.15, zn + 0.15), CONCRETE),
        box("Door Wall South", wall, (0, ceiling), (zs - 0.15, d0 - 0.02), CONCRETE),
        box("Door Wall North", wall, (0, ceiling), (d1 + 0.02, zn + 0.15), CONCRETE),
        box("Door Lintel", wall, (2.2, ceiling), (d0 - 0.02, d1 + 0.02), CONCRETE),
        box("Jamb South", (xw - 0.2, xw + 0.2), (0, 2.3), (d0 - 0.12, d0), FRAME),
        box("Jamb North", (xw - 0.2, xw + 0.2), (0, 2.3), (d1, d1 + 0.12), FRAME),
        box("Frame Head", (xw - 0.2, xw + 0.2), (2.18, 2.3), (d0, d1), FRAME, False),
        box("Status Light", (xw - 0.27, xw - 0.22), (2.36, 2.5), (17.3, 17.7), SCREEN, False),
        box("Buffer", (xe - 0.4, xe), (0, 0.5), (zs + 0.4, zn - 0.4), HAZARD),
        # The storage bay behind the corridor: a roller shutter's housing over its opening (the
        # shutter itself is level.json's) and a pillar under the pipes.
        box("Shutter Housing", (xw - 0.2, xw + 0.2), (2.55, ceiling), (zn + 0.15, SHUTTER_Z), FRAME, False),
        box("Bay Pillar", wall, (0, 2.0), (SHUTTER_Z, HALL_Z[1]), CONCRETE),
    ])


def lamps():
    """Glowing ceiling panels; the light they give is in level.json."""
    panels = [("Atrium", (-7.5, -4.5), ROOF - 0.1, (5.5, 8.5)), ("Atrium", (4.5, 7.5), ROOF - 0.1, (5.5, 8.5)),
              ("Atrium", (-1.5, 1.5), ROOF - 0.1, (1.0, 3.0)), ("Atrium", (-1.5, 1.5), ROOF - 0.1, (11.0, 13.0))]
    for level, top in enumerate((STOREY - SLAB, 2 * STOREY - SLAB, ROOF)):
        for x in (-11.5, -3.0, 4.5, 10.5):
            if level == 0 and x > 1.0:
                continue  # the corridor and the storage bay have their own
            panels.append((f"Floor {level}", (x - 1.2, x + 1.2), top - 0.1, (17.0, 17.6)))
    panels.append(("Corridor", (5.0, 9.0), STOREY - SLAB - 0.1, (17.2, 17.8)))
    panels.append(("Storage", (6.0, 9.0), STOREY - SLAB - 0.1, (21.2, 21.8)))
    return group("Ceiling Panels", [box(f"{name} Panel {i}", x, (y, y + 0.06), z, PANEL, False)
                                    for i, (name, x, y, z) in enumerate(panels)])


def props():
    """Machines, pipes, cabinets, crates and markings: what makes the hall a machine hall. Crates
    and barrels in the atrium are cover at waist height."""
    parts = []
    # Process pipes along the back wall on every floor, with brackets.
    for level, y in enumerate(FLOORS):
        start, end = SHAFT_X[1] + 0.3, HALL_X[1] - 0.1
        parts.append(cylinder(f"Pipe {level} Red", ((start + end) / 2, y + 2.45, 23.62), 0.12, end - start, "x", PIPE))
        parts.append(cylinder(f"Pipe {level} Blue", ((start + end) / 2, y + 2.15, 23.7), 0.08, end - start, "x",
                              PIPE_BLUE))
        for i, bx in enumerate(range(-4, 14, 3)):
            parts.append(box(f"Bracket {level}.{i}", (bx - 0.04, bx + 0.04), (y + 2.0, y + 2.62), (23.45, 24.0),
                             FRAME, False))
    # Generator on the ground floor, another on gallery 1.
    for level, (gx0, gx1) in ((0, (-4.6, -1.4)), (1, (2.2, 5.4))):
        y = FLOORS[level]
        name = f"Generator {level}"
        parts += [
            box(f"{name} Plinth", (gx0, gx1), (y, y + 0.15), (20.6, 23.2), CHECKER),
            box(f"{name} Housing", (gx0 + 0.2, gx1 - 0.2), (y + 0.15, y + 1.7), (20.8, 23.0), MACHINE),
            box(f"{name} Grille", (gx0 + 0.35, gx0 + 1.3), (y + 0.4, y + 1.45), (20.76, 20.8), FRAME, False),
            box(f"{name} Panel", (gx1 - 1.1, gx1 - 0.4), (y + 0.9, y + 1.4), (20.76, 20.8), SCREEN, False),
            box(f"{name} Top", (gx0 + 0.3, gx1 - 0.3), (y + 1.7, y + 1.85), (20.9, 22.9), STEEL, False),
            cylinder(f"{name} Exhaust", (gx1 - 0.7, y + 2.3, 22.4), 0.14, 1.0, "y", STEEL),
        ]
    # Electrical cabinets along the west wall under gallery 1.
    for i in range(4):
        z = 15.0 + 1.15 * i
        parts.append(box(f"Cabinet {i}", (-13.95, -13.35), (0, 2.1), (z, z + 1.05), MACHINE))
        parts.append(box(f"Cabinet {i} Screen", (-13.35, -13.32), (1.3, 1.6), (z + 0.3, z + 0.75), SCREEN, False))
    # Storage bay behind the corridor; racks on gallery 2.
    for i, (x, z, stack) in enumerate(((3.0, 21.0, 2), (5.0, 22.4, 1), (9.5, 21.5, 2), (12.0, 22.5, 3))):
        for k in range(stack):
            parts.append(box(f"Bay Crate {i}.{k}", (x - 0.6, x + 0.6), (1.1 * k, 1.1 * k + 1.05), (z - 0.6, z + 0.6),
                             PALLET))
    y2 = FLOORS[2]
    for i, x in enumerate((-4.0, -1.5, 1.0, 3.5)):
        parts.append(box(f"Rack Upright {i}", (x - 0.05, x + 0.05), (y2, y2 + 2.4), (22.4, 23.6), FRAME, False))
    for k, sy in enumerate((0.15, 1.0, 1.85)):
        parts.append(box(f"Rack Shelf {k}", (-4.05, 3.55), (y2 + sy, y2 + sy + 0.06), (22.4, 23.6), STEEL))
        for i, x in enumerate((-3.2, -0.8, 2.2)[k % 2:]):
            parts.append(box(f"Rack Box {k}.{i}", (x - 0.5, x + 0.5), (y2 + sy + 0.06, y2 + sy + 0.66), (22.5, 23.4),
                             PALLET, False))
    # Cover in the atrium: crate stacks, a barrel group, a workbench under the east skylight.
    for i, (x, z, stack) in enumerate(((-8.5, 3.0, 2), (-7.2, 3.2, 1), (10.0, 4.5, 2), (5.5, 9.5, 1))):
        for k in range(stack):
            parts.append(box(f"Crate {i}.{k}", (x - 0.55, x + 0.55), (1.1 * k, 1.1 * k + 1.1), (z - 0.55, z + 0.55),
                             PALLET))
    for i, (x, z) in enumerate(((11.8, 8.2), (12.5, 8.9), (11.9, 9.7))):
        parts.append(cylinder(f"Barrel {i}", (x, 0.45, z), 0.3, 0.9, "y", DANGER))
        parts.append(barrier(f"Barrel {i} Barrier", (x - 0.3, x + 0.3), (0, 0.9), (z - 0.3, z + 0.3)))
    parts.append(box("Workbench", (-12.8, -10.4), (0.85, 0.95), (1.0, 2.0), STEEL))
    parts.append(box("Workbench Frame", (-12.7, -10.5), (0, 0.85), (1.1, 1.9), FRAME))
    # Walkway lines from the entrance to the galleries.
    for i, x in enumerate((-1.1, 1.0)):
        parts.append(box(f"Walkway Line {i}", (x, x + 0.1), (0, 0.012), (0.6, GALLERY_Z - 0.4), "materials/amber.json",
                         False))
    return group("Props", parts)


# [SECTION] Outside

def outside():
    far = 1010.0
    parts = [
        box("Ground", (-far, far), (-0.7, -0.35), (-300, 300), GROUND, False),
        box("Plaza", (-22, 22), (-0.3, 0), (-14, 0), PAVING),
        box("Sidewalk Near", (-far, far), (-0.3, 0.15), (STREET_Z[1], -14), PAVING, False),
        box("Street", (-far, far), (-0.3, 0), STREET_Z, ASPHALT, False),
        box("Sidewalk Far", (-far, far), (-0.3, 0.15), (-30, STREET_Z[0]), PAVING, False),
        box("Plaza Wall West", (-22.3, -22), (0, 1.0), (-14.3, 0.3), CONCRETE),
        box("Plaza Wall East", (22, 22.3), (0, 1.0), (-14.3, 0.3), CONCRETE),
        box("Hedge West", (-22.35, -21.95), (1.0, 1.8), (-14.3, 0.3), PLANT),
        box("Hedge East", (21.95, 22.35), (1.0, 1.8), (-14.3, 0.3), PLANT),
        box("Alley Wall West", (-22, HALL_X[0] - 0.3), (0, 3.0), (0, 0.3), CONCRETE),
        box("Alley Wall East", (HALL_X[1] + 0.3, 22), (0, 3.0), (0, 0.3), CONCRETE),
        box("Fence Top Rail", (-22, 22), (1.05, 1.12), (-14.25, -14.15), STEEL, False),
        box("Fence Mid Rail", (-22, 22), (0.5, 0.56), (-14.24, -14.16), STEEL, False),
        barrier("Fence Barrier", (-22, 22), (0, 1.6), (-14.3, -14.1)),
    ]
    for i in range(23):
        x = -22 + 2 * i
        parts.append(box(f"Fence Post {i}", (x - 0.04, x + 0.04), (0, 1.12), (-14.24, -14.16), STEEL, False))
    for i, x in enumerate((-16.0, -8.0, 8.0, 16.0)):
        parts.append(box(f"Planter {i}", (x - 1.2, x + 1.2), (0, 0.7), (-10.5, -9.5), CONCRETE))
        parts.append(box(f"Planter {i} Shrubs", (x - 1.1, x + 1.1), (0.7, 1.25), (-10.4, -9.6), PLANT, False))
    for i, x in enumerate(range(-100, 101, 25)):
        parts.append(cylinder(f"Street Light {i} Pole", (x, 3.15, -17.3), 0.08, 6.0, "y", STEEL))
        parts.append(box(f"Street Light {i} Arm", (x - 0.05, x + 0.05), (6.0, 6.1), (-19.0, -17.3), STEEL, False))
        parts.append(box(f"Street Light {i} Lamp", (x - 0.15, x + 0.15), (5.92, 6.0), (-19.2, -18.6), HEADLIGHT,
                         False))
    return group("Outside", parts)


def blocks():
    """Office blocks around: beside the hall, behind it, and along the far side of the street."""
    rng = random.Random(7)
    # Low enough beside and behind the hall for the free camera's circle (34 m out, 34 m up) to
    # see over them.
    sites = [("Neighbour West", (-48, -22.6), (0.5, 45), 18), ("Neighbour East", (22.6, 52), (0.5, 48), 22),
             ("Behind", (-20, 18), (34, 58), 22)]
    x = -160.0
    while x < 160.0:
        width = rng.choice((18, 24, 30, 36))
        sites.append((f"Across {len(sites) - 2}", (x, x + width - 2), (-62 - rng.randrange(0, 8), -33),
                      rng.choice((12, 16, 20, 24, 28, 32))))
        x += width
    parts = []
    for i, (name, xs, zs, height) in enumerate(sites):
        parts.append(box(name, xs, (-0.35, height), zs, (BLOCK, BLOCK_DARK)[i % 2], False))
        for b, y in enumerate(range(3, int(height) - 1, 4)):
            parts.append(box(f"{name} Windows {b}", (xs[0] - 0.06, xs[1] + 0.06), (y, y + 1.6),
                             (zs[0] - 0.06, zs[1] + 0.06), WINDOWS, False))
    return group("Blocks", parts)


# [SECTION] Traffic

PAINTS = ["car_red", "car_blue", "car_white", "car_yellow", "car_white", "car_blue"]


def traffic():
    """Twenty-five cars a lane, 80 m apart: the near lane at 11 m/s, the far one at 14 m/s."""
    rng = random.Random(3)
    cars = []
    for lane, (z, speed, shift) in enumerate(((-20.0, 11.0, 0.0), (-24.0, 14.0, 40.0))):
        for i in range(25):
            x = -WRAP + 80.0 * i + shift + rng.uniform(0.0, 25.0)
            paint = f"materials/machinery/{rng.choice(PAINTS)}.json"
            cars.append({"template": "templates/machinery/street_car.json", "name": f"Car {lane}.{i:02d}",
                         "position": [r(x), 0, z],
                         "set": {"EnvMover": {"Speed": speed},
                                 "Body": {"SkinnedMeshRenderer": {"materials": [paint]}}}})
    return cars


# [SECTION] Output

HEADER = """Generated by generate.py in this folder: change that and run it, not this file.
"""

if __name__ == "__main__":
    write(HERE / "building.json",
          HEADER + "The machine hall and its surroundings, static: every box is merged per material.",
          group("Building", [floors(), walls(), facade(), roof(), stairs(), railings(), lift_shaft(),
                             lift_module(), corridor(), lamps(), props(), outside(), blocks()]))
    write(HERE / "traffic.json",
          HEADER + "The street's traffic: copies of street_car.json, moving east and starting over at x -1000.",
          group("Street Traffic", traffic()))
