#!/usr/bin/env python3
"""Writes the cell block's generated parts beside this script:

    building.json   the static prison: the intake, the two-tier cell block with its catwalks,
                    the guard post, the store, the exercise yard with its watchtower, the road
                    out and the perimeter, every box merged per material
    doors.json      what moves or swaps: the barred gate from the intake, the yard door, the
                    guard post's door, the yard gate, and the cell doors shut and open
    textures/       painted block, sealed concrete, the yard's asphalt, razor wire, the sign
    sounds/         the block's ambience and the alarm

    python3 content/templates/level2/generate.py

Python's standard library only, with fixed seeds, so the same files come out every time.
Hand-written parts (light, check points, guards, prisoners, effects, the bot's route) are in
level.json, which copies building.json and doors.json. Units are metres; +X east, +Y up, +Z
north (from the intake through the cell block to the yard). The numbers a later piece must meet
are the constants below.
"""
import json
import math
import pathlib
import random
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tools" / "levelgen"))
from scenegen import barrier, box, dump, group, r, write  # noqa: E402
from texgen import RATE, write_wav  # noqa: E402

sys.path.insert(0, str(HERE.parents[2] / "tools" / "art"))
from pyart import fractal, write_png  # noqa: E402

# [SECTION] The measures other pieces are built to
INTAKE_X, INTAKE_Z, INTAKE_H = (-5.0, 5.0), (-13.0, 0.0), 3.6   # the sally port the player enters by
BLOCK_X, BLOCK_Z, BLOCK_H = (-14.3, 14.3), (0.3, 36.0), 7.2     # inner faces of the cell block
TIER = 3.6                               # the upper tier's floor; the lower cells are 3.3 high
FRONT = 10.0                             # the cell fronts stand at x -10 and 10
CELLS_Z = [4.0 + 4.0 * i for i in range(6)]  # each cell's south wall; cells are 4 m long
DOOR = (0.35, 1.55)                      # a cell door's span from the cell's south wall
DOOR_SLIDE = 1.3                         # an open cell door's travel north
CATWALK = 8.6                            # the catwalks' inner edge (x -8.6 and 8.6)
GATE_X = (-1.5, 1.5)                     # the barred gate at z 0 and the yard door at z 36
GATE_H, YARD_DOOR_H = 2.6, 2.4
POST_X, POST_Z, POST_H = (-14.3, -6.0), (28.2, 36.0), 3.3   # the guard post (x -6 is its east wall)
POST_DOOR_Z = (30.8, 32.8)               # the guard post's doorway in its east wall, 2.3 m high
STORE_X = (6.0, 14.3)                    # the store across the passage, shut
YARD_X, YARD_Z, YARD_WALL = (-16.0, 16.0), (36.3, 64.0), 4.5
YARD_GATE_X = (-2.5, 2.5)                # the yard gate in the north wall, 3.6 m high
ROAD_X, ROAD_Z = (-4.0, 4.0), (64.4, 80.0)   # the fenced road out beyond the gate
SKYLIGHT_X, SKYLIGHT_Z = (-3.0, 3.0), (6.0, 30.0)

L = "templates/level2/materials/"
WALL_LOW, WALL_HIGH, FLOOR, YARD = L + "wall_lower.json", L + "wall_upper.json", L + "floor.json", L + "yard.json"
BARS, STEEL, MATTRESS, WIRE, SIGN = (L + "bars.json", L + "steel.json", L + "mattress.json", L + "wire.json",
                                      L + "sign.json")
PAINT_WHITE, PAINT_YELLOW = L + "paint_white.json", L + "paint_yellow.json"
CONCRETE, AMBER, DANGER = "materials/concrete.json", "materials/amber.json", "materials/danger.json"
GLASS, SCREEN, PANEL, FRAME = ("materials/lobby/glass.json", "materials/lobby/screen.json",
                               "materials/lobby/light_panel.json", "materials/lobby/frame.json")
GROUND, HAZARD, HEADLIGHT = ("materials/machinery/ground.json", "materials/machinery/hazard.json",
                             "materials/machinery/headlight.json")
PRECAST = "materials/machinery/concrete.json"


# [SECTION] Pieces

def cylinder(name, centre, radius, length, axis, material):
    """A static cylinder along 'x', 'y' or 'z' (the mesh is 1 across and 2 long), seen only."""
    rotation = {"x": [0, 0, 90], "y": None, "z": [90, 0, 0]}[axis]
    obj = {"name": name, "position": [r(c) for c in centre],
           "scale": [r(2 * radius), r(length / 2), r(2 * radius)],
           "components": [{"type": "MeshRenderer", "mesh": "cylinder", "materials": [material], "isStatic": True}]}
    if rotation:
        obj["rotation"] = rotation
    return obj


def painted_wall(name, x, y, z):
    """A block wall painted in two tones: green to 1.2 m, cream above."""
    low, high = y
    parts = []
    if low < 1.2:
        parts.append(box(f"{name} Dado", x, (low, min(1.2, high)), z, WALL_LOW))
    if high > 1.2:
        parts.append(box(name, x, (max(1.2, low), high), z, WALL_HIGH))
    return parts


def bars_along_z(name, x, y, z, spacing=0.25, static=True):
    """Vertical bars in the plane x = `x`, from z[0] to z[1], with rails at the foot, middle and head."""
    count = max(1, round((z[1] - z[0]) / spacing))
    parts = []
    for i in range(count + 1):
        bz = z[0] + (z[1] - z[0]) * i / count
        parts.append(box(f"{name} Bar {i}", (x - 0.025, x + 0.025), y, (bz - 0.025, bz + 0.025), BARS, False, static))
    for k, ry in enumerate((y[0] + 0.08, y[0] + 1.1, y[1] - 0.06)):
        parts.append(box(f"{name} Rail {k}", (x - 0.035, x + 0.035), (ry - 0.04, ry + 0.04), z, BARS, False, static))
    return parts


def bars_along_x(name, z, y, x, spacing=0.2, static=True):
    """Vertical bars in the plane z = `z`, from x[0] to x[1], with rails at the foot and head."""
    count = max(1, round((x[1] - x[0]) / spacing))
    parts = []
    for i in range(count + 1):
        bx = x[0] + (x[1] - x[0]) * i / count
        parts.append(box(f"{name} Bar {i}", (bx - 0.03, bx + 0.03), y, (z - 0.03, z + 0.03), BARS, False, static))
    for k, ry in enumerate((y[0] + 0.08, y[0] + 1.1, y[1] - 0.06)):
        parts.append(box(f"{name} Rail {k}", x, (ry - 0.045, ry + 0.045), (z - 0.045, z + 0.045), BARS, False, static))
    return parts


# [SECTION] The intake

def intake():
    (x0, x1), (z0, z1), h = INTAKE_X, INTAKE_Z, INTAKE_H
    parts = [box("Floor", (x0 - 0.3, x1 + 0.3), (-0.3, 0), (z0 - 0.3, z1), FLOOR),
             box("Ceiling", (x0 - 0.3, x1 + 0.3), (h, h + 0.3), (z0 - 0.3, z1), CONCRETE, False)]
    parts += painted_wall("West Wall", (x0 - 0.3, x0), (0, h), (z0 - 0.3, z1))
    parts += painted_wall("East Wall", (x1, x1 + 0.3), (0, h), (z0 - 0.3, z1))
    parts += painted_wall("South Wall", (x0, x1), (0, h), (z0 - 0.3, z0))
    parts += [
        # The steel door the player came in by, shut behind him.
        box("Entry Door", (-0.75, 0.75), (0, 2.2), (z0, z0 + 0.06), STEEL, False),
        box("Entry Door Window", (-0.25, 0.25), (1.3, 1.8), (z0 + 0.06, z0 + 0.07), GLASS, False),
        box("Entry Frame", (-0.9, 0.9), (2.2, 2.35), (z0, z0 + 0.1), HAZARD, False),
        # The officers' booth on the east side: a counter with glass over it, desk and screen behind.
        box("Booth Counter", (2.9, 3.3), (0, 1.1), (-10.0, -4.5), STEEL),
        box("Booth Counter Top", (2.8, 3.4), (1.1, 1.16), (-10.05, -4.45), FRAME, False),
        box("Booth Glass", (3.05, 3.11), (1.16, 2.7), (-10.0, -4.5), GLASS),
        box("Booth Head", (2.9, 3.3), (2.7, h), (-10.0, -4.5), WALL_HIGH),
        box("Booth South", (3.3, x1), (0, h), (-10.2, -10.0), WALL_HIGH),
        box("Booth North", (3.3, x1), (0, h), (-4.5, -4.3), WALL_HIGH),
        box("Booth Desk", (4.2, x1), (0, 0.8), (-9.4, -5.2), STEEL, False),
        box("Booth Screen", (4.55, 4.6), (0.9, 1.35), (-8.2, -7.4), SCREEN, False),
        box("Booth Screen 2", (4.55, 4.6), (0.9, 1.35), (-7.0, -6.2), SCREEN, False),
        # Lockers and a bench along the west wall; the detector arch before the gate.
        box("Lockers", (x0, x0 + 0.5), (0, 2.0), (-11.5, -7.5), STEEL),
        box("Lockers Top", (x0, x0 + 0.55), (2.0, 2.05), (-11.55, -7.45), FRAME, False),
        box("Bench", (x0 + 0.2, x0 + 0.7), (0.38, 0.46), (-6.5, -3.0), FRAME),
        box("Bench Leg South", (x0 + 0.3, x0 + 0.6), (0, 0.38), (-6.3, -6.1), STEEL, False),
        box("Bench Leg North", (x0 + 0.3, x0 + 0.6), (0, 0.38), (-3.4, -3.2), STEEL, False),
        box("Arch West", (-1.05, -0.85), (0, 2.25), (-3.2, -2.8), STEEL),
        box("Arch East", (0.85, 1.05), (0, 2.25), (-3.2, -2.8), STEEL),
        box("Arch Head", (-1.05, 1.05), (2.25, 2.45), (-3.2, -2.8), FRAME, False),
        box("Arch Lamp", (-0.2, 0.2), (2.45, 2.5), (-3.05, -2.95), SCREEN, False),
        # The painted waiting line and the lamps.
        box("Line", (-2.5, 2.5), (0, 0.012), (-1.6, -1.5), PAINT_YELLOW, False),
        box("Lamp Panel South", (-0.6, 0.6), (h - 0.06, h), (-9.3, -8.7), PANEL, False),
        box("Lamp Panel North", (-0.6, 0.6), (h - 0.06, h), (-3.8, -3.2), PANEL, False),
    ]
    return group("Intake", parts)


# [SECTION] The cell block

def block_shell():
    (x0, x1), (z0, z1), h = BLOCK_X, BLOCK_Z, BLOCK_H
    g0, g1 = GATE_X
    parts = [box("Floor", (x0 - 0.3, x1 + 0.3), (-0.3, 0), (0, z1 + 0.3), FLOOR)]
    parts += painted_wall("West Wall", (x0 - 0.3, x0), (0, h), (0, z1 + 0.3))
    parts += painted_wall("East Wall", (x1, x1 + 0.3), (0, h), (0, z1 + 0.3))
    # The south wall with the gate from the intake, the north wall with the door to the yard.
    for side, (a, b) in (("West", (x0, g0)), ("East", (g1, x1))):
        parts += painted_wall(f"South Wall {side}", (a, b), (0, h), (0, z0))
        parts += painted_wall(f"North Wall {side}", (a, b), (0, h), (z1, z1 + 0.3))
    parts.append(box("Gate Lintel", GATE_X, (GATE_H, h), (0, z0), WALL_HIGH))
    parts.append(box("Yard Door Lintel", GATE_X, (YARD_DOOR_H, h), (z1, z1 + 0.3), WALL_HIGH))
    for name, z, top in (("Gate", (-0.05, z0 + 0.05), GATE_H), ("Yard Door", (z1 - 0.05, z1 + 0.35), YARD_DOOR_H)):
        parts += [box(f"{name} Jamb West", (g0 - 0.2, g0), (0, top + 0.15), z, HAZARD),
                  box(f"{name} Jamb East", (g1, g1 + 0.2), (0, top + 0.15), z, HAZARD),
                  box(f"{name} Head", (g0 - 0.2, g1 + 0.2), (top, top + 0.15), z, HAZARD, False)]
    # The roof, open over the middle for a skylight whose glazing bars throw stripes.
    (s0, s1), (k0, k1) = SKYLIGHT_X, SKYLIGHT_Z
    roof = (h, h + 0.3)
    parts += [box("Roof West", (x0 - 0.3, s0), roof, (0, z1 + 0.3), CONCRETE, False),
              box("Roof East", (s1, x1 + 0.3), roof, (0, z1 + 0.3), CONCRETE, False),
              box("Roof South", SKYLIGHT_X, roof, (0, k0), CONCRETE, False),
              box("Roof North", SKYLIGHT_X, roof, (k1, z1 + 0.3), CONCRETE, False),
              box("Skylight", SKYLIGHT_X, (h + 0.2, h + 0.24), SKYLIGHT_Z, GLASS, False)]
    for i in range(int((k1 - k0) / 3) + 1):
        z = k0 + 3 * i
        parts.append(box(f"Skylight Bar {i}", SKYLIGHT_X, (h, h + 0.3), (z - 0.08, z + 0.08), FRAME, False))
    parts.append(box("Skylight Spine", (-0.08, 0.08), (h, h + 0.3), SKYLIGHT_Z, FRAME, False))
    # Hanging lamp panels over the day room and a duct along each catwalk's wall.
    for i, (x, z) in enumerate(((-5, 9), (5, 9), (-5, 22), (5, 22), (0, 33))):
        parts.append(box(f"Lamp Panel {i}", (x - 1.4, x + 1.4), (h - 0.5, h - 0.44), (z - 0.3, z + 0.3), PANEL, False))
        parts.append(box(f"Lamp Hanger {i}", (x - 0.02, x + 0.02), (h - 0.44, h), (z - 0.02, z + 0.02), STEEL, False))
    parts.append(box("Sign", (-2.6, 2.6), (3.3, 4.3), (z0, z0 + 0.04), SIGN, False))
    return group("Shell", parts)


def cell_contents(prefix, s, z0):
    """A lower cell's bunk, toilet and shelf against its back wall (x = 14.3 on side s)."""
    back = BLOCK_X[1]

    def xs(a, b):  # a range measured in from the back wall
        lo, hi = s * (back - b), s * (back - a)
        return (min(lo, hi), max(lo, hi))

    parts = []
    for k, y in enumerate((0.42, 1.42)):
        parts.append(box(f"{prefix} Bunk {k}", xs(0, 0.9), (y - 0.06, y), (z0 + 0.3, z0 + 2.3), STEEL, False))
        parts.append(box(f"{prefix} Mattress {k}", xs(0.05, 0.85), (y, y + 0.14), (z0 + 0.35, z0 + 2.25), MATTRESS,
                         False))
    parts.append(box(f"{prefix} Bunk Post", xs(0.8, 0.9), (0, 1.6), (z0 + 2.2, z0 + 2.3), STEEL, False))
    parts.append(box(f"{prefix} Toilet", xs(0, 0.55), (0, 0.45), (z0 + 3.0, z0 + 3.5), STEEL, False))
    parts.append(box(f"{prefix} Sink", xs(0, 0.4), (0.8, 0.95), (z0 + 2.95, z0 + 3.55), STEEL, False))
    parts.append(box(f"{prefix} Shelf", xs(0, 0.3), (1.9, 1.95), (z0 + 2.7, z0 + 3.7), STEEL, False))
    return parts


def cells():
    """Six cells a side on both tiers, their fixed bars (the doors are doors.json's), the
    catwalks and their pillars."""
    parts = []
    back = BLOCK_X[1]
    for s, side in ((-1, "West"), (1, "East")):
        xf = s * FRONT
        xr = (min(xf, s * back), max(xf, s * back))
        # End blocks south and north of the cells, the upper tier's floor.
        parts += painted_wall(f"{side} Stair Core", xr, (0, BLOCK_H), (BLOCK_Z[0], CELLS_Z[0]))
        parts.append(box(f"{side} Tier Floor", xr, (TIER - 0.3, TIER), (CELLS_Z[0], CELLS_Z[-1] + 4), CONCRETE))
        for z in CELLS_Z[1:] + [CELLS_Z[-1] + 4]:
            parts += painted_wall(f"{side} Cell Wall {z:g}", xr, (0, BLOCK_H), (z - 0.1, z + 0.1))
        for i, z0 in enumerate(CELLS_Z):
            for tier, (ya, yb) in enumerate(((0, TIER - 0.3), (TIER, BLOCK_H - 0.3))):
                name = f"{side} {tier}.{i}"
                d0, d1 = z0 + DOOR[0], z0 + DOOR[1]
                parts += bars_along_z(f"{name} Front South", xf, (ya, yb), (z0 + 0.1, d0 - 0.05))
                parts += bars_along_z(f"{name} Front North", xf, (ya, yb), (d1 + 0.05, z0 + 3.9))
                parts.append(box(f"{name} Head", (xf - 0.06, xf + 0.06), (yb, yb + 0.3 if tier == 0 else BLOCK_H),
                                 (z0 + 0.1, z0 + 3.9), STEEL, False))
                if tier == 0:
                    # One unseen wall for the fixed bars: shots and people stop at it.
                    parts.append(barrier(f"{name} Bars South Block", (xf - 0.05, xf + 0.05), (ya, yb),
                                         (z0 + 0.1, d0 - 0.05)))
                    parts.append(barrier(f"{name} Bars North Block", (xf - 0.05, xf + 0.05), (ya, yb),
                                         (d1 + 0.05, z0 + 3.9)))
                    parts += cell_contents(name, s, z0)
                    parts.append(box(f"{name} Number", (xf - 0.07, xf + 0.07) if s < 0 else (xf - 0.07, xf + 0.07),
                                     (2.6, 2.9), (z0 + 1.9, z0 + 2.3), AMBER, False))
        # The catwalk in front of the upper cells, its railing, and the pillars under it.
        cx = (min(s * CATWALK, xf), max(s * CATWALK, xf))
        zc = (BLOCK_Z[0], CELLS_Z[-1] + 4)
        parts.append(box(f"{side} Catwalk", cx, (TIER - 0.2, TIER), zc, CONCRETE))
        parts.append(box(f"{side} Catwalk Edge", (s * CATWALK - 0.04, s * CATWALK + 0.04) if s > 0 else
                         (s * CATWALK - 0.04, s * CATWALK + 0.04), (TIER - 0.25, TIER + 0.02), zc, HAZARD, False))
        rail_x = s * (CATWALK + 0.06)
        parts.append(box(f"{side} Rail", (rail_x - 0.04, rail_x + 0.04), (TIER + 1.0, TIER + 1.08), zc, STEEL, False))
        parts.append(box(f"{side} Mid Rail", (rail_x - 0.025, rail_x + 0.025), (TIER + 0.5, TIER + 0.55), zc, STEEL,
                         False))
        for p in range(15):
            pz = zc[0] + (zc[1] - zc[0]) * p / 14
            parts.append(box(f"{side} Rail Post {p}", (rail_x - 0.03, rail_x + 0.03), (TIER, TIER + 1.0),
                             (pz - 0.03, pz + 0.03), STEEL, False))
        for z in (6.0, 12.0, 18.0, 24.0):
            px = s * (CATWALK + 0.25)
            parts.append(box(f"{side} Pillar {z:g}", (px - 0.22, px + 0.22), (0, TIER - 0.2), (z - 0.22, z + 0.22),
                             CONCRETE))
        # The painted line prisoners wait behind.
        lx = s * (CATWALK - 0.55)
        parts.append(box(f"{side} Floor Line", (lx - 0.05, lx + 0.05), (0, 0.012), (CELLS_Z[0], CELLS_Z[-1] + 4),
                         PAINT_YELLOW, False))
    return group("Cells", parts)


def north_rooms():
    """The guard post (west) with its window on the day room, the shut store (east), and the
    passage between them to the yard door."""
    (px0, px1), (pz0, pz1), ph = POST_X, POST_Z, POST_H
    (d0, d1) = POST_DOOR_Z
    parts = []
    # The guard post: the south wall with a long window, the east wall with the doorway.
    parts += painted_wall("Post South Low", (px0, px1 + 0.2), (0, 1.0), (pz0 - 0.2, pz0))
    parts += [box("Post South West", (px0, -12.6), (1.0, 2.4), (pz0 - 0.2, pz0), WALL_HIGH),
              box("Post South East", (-7.4, px1 + 0.2), (1.0, 2.4), (pz0 - 0.2, pz0), WALL_HIGH),
              box("Post South Head", (px0, px1 + 0.2), (2.4, ph), (pz0 - 0.2, pz0), WALL_HIGH),
              box("Post Window", (-12.6, -7.4), (1.0, 2.4), (pz0 - 0.13, pz0 - 0.07), GLASS),
              box("Post Window Sill", (-12.7, -7.3), (0.94, 1.0), (pz0 - 0.3, pz0 + 0.1), FRAME, False),
              box("Post Window Mullion", (-10.05, -9.95), (1.0, 2.4), (pz0 - 0.16, pz0 - 0.04), FRAME, False)]
    parts += painted_wall("Post East South", (px1, px1 + 0.2), (0, ph), (pz0, d0))
    parts += painted_wall("Post East North", (px1, px1 + 0.2), (0, ph), (d1, pz1))
    parts += [box("Post Door Head", (px1, px1 + 0.2), (2.3, ph), (d0, d1), WALL_HIGH),
              box("Post Roof", (px0, px1 + 0.2), (ph, ph + 0.3), (pz0 - 0.2, pz1), CONCRETE),
              box("Post Door Jamb South", (px1 - 0.05, px1 + 0.25), (0, 2.4), (d0 - 0.12, d0), HAZARD, False),
              box("Post Door Jamb North", (px1 - 0.05, px1 + 0.25), (0, 2.4), (d1, d1 + 0.12), HAZARD, False),
              box("Post Door Head Strip", (px1 - 0.05, px1 + 0.25), (2.3, 2.42), (d0 - 0.12, d1 + 0.12), HAZARD, False),
              # Inside: the control desk and its monitors, the key cabinet, lockers, a table.
              box("Post Desk", (px0, px0 + 1.0), (0, 0.85), (29.0, 33.4), STEEL),
              box("Post Desk Top", (px0, px0 + 1.05), (0.85, 0.9), (28.95, 33.45), FRAME, False),
              box("Post Monitors", (px0, px0 + 0.12), (1.0, 1.7), (29.2, 33.2), SCREEN, False),
              box("Post Monitor Frame", (px0, px0 + 0.1), (0.95, 1.75), (29.1, 33.3), FRAME, False),
              box("Key Cabinet", (-11.6, -9.4), (0.9, 2.1), (pz1 - 0.18, pz1), STEEL, False),
              box("Key Cabinet Face", (-11.45, -9.55), (1.05, 1.95), (pz1 - 0.2, pz1 - 0.18), FRAME, False),
              box("Post Lockers", (-8.0, px1), (0, 2.0), (pz1 - 0.55, pz1), STEEL),
              box("Post Table", (-9.2, -8.0), (0.72, 0.78), (28.9, 29.9), STEEL),
              box("Post Table Leg", (-8.65, -8.55), (0, 0.72), (29.35, 29.45), STEEL, False),
              box("Post Lamp Panel", (-11.0, -9.0), (ph - 0.06, ph), (31.7, 32.3), PANEL, False)]
    for k in range(6):
        parts.append(box(f"Key Hook {k}", (-11.3 + 0.3 * k, -11.2 + 0.3 * k), (1.45, 1.6), (pz1 - 0.24, pz1 - 0.2),
                         AMBER, False))
    # The store: shut, its door a plate in the wall.
    (sx0, sx1) = STORE_X
    parts += painted_wall("Store South", (sx0 - 0.2, sx1), (0, ph), (pz0 - 0.2, pz0))
    parts += painted_wall("Store West", (sx0 - 0.2, sx0), (0, ph), (pz0, pz1))
    parts += [box("Store Roof", (sx0 - 0.2, sx1), (ph, ph + 0.3), (pz0 - 0.2, pz1), CONCRETE),
              box("Store Door", (8.8, 10.2), (0, 2.2), (pz0 - 0.26, pz0 - 0.2), STEEL, False),
              box("Store Door Frame", (8.65, 10.35), (2.2, 2.32), (pz0 - 0.27, pz0 - 0.2), HAZARD, False),
              box("Store Door Lamp", (10.45, 10.6), (1.4, 1.6), (pz0 - 0.25, pz0 - 0.2), DANGER, False)]
    # Pipes along the passage's north wall.
    parts.append(cylinder("Pipe", (0, 3.4, BLOCK_Z[1] - 0.2), 0.09, 11.6, "x", STEEL))
    return group("North Rooms", parts)


def day_room():
    """The floor between the cells: the cell control desk in the middle, tables, low concrete
    barriers by the gate and carts: cover at waist height."""
    parts = [
        # The cell control desk: a U of counters opening north, its panel facing south.
        box("Control South", (-2.0, 2.0), (0, 1.1), (17.0, 17.6), STEEL),
        box("Control West", (-2.0, -1.4), (0, 1.1), (17.6, 20.0), STEEL),
        box("Control East", (1.4, 2.0), (0, 1.1), (17.6, 20.0), STEEL),
        box("Control Top South", (-2.05, 2.05), (1.1, 1.15), (16.95, 17.65), FRAME, False),
        box("Control Top West", (-2.05, -1.35), (1.1, 1.15), (17.65, 20.05), FRAME, False),
        box("Control Top East", (1.35, 2.05), (1.1, 1.15), (17.65, 20.05), FRAME, False),
        box("Control Panel", (-1.2, 1.2), (0.45, 0.95), (16.94, 17.0), SCREEN, False),
        box("Control Monitors", (-1.4, 1.4), (1.2, 1.7), (17.3, 17.4), SCREEN, False),
        box("Control Beacon", (-0.15, 0.15), (1.15, 1.3), (19.3, 19.6), DANGER, False),
    ]
    for k in range(5):
        x = -0.9 + 0.45 * k
        parts.append(box(f"Control Button {k}", (x - 0.08, x + 0.08), (0.62, 0.72), (16.9, 16.94), AMBER, False))
    for i, (x, z) in enumerate(((-5.0, 11.0), (5.0, 11.5), (-5.0, 23.5), (5.0, 24.0))):
        parts += [box(f"Table {i}", (x - 0.9, x + 0.9), (0.74, 0.8), (z - 0.45, z + 0.45), STEEL),
                  box(f"Table {i} Stem", (x - 0.1, x + 0.1), (0, 0.74), (z - 0.1, z + 0.1), STEEL, False),
                  box(f"Table {i} Bench South", (x - 0.9, x + 0.9), (0.42, 0.47), (z - 0.95, z - 0.65), STEEL),
                  box(f"Table {i} Bench North", (x - 0.9, x + 0.9), (0.42, 0.47), (z + 0.65, z + 0.95), STEEL)]
    for i, (x, z) in enumerate(((-3.6, 4.8), (3.8, 7.2), (-7.0, 26.5), (6.5, 31.0))):
        parts.append(box(f"Barrier {i}", (x - 1.0, x + 1.0), (0, 1.1), (z - 0.3, z + 0.3), CONCRETE))
        parts.append(box(f"Barrier {i} Stripe", (x - 1.0, x + 1.0), (0.85, 0.95), (z - 0.31, z + 0.31), HAZARD, False))
    for i, (x, z) in enumerate(((7.2, 16.5), (-7.2, 19.0))):
        parts.append(box(f"Cart {i}", (x - 0.5, x + 0.5), (0.2, 1.0), (z - 0.7, z + 0.7), STEEL))
        parts.append(box(f"Cart {i} Linen", (x - 0.45, x + 0.45), (1.0, 1.15), (z - 0.65, z + 0.65), MATTRESS, False))
    # Lane lines from the gate to the desk and on to the yard door.
    for i, x in enumerate((-1.3, 1.3)):
        parts.append(box(f"Lane {i}", (x - 0.05, x + 0.05), (0, 0.012), (1.0, 16.5), PAINT_YELLOW, False))
        parts.append(box(f"Lane {i} North", (x - 0.05, x + 0.05), (0, 0.012), (20.5, 35.5), PAINT_YELLOW, False))
    return group("Day Room", parts)


# [SECTION] The yard and outside

def yard():
    (x0, x1), (z0, z1), h = YARD_X, YARD_Z, YARD_WALL
    g0, g1 = YARD_GATE_X
    parts = [box("Ground", (x0 - 0.4, x1 + 0.4), (-0.3, 0), (BLOCK_Z[1] + 0.3, z1 + 0.4), YARD),
             box("West Wall", (x0 - 0.4, x0), (0, h), (BLOCK_Z[1], z1 + 0.4), PRECAST),
             box("East Wall", (x1, x1 + 0.4), (0, h), (BLOCK_Z[1], z1 + 0.4), PRECAST),
             box("North Wall West", (x0, g0 - 0.4), (0, h), (z1, z1 + 0.4), PRECAST),
             box("North Wall East", (g1 + 0.4, x1), (0, h), (z1, z1 + 0.4), PRECAST),
             box("Corner West", (x0 - 0.4, BLOCK_X[0] - 0.3), (0, h), (BLOCK_Z[1], BLOCK_Z[1] + 0.3), PRECAST),
             box("Corner East", (BLOCK_X[1] + 0.3, x1 + 0.4), (0, h), (BLOCK_Z[1], BLOCK_Z[1] + 0.3), PRECAST),
             box("Gate Post West", (g0 - 0.4, g0), (0, h + 0.6), (z1 - 0.1, z1 + 0.5), PRECAST),
             box("Gate Post East", (g1, g1 + 0.4), (0, h + 0.6), (z1 - 0.1, z1 + 0.5), PRECAST),
             box("Gate Stripe West", (g0 - 0.41, g0 + 0.01), (1.6, 2.0), (z1 - 0.11, z1 + 0.51), HAZARD, False),
             box("Gate Stripe East", (g1 - 0.01, g1 + 0.41), (1.6, 2.0), (z1 - 0.11, z1 + 0.51), HAZARD, False)]
    # Razor wire along the top of the walls (a see-through coil).
    for name, centre, length, axis in (("West", (x0 - 0.2, h + 0.35, (BLOCK_Z[1] + z1) / 2), z1 - BLOCK_Z[1], "z"),
                                       ("East", (x1 + 0.2, h + 0.35, (BLOCK_Z[1] + z1) / 2), z1 - BLOCK_Z[1], "z"),
                                       ("North West", ((x0 + g0 - 0.4) / 2, h + 0.35, z1 + 0.2), g0 - 0.4 - x0, "x"),
                                       ("North East", ((x1 + g1 + 0.4) / 2, h + 0.35, z1 + 0.2), x1 - g1 - 0.4, "x")):
        wire = cylinder(f"Razor Wire {name}", centre, 0.32, length, axis, WIRE)
        wire["components"][0]["castShadows"] = False
        parts.append(wire)
    # Cover: concrete barriers and benches either side of the way to the gate.
    for i, (x, z, along_x) in enumerate(((-6.5, 42.5, True), (7.0, 45.0, True), (-4.5, 51.0, False),
                                         (5.0, 54.0, False), (-9.0, 57.5, True), (9.5, 59.5, True))):
        xs, zs = ((x - 1.0, x + 1.0), (z - 0.3, z + 0.3)) if along_x else ((x - 0.3, x + 0.3), (z - 1.0, z + 1.0))
        parts.append(box(f"Barrier {i}", xs, (0, 1.1), zs, CONCRETE))
        stripe_x = (xs[0] - 0.01, xs[1] + 0.01)
        stripe_z = (zs[0] - 0.01, zs[1] + 0.01)
        parts.append(box(f"Barrier {i} Stripe", stripe_x, (0.85, 0.95), stripe_z, HAZARD, False))
    for i, z in enumerate((40.0, 46.0)):
        parts.append(box(f"Bench {i}", (x0 + 0.3, x0 + 0.9), (0.4, 0.5), (z - 1.2, z + 1.2), CONCRETE))
        parts.append(box(f"Bench {i} Foot", (x0 + 0.4, x0 + 0.8), (0, 0.4), (z - 1.0, z + 1.0), CONCRETE, False))
    # The basketball court in the east half: lines, the hoop on its post.
    court = ((3.0, 15.0), (42.0, 58.0))
    (cx0, cx1), (cz0, cz1) = court
    parts += [box("Court Line South", (cx0, cx1), (0, 0.01), (cz0, cz0 + 0.08), PAINT_WHITE, False),
              box("Court Line North", (cx0, cx1), (0, 0.01), (cz1 - 0.08, cz1), PAINT_WHITE, False),
              box("Court Line West", (cx0, cx0 + 0.08), (0, 0.01), (cz0, cz1), PAINT_WHITE, False),
              box("Court Line Middle", (cx0, cx1), (0, 0.01), (49.96, 50.04), PAINT_WHITE, False),
              box("Court Key", (12.0, 15.0), (0, 0.008), (48.2, 51.8), PAINT_YELLOW, False),
              box("Hoop Post", (15.2, 15.45), (0, 3.3), (49.88, 50.12), STEEL),
              box("Hoop Board", (14.75, 14.85), (2.75, 3.8), (49.1, 50.9), PAINT_WHITE, False),
              box("Hoop Arm", (14.85, 15.2), (3.2, 3.3), (49.95, 50.05), STEEL, False),
              box("Hoop Ring", (14.3, 14.75), (3.02, 3.06), (49.78, 50.22), DANGER, False)]
    # Pull-up bars in the west half.
    for i, x in enumerate((-13.5, -11.5)):
        parts.append(box(f"Pull-up Post {i}", (x - 0.06, x + 0.06), (0, 2.4), (51.94, 52.06), STEEL))
    parts.append(box("Pull-up Bar", (-13.5, -11.5), (2.3, 2.36), (51.97, 52.03), STEEL, False))
    # Floodlight masts in two corners.
    for i, (x, z) in enumerate(((-15.2, 63.2), (15.2, 37.2))):
        parts.append(cylinder(f"Mast {i}", (x, 3.5, z), 0.1, 7.0, "y", STEEL))
        parts.append(box(f"Mast {i} Lamp", (x - 0.4, x + 0.4), (6.8, 7.2), (z - 0.25, z + 0.25), HEADLIGHT, False))
    return group("Yard", parts)


def watchtower():
    """The tower over the yard's north-east corner, outside the wall: legs, cabin, roof."""
    x, z = 18.5, 66.0
    parts = []
    for i, (dx, dz) in enumerate(((-1.4, -1.4), (1.4, -1.4), (-1.4, 1.4), (1.4, 1.4))):
        parts.append(box(f"Leg {i}", (x + dx - 0.15, x + dx + 0.15), (0, 7.0), (z + dz - 0.15, z + dz + 0.15), CONCRETE,
                         False))
    parts += [box("Deck", (x - 1.8, x + 1.8), (7.0, 7.25), (z - 1.8, z + 1.8), CONCRETE, False),
              box("Cabin Low", (x - 1.6, x + 1.6), (7.25, 8.2), (z - 1.6, z + 1.6), WALL_HIGH, False),
              box("Cabin Glass", (x - 1.55, x + 1.55), (8.2, 9.3), (z - 1.55, z + 1.55), GLASS, False),
              box("Roof", (x - 2.0, x + 2.0), (9.3, 9.6), (z - 2.0, z + 2.0), CONCRETE, False),
              box("Searchlight", (x - 2.2, x - 1.6), (9.0, 9.3), (z - 2.0, z - 1.6), HEADLIGHT, False)]
    return group("Watchtower", parts)


def outside():
    """The ground, the fenced road out from the gate, and the prison's outer wall far around."""
    (rx0, rx1), (rz0, rz1) = ROAD_X, ROAD_Z
    parts = [box("Ground", (-220.0, 220.0), (-0.7, -0.35), (-220.0, 220.0), GROUND, False),
             box("Road", (rx0, rx1), (-0.3, 0), (YARD_Z[1] + 0.4, rz1), YARD),
             box("Road Line", (-0.06, 0.06), (0, 0.01), (rz0 + 1.0, rz1), PAINT_WHITE, False),
             barrier("Road West Fence", (rx0 - 0.2, rx0), (0, 3.0), (rz0, rz1)),
             barrier("Road East Fence", (rx1, rx1 + 0.2), (0, 3.0), (rz0, rz1)),
             box("Road End", (rx0 - 0.2, rx1 + 0.2), (0, 1.1), (rz1, rz1 + 0.6), CONCRETE),
             box("Road End Stripe", (rx0 - 0.21, rx1 + 0.21), (0.8, 1.0), (rz1 - 0.01, rz1 + 0.61), HAZARD, False)]
    for side, x in (("West", rx0 - 0.1), ("East", rx1 + 0.1)):
        for p in range(9):
            z = rz0 + (rz1 - rz0) * p / 8
            parts.append(box(f"Fence {side} Post {p}", (x - 0.05, x + 0.05), (0, 3.0), (z - 0.05, z + 0.05), STEEL,
                             False))
        parts.append(box(f"Fence {side} Rail", (x - 0.03, x + 0.03), (2.9, 3.0), (rz0, rz1), STEEL, False))
        wire = cylinder(f"Fence {side} Wire", (x, 3.3, (rz0 + rz1) / 2), 0.25, rz1 - rz0, "z", WIRE)
        wire["components"][0]["castShadows"] = False
        parts.append(wire)
    # The transport waiting at the road's end for the prisoners: a white bus with barred windows.
    bx, bz = (-1.6, 1.6), (72.5, 79.5)
    parts += [box("Bus Body", bx, (0.5, 3.0), bz, PAINT_WHITE),
              box("Bus Windows West", (bx[0] - 0.02, bx[0]), (1.7, 2.5), (bz[0] + 0.8, bz[1] - 0.4), GLASS, False),
              box("Bus Windows East", (bx[1], bx[1] + 0.02), (1.7, 2.5), (bz[0] + 0.8, bz[1] - 0.4), GLASS, False),
              box("Bus Windscreen", (bx[0] + 0.15, bx[1] - 0.15), (1.6, 2.6), (bz[0] - 0.02, bz[0]), GLASS, False),
              box("Bus Stripe", (bx[0] - 0.01, bx[1] + 0.01), (1.2, 1.4), (bz[0] - 0.01, bz[1] + 0.01), DANGER, False),
              box("Bus Bumper", (bx[0], bx[1]), (0.35, 0.6), (bz[0] - 0.12, bz[0]), FRAME, False),
              box("Bus Lamp West", (bx[0] + 0.2, bx[0] + 0.5), (0.8, 1.0), (bz[0] - 0.03, bz[0]), HEADLIGHT, False),
              box("Bus Lamp East", (bx[1] - 0.5, bx[1] - 0.2), (0.8, 1.0), (bz[0] - 0.03, bz[0]), HEADLIGHT, False)]
    for side, x in (("West", bx[0]), ("East", bx[1])):
        for k in range(6):
            wz = bz[0] + 0.9 + 1.05 * k
            parts.append(box(f"Bus Bar {side} {k}", (x - 0.04, x + 0.04), (1.7, 2.5), (wz - 0.03, wz + 0.03), BARS,
                             False))
        for k, wz in enumerate((bz[0] + 1.2, bz[1] - 1.2)):
            parts.append(cylinder(f"Bus Wheel {side} {k}", (x, 0.45, wz), 0.45, 0.3, "x", FRAME))
    # The outer wall, seen over the yard wall and past the road.
    for name, xs, zs in (("Outer Wall North", (-60, 60), (110, 111)), ("Outer Wall West", (-61, -60), (-40, 111)),
                         ("Outer Wall East", (60, 61), (-40, 111)), ("Outer Wall South", (-60, 60), (-41, -40))):
        parts.append(box(name, xs, (0, 7.0), zs, PRECAST, False))
    # Other blocks of the prison beyond the walls.
    for i, (xs, zs, height) in enumerate((((-45, -22), (10, 40), 10), ((22, 48), (-5, 30), 12), ((-50, -25), (70, 95), 9),
                                          ((25, 50), (75, 100), 11), ((-20, 20), (-35, -20), 8))):
        parts.append(box(f"Block {i}", xs, (0, height), zs, WALL_HIGH, False))
        parts.append(box(f"Block {i} Band", (xs[0] - 0.05, xs[1] + 0.05), (height - 2.0, height - 1.2),
                         (zs[0] - 0.05, zs[1] + 0.05), WALL_LOW, False))
    return group("Outside", parts)


# [SECTION] Doors: what moves or swaps

def door_zone(size):
    """The trigger volume round a door that opens it for the player (layer 10: shots pass)."""
    return {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": size}


def door_panel(width, height, yaw):
    """The generated door (tools/art/props, 1 m by 2.2 m) stretched to a leaf of width by height,
    turned by yaw about its foot; drawn only: the leaf's box collider stops the player."""
    return {"name": "Door Panel", "rotation": [0, yaw, 0], "scale": [r(width), r(height / 2.2), 1],
            "components": [{"type": "MeshRenderer", "model": "models/props/door_leaf.glb"}]}


def sliding(name, door_id, leaf_parts, leaf_at, open_at, zone, collider, position):
    """A DoorControl door: its leaf (child 0) slides between the open (child 1) and shut (child 2)
    markers while the player is in the zone."""
    leaf = {"id": door_id, "name": "Leaf", "position": [r(c) for c in leaf_at],
            "components": [dict({"type": "BoxCollider"}, **collider)], "children": leaf_parts}
    return {"name": name, "layer": 10, "position": list(position),
            "components": [{"type": "DoorControl"}, door_zone(zone)],
            "children": [leaf, {"name": "Open", "position": [r(c) for c in open_at]},
                         {"name": "Shut", "position": [r(c) for c in leaf_at]}]}


def gate():
    """The barred gate from the intake: its leaf slides west along the intake's side of the wall."""
    g1 = GATE_X[1]
    parts = bars_along_x("Gate", 0.0, (0, GATE_H), (-g1 + 0.05, g1 - 0.05), 0.2, False)
    parts.append(box("Gate Stile West", (-g1, -g1 + 0.08), (0, GATE_H), (-0.05, 0.05), STEEL, False, False))
    parts.append(box("Gate Stile East", (g1 - 0.08, g1), (0, GATE_H), (-0.05, 0.05), STEEL, False, False))
    parts.append(box("Gate Lock", (g1 - 0.3, g1 - 0.08), (1.0, 1.3), (-0.09, 0.09), HAZARD, False, False))
    return sliding("Gate", "gateLeaf", parts, (0, 0, -0.22), (-3.0, 0, -0.22), [4, 3, 8],
                   {"center": [0, GATE_H / 2, 0], "size": [3.0, GATE_H, 0.1]}, (0, 0, 0))


def yard_door():
    """The steel door to the yard, with a wired window: it slides east along the passage side."""
    h, g1 = YARD_DOOR_H, GATE_X[1]
    parts = [door_panel(2 * g1, h, 0)]
    return sliding("Yard Door", "yardDoorLeaf", parts, (0, 0, -0.25), (3.0, 0, -0.25), [4, 3, 8],
                   {"center": [0, h / 2, 0], "size": [3.0, h, 0.1]}, (0, 0, BLOCK_Z[1] + 0.15))


def post_door():
    """The guard post's door in its east wall: it slides north along the passage side."""
    d0, d1 = POST_DOOR_Z
    half = (d1 - d0) / 2
    parts = [door_panel(2 * half, 2.3, 90)]
    return sliding("Guard Post Door", "postDoorLeaf", parts, (0.25, 0, 0), (0.25, 0, d1 - d0 + 0.05),
                   [8, 3, 4], {"center": [0, 1.15, 0], "size": [0.1, 2.3, d1 - d0]},
                   (POST_X[1] + 0.1, 0, (d0 + d1) / 2))


def yard_gate():
    """The yard gate: its leaf always stands in the opening; its motor (a DoorControl that moves
    it for the player) is shown only when the way out is the objective."""
    g1 = YARD_GATE_X[1]
    z = YARD_Z[1] - 0.2
    parts = bars_along_x("Gate", 0.0, (1.2, 3.6), (-g1 + 0.05, g1 - 0.05), 0.15, False)
    parts += [box("Gate Plate", (-g1, g1), (0, 1.2), (-0.05, 0.05), STEEL, False, False),
              box("Gate Stripe", (-g1, g1), (0.9, 1.1), (-0.06, 0.06), HAZARD, False, False)]
    leaf = {"id": "yardGateLeaf", "name": "Yard Gate Leaf", "position": [0, 0, r(z)],
            "components": [{"type": "BoxCollider", "center": [0, 1.8, 0], "size": [2 * g1, 3.6, 0.12]}],
            "children": parts}
    motor = {"name": "Yard Gate Motor", "layer": 10, "active": False, "position": [0, 0, r(z)],
             "components": [{"type": "DoorControl", "Door": "#yardGateLeaf", "OpenPosition": "#yardGateOpen",
                             "ClosePosition": "#yardGateShut"}, door_zone([7, 3, 10])],
             "children": [{"id": "yardGateOpen", "name": "Open", "position": [r(-2 * g1 - 0.2), 0, r(z)]},
                          {"id": "yardGateShut", "name": "Shut", "position": [0, 0, r(z)]}]}
    return [leaf, motor]


def cell_doors(shut):
    """Every cell's door, shut (solid on the lower tier) or slid open past the fixed bars."""
    parts = []
    for s, side in ((-1, "West"), (1, "East")):
        x = s * (FRONT - 0.09)
        for i, z0 in enumerate(CELLS_Z):
            shift = 0.0 if shut else DOOR_SLIDE
            d0, d1 = z0 + DOOR[0] + shift, z0 + DOOR[1] + shift
            for tier, y in enumerate(((0, TIER - 0.3), (TIER, BLOCK_H - 0.3))):
                name = f"{side} {tier}.{i}"
                parts += bars_along_z(name, x, y, (d0 + 0.03, d1 - 0.03), 0.2)
                parts.append(box(f"{name} Lock", (x - 0.06, x + 0.06), (y[0] + 1.0, y[0] + 1.25), (d1 - 0.2, d1),
                                 HAZARD, False))
                if shut and tier == 0:
                    parts.append(barrier(f"{name} Block", (x - 0.05, x + 0.05), y, (d0, d1)))
    return parts


# [SECTION] Textures

def block_texture(path):
    """1.6 m square, 160 px a metre: painted concrete blocks 0.4 m x 0.2 m in running bond, the
    joints raked a little darker; white, tinted by the materials."""
    size = 256
    cloud, pits = fractal(101, 4), random.Random(102)
    pores = {(pits.randrange(size), pits.randrange(size)) for _ in range(900)}

    def pixel(x, y):
        u, v = x / size, y / size
        row = y // 32
        bx = (x + (32 if row % 2 else 0)) % 64
        by = y % 32
        base = 0.9 + 0.06 * (cloud(u, v) - 0.5)
        if (x, y) in pores:
            base -= 0.08
        if bx < 3 or by < 3:
            base *= 0.8
        elif bx < 5 or by < 5:
            base *= 0.93
        return (base, base, base * 0.98)

    write_png(path, size, size, pixel)


def floor_texture(path):
    """4 m square, 64 px a metre: sealed grey concrete, worn lighter where it is walked, saw cuts
    every 2 m."""
    size = 256
    cloud, wear, grit = fractal(111, 5), fractal(112, 3), random.Random(113)
    specks = {(grit.randrange(size), grit.randrange(size)): grit.uniform(-1, 1) for _ in range(2500)}

    def pixel(x, y):
        u, v = x / size, y / size
        base = 0.55 + 0.08 * (cloud(u, v) - 0.5) + 0.05 * max(0.0, wear(u, v) - 0.55)
        base += 0.04 * specks.get((x, y), 0.0)
        if x % 128 in (0, 1) or y % 128 in (0, 1):
            base *= 0.72
        return (base * 0.98, base, base * 1.02)

    write_png(path, size, size, pixel)


def yard_texture(path):
    """8 m square, 32 px a metre: old asphalt, sun-bleached, with tar-sealed cracks and patches."""
    size = 256
    grain, patch, stones = fractal(121, 5), fractal(122, 3), random.Random(123)
    chips = {(stones.randrange(size), stones.randrange(size)): stones.uniform(-1, 1) for _ in range(3000)}
    cracks = set()
    rng = random.Random(124)
    for _ in range(7):
        x, y, angle = rng.randrange(size), rng.randrange(size), rng.uniform(0, math.tau)
        for _ in range(rng.randrange(40, 120)):
            cracks.add((int(x) % size, int(y) % size))
            angle += rng.uniform(-0.5, 0.5)
            x, y = x + math.cos(angle), y + math.sin(angle)

    def pixel(x, y):
        u, v = x / size, y / size
        base = 0.34 + 0.07 * (grain(u, v) - 0.5) + 0.05 * chips.get((x, y), 0.0)
        if patch(u, v) > 0.64:
            base -= 0.035
        if (x, y) in cracks:
            base = 0.12
        return (base * 1.02, base, base * 0.97)

    write_png(path, size, size, pixel)


def wire_texture(path):
    """0.5 m square, 256 px a metre, see-through: the loops of a razor-wire coil crossing, with
    barbs."""
    size = 128

    def coverage(x, y):
        u, v = x / size, y / size
        best = 1.0
        for phase in (0.0, 0.5):
            # Two families of loops drawn as sine waves across the tile.
            d = abs(v - (0.5 + 0.42 * math.sin(math.tau * (u + phase))))
            best = min(best, d)
        barb = (x % 32 < 6) and abs(v - 0.5 - 0.42 * math.sin(math.tau * u)) < 0.06
        return best, barb

    def pixel(x, y):
        d, barb = coverage(x, y)
        a = 1.0 if d < 0.012 or barb else (0.5 if d < 0.02 else 0.0)
        shade = 0.78 + 0.15 * math.sin(x * 0.3)
        return (shade, shade, shade * 1.03, a)

    write_png(path, size, size, pixel, alpha=True)


# Capitals as 5 x 7 bitmaps (a row a string), for the painted signs.
GLYPHS = {
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    " ": ["00000"] * 7,
}


def sign_texture(path, text):
    """A stencilled plate: the text in cream capitals on block green, with a rule above and below."""
    width, height = 512, 128
    columns = len(text) * 6 - 1
    cell = min(9, (width - 24) // columns)
    left = (width - columns * cell) // 2
    top = (height - 7 * cell) // 2

    def lit(x, y):
        gx, gy = (x - left) // cell, (y - top) // cell
        if x < left or y < top or gy >= 7 or gx >= columns:
            return False
        letter, col = divmod(gx, 6)
        return col < 5 and GLYPHS[text[letter]][gy][col] == "1"

    grain = fractal(131, 3)

    def pixel(x, y):
        g = 0.92 + 0.12 * (grain(x / width, y / height) - 0.5)
        if lit(x, y) or 12 <= y < 16 or height - 16 <= y < height - 12:
            return (0.93 * g, 0.9 * g, 0.8 * g)
        return (0.16 * g, 0.3 * g, 0.24 * g)

    write_png(path, width, height, pixel)


# [SECTION] Sounds

def ambience():
    """12 s that loop: the ventilation's rumble, the lamps' mains hum, and now and then a door or
    a tray banging somewhere in the block, echoing off the walls."""
    n = RATE * 12
    rng = random.Random(141)
    out = [0.0] * n
    low = 0.0
    for i in range(n):
        low += 0.02 * (rng.uniform(-1, 1) - low)
        t = i / RATE
        out[i] = 1.6 * low + 0.035 * math.sin(math.tau * 100 * t) + 0.012 * math.sin(math.tau * 200 * t)
    # Clangs: a few inharmonic partials dying away, then two echoes; every sound wraps round the
    # loop's end, so the loop has no seam.
    for start, pitch, gain in ((0.7, 310.0, 0.22), (3.9, 245.0, 0.16), (6.2, 420.0, 0.12), (9.4, 280.0, 0.2)):
        partials = [(pitch * f, g) for f, g in ((1.0, 1.0), (2.76, 0.6), (5.4, 0.35), (8.9, 0.2))]
        for echo, (delay, level) in enumerate(((0.0, 1.0), (0.29, 0.35), (0.61, 0.15))):
            begin = int((start + delay) * RATE)
            for k in range(int(1.4 * RATE)):
                t = k / RATE
                env = math.exp(-t * (5.0 + 2.0 * echo))
                s = sum(g * math.sin(math.tau * f * t) for f, g in partials)
                out[(begin + k) % n] += gain * level * env * s / 2.2
    peak = max(abs(s) for s in out)
    write_wav(HERE / "sounds" / "ambience.wav", [0.55 * s / peak for s in out])


def alarm():
    """1.6 s that loop: the two-tone klaxon of an open block."""
    n = int(RATE * 1.6)
    out = []
    for i in range(n):
        t = i / RATE
        f = 660.0 if t < 0.8 else 520.0
        phase = (f * t) % 1.0
        s = (1.0 if phase < 0.5 else -1.0) * 0.5 + 0.5 * math.sin(math.tau * f * t)
        edge = min(1.0, (t % 0.8) / 0.02, (0.8 - t % 0.8) / 0.02)
        out.append(0.4 * s * edge)
    write_wav(HERE / "sounds" / "alarm.wav", out)


# [SECTION] Output

HEADER = """Generated by generate.py in this folder: change that and run it, not this file.
"""

if __name__ == "__main__":
    (HERE / "textures").mkdir(exist_ok=True)
    (HERE / "sounds").mkdir(exist_ok=True)
    block_texture(HERE / "textures" / "block.png")
    floor_texture(HERE / "textures" / "floor.png")
    yard_texture(HERE / "textures" / "yard.png")
    wire_texture(HERE / "textures" / "wire.png")
    sign_texture(HERE / "textures" / "sign.png", "CELL BLOCK C")
    ambience()
    alarm()
    write(HERE / "building.json",
          HEADER + "The cell block and its surroundings, static: every box is merged per material.",
          group("Building", [intake(), block_shell(), cells(), north_rooms(), day_room(), yard(), watchtower(),
                             outside()]))
    write(HERE / "doors.json",
          HEADER + "The doors: four that slide for the player (the yard gate's motor shown only for the way\n"
                   "out) and the cell doors, shut and open, swapped when the prisoners are freed.",
          group("Doors", [gate(), yard_door(), post_door()] + yard_gate() +
                [group("Cell Doors Shut", cell_doors(True)),
                 group("Cell Doors Open", cell_doors(False), active=False)]))
