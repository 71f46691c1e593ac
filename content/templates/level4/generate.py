#!/usr/bin/env python3
"""Writes the rooftop's generated parts beside this script:

    building.json   the static roof: the deck and its parapet, the stair head, the two machine
                    rooms, cover (air-conditioning units, crates, the water tank, the vent
                    stacks), the helipad, the antenna mast, lamp posts; every box merged per
                    material
    city.json       what lies far below and around: the tower's own facade, the streets, the
                    blocks of the city with their lit windows, and the night sky
    traffic.json    the cars on the two streets 80 m below, carried east by EnvMover
    doors.json      the three sliding doors: the stair head's and the two machine rooms'
    textures/       the roof membrane, the cladding, the city's facades and their windows, the sky
    sounds/         the wind over the roof with the city's hum

    python3 content/templates/level4/generate.py

Python's standard library only, with fixed seeds, so the same files come out every time.
Hand-written parts (light, check points, guards, pick-up posts, the helicopter, the bot's route)
are in level.json. Units are metres; +X east, +Y up, +Z north (from the stair head towards the
helipad). The numbers a later piece must meet are the constants below.
"""
import math
import pathlib
import random
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tools" / "levelgen"))
from scenegen import box, crates, cylinder, group, r, write  # noqa: E402
from texgen import RATE, fractal, write_png, write_wav  # noqa: E402

# [SECTION] The measures other pieces are built to
ROOF_X, ROOF_Z = (-22.0, 22.0), (-14.0, 60.0)   # the roof's outer edge; the deck's top is y 0
PARAPET_H, PARAPET_T = 1.1, 0.35                # the parapet all round, inside that edge
STAIR_X, STAIR_Z, STAIR_H = (-3.5, 3.5), (-13.5, -3.5), 3.4   # the stair head; the player starts in it
STAIR_DOOR_X = (-1.1, 1.1)                      # its doorway in the north wall, 2.3 m high
WEST_X, WEST_Z = (-20.0, -10.0), (6.0, 18.0)    # the west machine room (the lift motors)
WEST_DOOR_Z = (11.0, 13.2)                      # its doorway in the east wall (x -10)
EAST_X, EAST_Z = (10.0, 20.0), (22.0, 34.0)     # the east machine room (the plant)
EAST_DOOR_Z = (27.0, 29.2)                      # its doorway in the west wall (x 10)
ROOM_H, WALL_T, DOOR_H = 4.2, 0.3, 2.3
HELIPAD, HELIPAD_R = (-6.0, 50.0), 7.5          # the pad's centre (x, z) and radius
MAST = (15.0, 49.0)                             # the antenna mast's foot; 2.4 m square, 28 m high
MAST_H = 28.0
STREET_Y = -80.0                                # the streets far below
STREETS_Z = ((-48.0, -34.0), (74.0, 88.0))      # the two east-bound streets south and north
SKY_CENTRE, SKY_R = (0.0, 0.0, 23.0), 150.0     # the night sky's sphere about the roof

L = "templates/level4/materials/"
ROOF, CLADDING, COPING, TRIM = L + "roof.json", L + "cladding.json", L + "coping.json", L + "trim.json"
METAL, MACHINE, PAD, PAINT_WHITE = L + "metal.json", L + "machine.json", L + "pad.json", L + "paint_white.json"
PAINT_YELLOW, RED_LIGHT, LAMP, FACADE = (L + "paint_yellow.json", L + "red_light.json", L + "lamp.json",
                                          L + "facade.json")
TOWER, SKY, GROUND, CRATE = L + "tower.json", L + "sky.json", L + "ground.json", L + "crate.json"
GLASS, HAZARD = "materials/lobby/glass.json", "materials/machinery/hazard.json"
ASPHALT, PIPE = "materials/machinery/asphalt.json", "materials/machinery/pipe.json"
HEADLIGHT = "materials/machinery/headlight.json"
CAR_PAINTS = ["car_blue", "car_red", "car_white", "car_yellow", "car_black"]


# [SECTION] The deck, the parapet and the stair head

def deck():
    (x0, x1), (z0, z1), t = ROOF_X, ROOF_Z, PARAPET_T
    parts = [box("Deck", ROOF_X, (-0.6, 0), ROOF_Z, ROOF)]
    # The parapet: waist-high walls all round with a coping that overhangs a little.
    for name, x, z in (("South", (x0, x1), (z0, z0 + t)), ("North", (x0, x1), (z1 - t, z1)),
                       ("West", (x0, x0 + t), (z0 + t, z1 - t)), ("East", (x1 - t, x1), (z0 + t, z1 - t))):
        parts.append(box(f"Parapet {name}", x, (0, PARAPET_H - 0.08), z, CLADDING))
        cx = (x[0] - 0.04, x[1] + 0.04) if x[1] - x[0] < 1 else x
        cz = (z[0] - 0.04, z[1] + 0.04) if z[1] - z[0] < 1 else z
        parts.append(box(f"Coping {name}", cx, (PARAPET_H - 0.08, PARAPET_H), cz, COPING, False))
    # Rain gutters along the foot of the parapet, and conduits.
    parts.append(box("Gutter West", (x0 + t, x0 + t + 0.25), (0, 0.05), (z0 + t, z1 - t), METAL, False))
    parts.append(box("Gutter East", (x1 - t - 0.25, x1 - t), (0, 0.05), (z0 + t, z1 - t), METAL, False))
    parts.append(cylinder("Conduit West", (x0 + t + 0.15, 0.6, (z0 + z1) / 2), 0.07, z1 - z0 - 1, "z", PIPE))
    parts.append(cylinder("Conduit East", (x1 - t - 0.15, 0.45, (z0 + z1) / 2), 0.09, z1 - z0 - 1, "z", PIPE))
    # Walkway lines painted from the stair head to the machine rooms and the helipad.
    for name, x, z in (("Walk North", (-0.9, -0.75), (-4, 40)), ("Walk North 2", (0.75, 0.9), (-4, 40)),
                       ("Walk West", (-10, -0.9), (12.0, 12.15)), ("Walk East", (0.9, 10), (28.0, 28.15))):
        parts.append(box(f"Line {name}", x, (0, 0.012), z, PAINT_YELLOW, False))
    return group("Deck", parts)


def stair_head():
    (x0, x1), (z0, z1), h, w = STAIR_X, STAIR_Z, STAIR_H, 0.25
    d0, d1 = STAIR_DOOR_X
    parts = [
        box("Stair West", (x0, x0 + w), (0, h), (z0, z1), CLADDING),
        box("Stair East", (x1 - w, x1), (0, h), (z0, z1), CLADDING),
        box("Stair South", (x0 + w, x1 - w), (0, h), (z0, z0 + w), CLADDING),
        box("Stair North West", (x0 + w, d0), (0, h), (z1 - w, z1), CLADDING),
        box("Stair North East", (d1, x1 - w), (0, h), (z1 - w, z1), CLADDING),
        box("Stair Lintel", (d0, d1), (DOOR_H, h), (z1 - w, z1), CLADDING),
        box("Stair Roof", (x0 - 0.15, x1 + 0.15), (h, h + 0.25), (z0 - 0.15, z1 + 0.15), COPING),
        box("Stair Door Frame", (d0 - 0.12, d1 + 0.12), (DOOR_H, DOOR_H + 0.12), (z1 - 0.02, z1 + 0.04), HAZARD, False),
        # Inside: the top flight going down behind a rail, a fire hose reel, the lamp.
        box("Stair Well", (x0 + w, x1 - w), (0, 0.02), (z0 + w, z0 + 3.2), METAL, False),
        box("Stair Rail", (x0 + w, x1 - w), (1.0, 1.06), (z0 + 3.2, z0 + 3.26), PAINT_YELLOW),
        box("Stair Rail Post West", (x0 + w, x0 + w + 0.06), (0, 1.0), (z0 + 3.2, z0 + 3.26), METAL, False),
        box("Stair Rail Post East", (x1 - w - 0.06, x1 - w), (0, 1.0), (z0 + 3.2, z0 + 3.26), METAL, False),
        cylinder("Hose Reel", (x1 - w - 0.12, 1.4, z1 - 1.9), 0.3, 0.2, "x", RED_LIGHT),
        box("Hose Reel Bracket", (x1 - w - 0.04, x1 - w), (1.0, 1.8), (z1 - 2.0, z1 - 1.8), METAL, False),
        box("Stair Lamp", (-0.5, 0.5), (h - 0.05, h), (-9.3, -8.7), LAMP, False),
    ]
    return group("Stair Head", parts)


# [SECTION] The machine rooms

def room_shell(name, xs, zs, door_side, door_z):
    """Four clad walls and a roof; the doorway (DOOR_H high) in the west or east wall at door_z."""
    (x0, x1), (z0, z1), h, w = xs, zs, ROOM_H, WALL_T
    parts = [box(f"{name} South", (x0, x1), (0, h), (z0, z0 + w), CLADDING),
             box(f"{name} North", (x0, x1), (0, h), (z1 - w, z1), CLADDING),
             box(f"{name} Roof", (x0 - 0.2, x1 + 0.2), (h, h + 0.3), (z0 - 0.2, z1 + 0.2), COPING)]
    door_x = (x1 - w, x1) if door_side == "east" else (x0, x0 + w)
    other_x = (x0, x0 + w) if door_side == "east" else (x1 - w, x1)
    parts.append(box(f"{name} Back", other_x, (0, h), (z0 + w, z1 - w), CLADDING))
    parts.append(box(f"{name} Door Side South", door_x, (0, h), (z0 + w, door_z[0]), CLADDING))
    parts.append(box(f"{name} Door Side North", door_x, (0, h), (door_z[1], z1 - w), CLADDING))
    parts.append(box(f"{name} Lintel", door_x, (DOOR_H, h), door_z, CLADDING))
    face = door_x[1] if door_side == "east" else door_x[0]
    out = 1 if door_side == "east" else -1
    parts.append(box(f"{name} Door Frame", (min(face, face + out * 0.06), max(face, face + out * 0.06)),
                     (DOOR_H, DOOR_H + 0.12), (door_z[0] - 0.12, door_z[1] + 0.12), HAZARD, False))
    # A warning sign beside the door and the louvres high on the long walls.
    parts.append(box(f"{name} Sign", (min(face, face + out * 0.03), max(face, face + out * 0.03)),
                     (1.4, 1.9), (door_z[1] + 0.3, door_z[1] + 0.9), PAINT_YELLOW, False))
    for k in range(3):
        lz = z0 + 2.5 + k * (z1 - z0 - 5) / 2
        parts.append(box(f"{name} Louvre {k}", (min(face, face + out * 0.05), max(face, face + out * 0.05)),
                         (3.0, 3.7), (lz - 0.6, lz + 0.6), METAL, False))
    parts.append(box(f"{name} Floor", (x0 + w, x1 - w), (0, 0.015), (z0 + w, z1 - w), METAL, False))
    parts.append(box(f"{name} Lamp", ((x0 + x1) / 2 - 0.6, (x0 + x1) / 2 + 0.6), (h - 0.06, h),
                     ((z0 + z1) / 2 - 0.2, (z0 + z1) / 2 + 0.2), LAMP, False))
    return parts


def west_room():
    """The lift motor room: two winding machines on plinths, the control cabinets."""
    parts = room_shell("West Room", WEST_X, WEST_Z, "east", WEST_DOOR_Z)
    for k, z in enumerate((8.2, 15.8)):
        parts += [box(f"Motor Plinth {k}", (-18.6, -14.4), (0, 0.4), (z - 1.2, z + 1.2), COPING),
                  box(f"Motor {k}", (-18.2, -15.6), (0.4, 1.6), (z - 0.9, z + 0.9), MACHINE),
                  cylinder(f"Motor Drum {k}", (-14.9, 1.1, z), 0.7, 1.6, "z", METAL),
                  box(f"Motor Brake {k}", (-16.2, -15.6), (1.6, 2.0), (z - 0.4, z + 0.4), PAINT_YELLOW, False)]
    parts += [box("Cabinets", (-19.7, -19.1), (0, 2.1), (10.6, 13.6), MACHINE),
              box("Cabinet Lights", (-19.1, -19.08), (1.5, 1.7), (10.8, 13.4), RED_LIGHT, False)]
    return group("West Machine Room", parts)


def east_room():
    """The plant room: two air handlers, a fan, the pipe runs."""
    parts = room_shell("East Room", EAST_X, EAST_Z, "west", EAST_DOOR_Z)
    parts += [box("Air Handler South", (14.0, 19.4), (0, 2.2), (22.6, 25.0), MACHINE),
              box("Air Handler North", (14.0, 19.4), (0, 2.2), (31.0, 33.4), MACHINE),
              box("Handler Band South", (13.98, 19.4), (1.0, 1.15), (22.6, 25.0), PAINT_YELLOW, False),
              box("Handler Band North", (13.98, 19.4), (1.0, 1.15), (31.0, 33.4), PAINT_YELLOW, False),
              cylinder("Pipe Run", (17.0, 3.3, 28.0), 0.22, 11.0, "z", PIPE),
              cylinder("Pipe Run 2", (18.3, 3.0, 28.0), 0.15, 11.0, "z", PIPE),
              box("Pump", (18.0, 19.5), (0, 1.1), (27.2, 28.8), METAL)]
    return group("East Machine Room", parts)


# [SECTION] Cover, the helipad and the mast

def ac_unit(name, x, z, h=1.2):
    """A roof-top air-conditioning unit: the cabinet, its fan grille and its legs' rail."""
    return [box(name, x, (0.1, h), z, MACHINE),
            box(f"{name} Base", (x[0] - 0.05, x[1] + 0.05), (0, 0.1), (z[0] - 0.05, z[1] + 0.05), METAL),
            cylinder(f"{name} Fan", ((x[0] + x[1]) / 2, h + 0.02, (z[0] + z[1]) / 2), min(x[1] - x[0], z[1] - z[0]) * 0.38,
                     0.04, "y", METAL)]


def cover():
    parts = []
    parts += ac_unit("AC South West", (-9.5, -7.0), (-0.5, 1.2))
    parts += ac_unit("AC South East", (4.0, 6.6), (2.0, 3.7))
    parts += ac_unit("AC North", (2.0, 5.0), (31.0, 32.6))
    parts += ac_unit("AC Mast", (16.0, 20.0), (38.0, 41.0), 1.6)
    parts += [crates("Crates South", (-3.4, -1.2), (0, 1.1), (10.0, 11.4)),
              crates("Crate Top", (-3.0, -2.0), (1.1, 1.7), (10.2, 11.2)),
              crates("Crates Middle", (2.0, 3.4), (0, 1.1), (16.0, 17.4)),
              box("Vent Stack", (8.4, 9.6), (0, 1.8), (9.4, 10.6), METAL),
              cylinder("Vent Cowl", (9.0, 2.0, 10.0), 0.75, 0.4, "y", METAL),
              box("Tank Plinth", (-6.5, -2.5), (0, 0.6), (24.0, 28.0), COPING),
              cylinder("Water Tank", (-4.5, 2.6, 26.0), 1.8, 4.0, "y", METAL),
              box("Tank Band", (-6.35, -2.65), (3.8, 3.9), (24.15, 27.85), PAINT_YELLOW, False),
              box("Skylight Curb", (-14.0, -10.5), (0, 0.7), (28.0, 31.0), COPING),
              box("Skylight Glass", (-13.85, -10.65), (0.7, 0.95), (28.15, 30.85), GLASS, False),
              box("Sandbags West", (-10.5, -6.0), (0, 1.0), (39.6, 40.3), CRATE),
              box("Sandbags East", (-1.5, 1.5), (0, 1.0), (37.0, 37.7), CRATE)]
    # The tank's solid part: its plinth is the cover, the drum above is seen only; one unseen box
    # keeps everyone out of it.
    parts.append({"name": "Tank Block", "position": [-4.5, 2.3, 26.0], "scale": [3.6, 4.6, 3.6],
                  "components": [{"type": "BoxCollider"}]})
    return group("Cover", parts)


def helipad():
    (cx, cz), rad = HELIPAD, HELIPAD_R
    parts = [cylinder("Pad Ring", (cx, 0.01, cz), rad, 0.02, "y", PAINT_YELLOW),
             cylinder("Pad", (cx, 0.03, cz), rad - 0.45, 0.02, "y", PAD),
             box("H West", (cx - 2.0, cx - 1.3), (0.04, 0.05), (cz - 2.6, cz + 2.6), PAINT_WHITE, False),
             box("H East", (cx + 1.3, cx + 2.0), (0.04, 0.05), (cz - 2.6, cz + 2.6), PAINT_WHITE, False),
             box("H Bar", (cx - 1.3, cx + 1.3), (0.04, 0.05), (cz - 0.35, cz + 0.35), PAINT_WHITE, False)]
    for k in range(12):
        a = math.tau * k / 12
        parts.append(box(f"Pad Light {k}", (cx + rad * math.cos(a) - 0.12, cx + rad * math.cos(a) + 0.12), (0, 0.12),
                         (cz + rad * math.sin(a) - 0.12, cz + rad * math.sin(a) + 0.12), LAMP, False))
    # The windsock on the north parapet.
    parts += [box("Windsock Pole", (-15.05, -14.95), (1.1, 5.0), (59.7, 59.8), METAL, False),
              box("Windsock", (-15.0, -13.4), (4.5, 4.9), (59.55, 59.95), RED_LIGHT, False)]
    return group("Helipad", parts)


def mast():
    """A lattice mast: four legs, a brace every 3.5 m, the dishes and the whips on top."""
    mx, mz = MAST
    half = 1.2
    parts = [box("Mast Footing", (mx - 1.8, mx + 1.8), (0, 0.3), (mz - 1.8, mz + 1.8), COPING)]
    for k, (sx, sz) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        parts.append(cylinder(f"Mast Leg {k}", (mx + sx * half, MAST_H / 2, mz + sz * half), 0.09, MAST_H, "y",
                              PAINT_WHITE if k % 2 else RED_LIGHT))
    for i in range(1, int(MAST_H / 3.5) + 1):
        y = 3.5 * i
        mat = RED_LIGHT if i % 2 else PAINT_WHITE
        parts += [box(f"Brace {i} S", (mx - half, mx + half), (y - 0.05, y + 0.05), (mz - half - 0.05, mz - half + 0.05), mat, False),
                  box(f"Brace {i} N", (mx - half, mx + half), (y - 0.05, y + 0.05), (mz + half - 0.05, mz + half + 0.05), mat, False),
                  box(f"Brace {i} W", (mx - half - 0.05, mx - half + 0.05), (y - 0.05, y + 0.05), (mz - half, mz + half), mat, False),
                  box(f"Brace {i} E", (mx + half - 0.05, mx + half + 0.05), (y - 0.05, y + 0.05), (mz - half, mz + half), mat, False)]
    parts += [cylinder("Dish South", (mx, 14.0, mz - half - 0.5), 0.9, 0.3, "z", PAINT_WHITE),
              cylinder("Dish West", (mx - half - 0.5, 19.0, mz), 0.7, 0.3, "x", PAINT_WHITE),
              cylinder("Whip", (mx, MAST_H + 3.0, mz), 0.05, 6.0, "y", METAL),
              box("Mast Collider", (mx - half - 0.1, mx + half + 0.1), (0, 3.0), (mz - half - 0.1, mz + half + 0.1), METAL)]
    # The uplink cabinet at the mast's foot: where the key is brought.
    parts += [box("Uplink Cabinet", (12.2, 13.4), (0, 1.6), (44.4, 46.0), MACHINE),
              box("Uplink Screen", (12.18, 12.2), (1.0, 1.4), (44.7, 45.7), LAMP, False)]
    # Smaller antennas and a dish on the machine rooms' roofs.
    parts += [cylinder("Antenna West", (-12.0, ROOM_H + 2.8, 8.0), 0.05, 5.0, "y", METAL),
              cylinder("Antenna East", (18.5, ROOM_H + 2.3, 23.5), 0.05, 4.0, "y", METAL),
              cylinder("Dish Roof", (-17.0, ROOM_H + 1.0, 16.0), 0.8, 0.25, "x", PAINT_WHITE)]
    return group("Mast", parts)


def posts():
    """The two pick-up posts' sandbags and ammunition boxes by the helipad (their guards come with
    the last objective)."""
    parts = []
    for name, (x0, x1), z, crates in (("North", (-0.5, 4.5), 52.6, (4.8, 53.8)),
                                      ("East", (7.5, 12.5), 51.2, (12.6, 52.4))):
        parts += [box(f"Post {name} Sandbags", (x0, x1), (0, 1.0), (z, z + 0.7), CRATE),
                  box(f"Post {name} Sandbags Top", (x0 + 0.1, x1 - 0.1), (1.0, 1.15), (z + 0.05, z + 0.65), CRATE,
                      False),
                  box(f"Post {name} Ammo", (crates[0], crates[0] + 1.2), (0, 0.6), (crates[1], crates[1] + 0.8),
                      MACHINE),
                  box(f"Post {name} Ammo Band", (crates[0] - 0.01, crates[0] + 1.21), (0.4, 0.48),
                      (crates[1] - 0.01, crates[1] + 0.81), PAINT_YELLOW, False)]
    return group("Posts", parts)


def lamp_posts():
    parts = []
    for k, (x, z) in enumerate(((-5.0, 6.0), (7.5, 13.5), (-12.5, 22.5), (7.5, 37.5), (-14.0, 44.0), (8.5, 48.0))):
        parts += [box(f"Lamp Post {k}", (x - 0.06, x + 0.06), (0, 3.8), (z - 0.06, z + 0.06), METAL, False),
                  box(f"Lamp Post {k} Head", (x - 0.25, x + 0.25), (3.8, 3.95), (z - 0.12, z + 0.12), LAMP, False),
                  box(f"Lamp Post {k} Foot", (x - 0.15, x + 0.15), (0, 0.2), (z - 0.15, z + 0.15), METAL)]
    return group("Lamp Posts", parts)


# [SECTION] The city far below and the sky

def city():
    rng = random.Random(41)
    (x0, x1), (z0, z1) = ROOF_X, ROOF_Z
    parts = [box("Tower Facade", (x0 + 0.05, x1 - 0.05), (STREET_Y, -0.6), (z0 + 0.05, z1 - 0.05), TOWER, False),
             box("Ground", (-150, 150), (STREET_Y - 1, STREET_Y), (-130, 175), GROUND, False)]
    for k, (a, b) in enumerate(STREETS_Z):
        parts.append(box(f"Street {k}", (-150, 150), (STREET_Y, STREET_Y + 0.05), (a, b), ASPHALT, False))
    for k, x in enumerate((-45.0, 45.0)):
        parts.append(box(f"Cross Street {k}", (x - 7, x + 7), (STREET_Y + 0.01, STREET_Y + 0.06), (-130, 175), ASPHALT,
                         False))
    # Blocks on a 30 m grid between the streets, lower near the tower so the roof looks down on
    # them, a few taller ones far off for a skyline.
    count = 0
    for gx in range(-5, 6):
        for gz in range(-4, 7):
            cx, cz = gx * 30.0, gz * 30.0 + 8
            if abs(cx) < 40 and -30 < cz < 80:
                continue  # the tower's own block
            if any(a - 9 < cz < b + 9 for a, b in STREETS_Z) or abs(abs(cx) - 45) < 12:
                continue
            dist = math.hypot(cx, cz - SKY_CENTRE[2])
            if dist > 128:
                continue
            top = STREET_Y + rng.uniform(20, 60) + (rng.uniform(40, 110) if dist > 85 and rng.random() < 0.45 else 0)
            w, d = rng.uniform(14, 22), rng.uniform(14, 22)
            parts.append(box(f"Block {count}", (cx - w / 2, cx + w / 2), (STREET_Y, top), (cz - d / 2, cz + d / 2), FACADE,
                             False))
            parts.append(box(f"Block {count} Roof", (cx - w / 2 + 0.3, cx + w / 2 - 0.3), (top, top + 0.6),
                             (cz - d / 2 + 0.3, cz + d / 2 - 0.3), COPING, False))
            if rng.random() < 0.4:
                parts.append(box(f"Block {count} Beacon", (cx - 0.3, cx + 0.3), (top + 0.6, top + 1.2), (cz - 0.3, cz + 0.3),
                                 RED_LIGHT, False))
            count += 1
    sky = {"name": "Sky", "position": [r(c) for c in SKY_CENTRE], "scale": [2 * SKY_R, 2 * SKY_R, 2 * SKY_R],
           "components": [{"type": "MeshRenderer", "mesh": "sphere", "materials": [SKY], "castShadows": False}]}
    return group("City", parts + [sky])


def traffic():
    """Two one-way streets, both east (EnvMover wraps only eastward), two lanes each; a car is
    three boxes (body, cabin, headlights): each moving piece is a draw of its own."""
    rng = random.Random(43)
    cars = []
    for street, (a, b) in enumerate(STREETS_Z):
        for lane, z in enumerate((a + 4.0, b - 4.0)):
            for i in range(9):
                x = -1000 + 222.0 * i + rng.uniform(0, 120)
                if i == 0:
                    x = rng.uniform(-120, 60)  # one in view from the start
                cars.append((f"Car {street}.{lane}.{i}", x, z, rng.uniform(9, 15), rng.choice(CAR_PAINTS)))
    out = []
    for name, x, z, speed, paint in cars:
        out.append({"name": name, "position": [r(x), STREET_Y, r(z)],
                    "components": [{"type": "EnvMover", "Speed": r(speed)}],
                    "children": [box("Body", (-2.2, 2.2), (0.3, 1.0), (-0.9, 0.9), f"materials/machinery/{paint}.json",
                                     False, False),
                                 box("Cabin", (-1.2, 0.9), (1.0, 1.5), (-0.8, 0.8), "materials/machinery/car_glass.json",
                                     False, False),
                                 box("Lights Front", (2.2, 2.25), (0.55, 0.75), (-0.8, 0.8), HEADLIGHT, False, False)]})
    return group("Street Traffic", out)


# [SECTION] Doors

def door_zone(size):
    return {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": size}


def sliding(name, leaf_parts, leaf_at, open_at, zone, collider, position):
    """A DoorControl door: its leaf (child 0) slides between the open (child 1) and shut (child 2)
    markers while the player is in the zone."""
    leaf = {"name": "Leaf", "position": [r(c) for c in leaf_at],
            "components": [dict({"type": "BoxCollider"}, **collider)], "children": leaf_parts}
    return {"name": name, "layer": 10, "position": [r(c) for c in position],
            "components": [{"type": "DoorControl"}, door_zone(zone)],
            "children": [leaf, {"name": "Open", "position": [r(c) for c in open_at]},
                         {"name": "Shut", "position": [r(c) for c in leaf_at]},
                         {"name": "Status Light", "position": [0, DOOR_H + 0.3, 0], "scale": [0.16, 0.16, 0.16],
                          "components": [{"type": "MeshRenderer", "mesh": "sphere", "materials": [LAMP],
                                          "castShadows": False}]}]}


def door_plate(width, along):
    """A steel door leaf `width` wide in the plane across `along` ('x' or 'z'), with its window and
    kick plate."""
    half = width / 2

    def span(a, b, t):
        return ((a, b), (-t, t)) if along == "x" else ((-t, t), (a, b))

    parts = []
    for pname, (a, b), y, t, mat in (("Plate", (-half, half), (0, DOOR_H), 0.04, METAL),
                                     ("Window", (-0.3, 0.3), (1.35, 1.95), 0.05, GLASS),
                                     ("Kick Plate", (-half, half), (0, 0.25), 0.05, HAZARD)):
        x, z = span(a, b, t)
        parts.append(box(f"Door {pname}", x, y, z, mat, False, False))
    return parts


def doors():
    w = STAIR_DOOR_X[1] - STAIR_DOOR_X[0]
    stair = sliding("Stair Door", door_plate(w, "x"), (0, 0, 0.15), (w + 0.1, 0, 0.15), [4, 3, 6],
                    {"center": [0, DOOR_H / 2, 0], "size": [w, DOOR_H, 0.1]}, (0, 0, STAIR_Z[1]))
    wd = WEST_DOOR_Z[1] - WEST_DOOR_Z[0]
    west = sliding("West Room Door", door_plate(wd, "z"), (0.2, 0, 0), (0.2, 0, -(wd + 0.1)), [7, 3, 4],
                   {"center": [0, DOOR_H / 2, 0], "size": [0.1, DOOR_H, wd]},
                   (WEST_X[1], 0, sum(WEST_DOOR_Z) / 2))
    ed = EAST_DOOR_Z[1] - EAST_DOOR_Z[0]
    east = sliding("East Room Door", door_plate(ed, "z"), (-0.2, 0, 0), (-0.2, 0, -(ed + 0.1)), [7, 3, 4],
                   {"center": [0, DOOR_H / 2, 0], "size": [0.1, DOOR_H, ed]},
                   (EAST_X[0], 0, sum(EAST_DOOR_Z) / 2))
    return group("Doors", [stair, west, east])


# [SECTION] Textures

def roof_texture(path):
    """4 m square, 64 px a metre: a grey bitumen membrane in 1 m strips with lapped seams, stained
    and scattered with grit."""
    size = 256
    cloud, stain, grit = fractal(401, 5), fractal(402, 3), random.Random(403)
    specks = {(grit.randrange(size), grit.randrange(size)): grit.uniform(-1, 1) for _ in range(4000)}

    def pixel(x, y):
        u, v = x / size, y / size
        base = 0.42 + 0.08 * (cloud(u, v) - 0.5) - 0.06 * max(0.0, stain(u, v) - 0.55)
        base += 0.06 * specks.get((x, y), 0.0)
        if y % 64 in (0, 1, 2):
            base *= 0.78
        elif y % 64 == 3:
            base *= 1.08
        return (base * 0.97, base, base * 0.98)

    write_png(path, size, size, pixel)


def cladding_texture(path):
    """2 m square, 128 px a metre: ribbed metal cladding, vertical ribs every 0.25 m, streaked."""
    size = 256
    streak = fractal(411, 4)

    def pixel(x, y):
        u, v = x / size, y / size
        rib = x % 32
        shade = 0.78 if rib < 4 else (0.92 if rib < 8 else 1.0)
        base = shade * (0.86 + 0.1 * (streak(u * 4 % 1, v * 0.25) - 0.5))
        return (base, base, base)

    write_png(path, size, size, pixel)


def facade_textures(albedo, lights):
    """16 m by 12.8 m of a city block: four storeys of four windows, 256 px square; the albedo is
    dark concrete with dark glass, the lights map has a warm or cool glow in about a third of the
    windows and black elsewhere."""
    size = 256
    rng = random.Random(421)
    lit = {}
    for wy in range(4):
        for wx in range(4):
            if rng.random() < 0.38:
                lit[(wx, wy)] = rng.choice(((1.0, 0.82, 0.5), (1.0, 0.9, 0.7), (0.7, 0.85, 1.0)))
    grain = fractal(422, 3)

    def window(x, y):
        cx, cy = x % 64, y % 64
        return (6 <= cx < 58 and 10 <= cy < 50), (x // 64, y // 64)

    def albedo_pixel(x, y):
        inside, _ = window(x, y)
        g = 0.9 + 0.2 * (grain(x / size, y / size) - 0.5)
        if inside:
            return (0.10 * g, 0.12 * g, 0.16 * g)
        return (0.34 * g, 0.33 * g, 0.32 * g)

    def lights_pixel(x, y):
        inside, cell = window(x, y)
        if inside and cell in lit:
            c = lit[cell]
            blind = 0.8 if (y % 64) < 22 else 1.0  # a blind half down
            return tuple(v * blind for v in c)
        return (0.0, 0.0, 0.0)

    write_png(albedo, size, size, albedo_pixel)
    write_png(lights, size, size, lights_pixel)


def tower_texture(path):
    """The tower's own facade below the roof: 8 m by 6.4 m, a band of glass per storey, few lights
    (offices at night); both albedo and glow in one picture, for the emission map."""
    size = 128
    rng = random.Random(431)
    lit = {(x, y) for x in range(4) for y in range(2) if rng.random() < 0.25}

    def pixel(x, y):
        cx, cy = x % 32, y % 64
        if cy < 44 and 2 <= cx:
            if (x // 32, y // 64) in lit:
                return (0.9, 0.85, 0.65)
            return (0.06, 0.09, 0.14)
        return (0.2, 0.2, 0.21)

    write_png(path, size, size, pixel)


def sky_texture(path):
    """The sky sphere's picture, 1024 by 512 (longitude by latitude, the top row the zenith): deep
    navy overhead, a warm haze of city light at the horizon, dark below it, and faint stars (a
    texel each: magnified, a bright one would read as a blob)."""
    width, height = 1024, 512
    rng = random.Random(441)
    stars = {}
    for _ in range(900):
        x, y = rng.randrange(width), rng.randrange(int(height * 0.485))
        stars[(x, y)] = rng.uniform(0.12, 0.45)
    haze = fractal(442, 3)

    def pixel(x, y):
        lat = y / (height - 1)  # 0 zenith, 0.5 horizon, 1 nadir
        if lat < 0.5:
            t = (lat / 0.5) ** 10
            top, horizon = (0.015, 0.025, 0.08), (0.2, 0.13, 0.2)
            c = [a + (b - a) * t for a, b in zip(top, horizon)]
            c = [v * (0.9 + 0.2 * haze(x / width, lat)) for v in c]
            s = stars.get((x, y), 0.0) * (1 - t) ** 0.5
            c = [v + s * 0.9 for v in c]
        else:
            t = min(1.0, (lat - 0.5) / 0.08)
            c = [a + (b - a) * t for a, b in zip((0.2, 0.13, 0.2), (0.05, 0.05, 0.08))]
        return tuple(c)

    write_png(path, width, height, pixel)


# [SECTION] Sounds

def wind():
    """16 s that loop: gusting wind over the parapet, the city's low roar from below and, twice, a
    far siren. Every sound wraps round the loop's end, so the loop has no seam."""
    n = RATE * 16
    rng = random.Random(451)
    out = [0.0] * n
    low, band, prev = 0.0, 0.0, 0.0
    for i in range(n):
        t = i / RATE
        white = rng.uniform(-1, 1)
        low += 0.01 * (white - low)
        band += 0.08 * (white - band)
        hp = band - prev
        prev = band
        gust = 0.55 + 0.45 * math.sin(math.tau * t / 16 * 3 + 1.3) * math.sin(math.tau * t / 16 * 5)
        out[i] = 2.2 * low + 0.9 * gust * hp * 3
    for start in (3.0, 10.5):
        for k in range(int(3.5 * RATE)):
            t = k / RATE
            env = math.sin(math.pi * t / 3.5) ** 2
            f = 700 + 180 * math.sin(math.tau * 0.8 * t)
            out[(int(start * RATE) + k) % n] += 0.04 * env * math.sin(math.tau * f * t)
    peak = max(abs(s) for s in out)
    write_wav(HERE / "sounds" / "wind.wav", [0.6 * s / peak for s in out])


# [SECTION] Output

HEADER = """Generated by generate.py in this folder: change that and run it, not this file.
"""

if __name__ == "__main__":
    (HERE / "textures").mkdir(exist_ok=True)
    (HERE / "sounds").mkdir(exist_ok=True)
    roof_texture(HERE / "textures" / "roof.png")
    cladding_texture(HERE / "textures" / "cladding.png")
    facade_textures(HERE / "textures" / "facade.png", HERE / "textures" / "facade_lights.png")
    tower_texture(HERE / "textures" / "tower.png")
    sky_texture(HERE / "textures" / "sky.png")
    wind()
    write(HERE / "building.json",
          HEADER + "The roof, static: every box is merged per material.",
          group("Building", [deck(), stair_head(), west_room(), east_room(), cover(), helipad(), mast(), posts(), lamp_posts()]))
    write(HERE / "city.json", HEADER + "The city far below the roof and the night sky, seen only.", city())
    write(HERE / "traffic.json", HEADER + "The two streets' cars far below, carried east by EnvMover.", traffic())
    write(HERE / "doors.json", HEADER + "The three sliding doors: the stair head's and the machine rooms'.", doors())
