#!/usr/bin/env python3
"""Writes the parking deck's generated parts beside this script:

    building.json      the static car park: ground floor and upper deck, the ramp between them,
                       pillars, spandrels, parapets, the stair tower and the site office shells,
                       bay lines, parked cars, lamps; the forecourt, the street and the blocks
    traffic.json       the one-way street's two lanes of cars (copies of traffic_car.json)
    car.json           a parked car that can be shot to pieces (tag "car1")
    traffic_car.json   a car of the street: it drives east and breaks apart at the roadblock
    broken_car.json    what is left of a traffic car: parts that fly apart

    python3 content/templates/level1/generate.py

Hand-written parts (light, sound, doors, the armoured vehicle, the turret, barrels, check
points, enemies' posts, the destruction handlers and the bot's route) are in level.json, which
copies building.json and traffic.json. Units are metres; +X east, +Y up, +Z north (into the car
park from the street). The numbers a later piece must meet are the constants below.
"""
import json
import math
import pathlib
import random
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tools" / "levelgen"))
from scenegen import box, crates, cylinder, dump, group, r, write  # noqa: E402

# [SECTION] The measures other pieces are built to
STOREY = 3.2                      # ground floor to upper deck
SLAB = 0.3                        # the upper deck's slab: its underside is at 2.9
PARK_X = (-24.0, 24.0)            # inner faces of the outer walls
PARK_Z = (0.0, 40.0)              # the street front and the back wall
ENTRANCE_X = (-4.0, 4.0)          # the vehicle entrance in the street front, full height
RAMP_X = (16.0, 24.0)             # the ramp's channel, from its west wall to the east wall
RAMP_Z = (8.0, 28.0)              # the ramp rises 3.2 m from z 8 (ground) to z 28 (upper deck)
PILLARS_X = (-16.0, -8.0, 0.0, 8.0)
PILLARS_Z = (10.0, 20.0, 30.0)
TOWER_X, TOWER_Z = (17.0, 24.0), (33.0, 40.0)      # the stair tower on the upper deck
TOWER_DOOR_X = (19.9, 21.1)                          # its doorway in the south wall, 2.2 m high
OFFICE_X, OFFICE_Z = (-23.5, -15.5), (32.0, 39.5)  # the site office on the upper deck
OFFICE_DOOR_X = (-20.1, -18.9)                       # its doorway in the south wall, 2.2 m high
OFFICE_HEIGHT = 2.7
FORECOURT_Z = (-10.0, 0.0)
RAILING_Z = -12.0                 # the fence that keeps the player off the street
STREET_Z = (-26.0, -18.0)         # lanes at z -24 (far) and -20 (near)
ROADBLOCK_X = 30.0                # where the near lane is blocked
WRAP = 1000.0                     # EnvMover's stretch: x -1000 to 1000

L1 = "templates/level1/materials/"
MM = "materials/machinery/"
DECK, WALL, CEILING, LINE, YELLOW = (L1 + "deck.json", L1 + "wall.json", L1 + "ceiling.json", L1 + "line.json",
                                     L1 + "paint_yellow.json")
OFFICE = L1 + "office.json"
ASPHALT, HAZARD, BLOCK, BLOCK_DARK, WINDOWS, GROUND = (MM + "asphalt.json", L1 + "hazard.json", MM + "block.json",
                                                       MM + "block_dark.json", MM + "window_band.json",
                                                       MM + "ground.json")
CAR_GLASS, CAR_BLACK, HEADLIGHT, TAILLIGHT = (MM + "car_glass.json", MM + "car_black.json", MM + "headlight.json",
                                              MM + "taillight.json")
FRAME, GLASS, STEEL, SCREEN, PANEL, PAVING = ("materials/lobby/frame.json", "materials/lobby/glass.json",
                                              "materials/lobby/steel.json", "materials/lobby/screen.json",
                                              "materials/lobby/light_panel.json", "materials/lobby/plaza.json")
AMBER, CONCRETE = "materials/amber.json", "materials/concrete.json"
PAINTS = ["car_red", "car_blue", "car_white", "car_yellow", "car_white", "car_blue", "car_red"]


def unseen(obj):
    """A box of box() kept solid but not drawn (shots still hit it)."""
    obj["components"] = [c for c in obj["components"] if c["type"] != "MeshRenderer"]
    return obj


def barrier(name, x, y, z):
    """An unseen solid box spanning the ranges x, y, z, on layer 10: it stops bodies, while shots
    and the aim (which never look at layer 10) pass where the eye sees through."""
    return {"name": name, "layer": 10, "position": [r((x[0] + x[1]) / 2), r((y[0] + y[1]) / 2), r((z[0] + z[1]) / 2)],
            "scale": [r(x[1] - x[0]), r(y[1] - y[0]), r(z[1] - z[0])], "components": [{"type": "BoxCollider"}]}


# [SECTION] Cars: one body, parked, driving and broken

def car_parts(paint, static):
    """A car 4.3 m long along its own +X (the front), 1.8 m wide, its floor at 0: the generated
    model (tools/art/props), its body and roof in the paint. The renderer draws the model's far
    detail beyond 15 m (dozens of cars are in view at once) and instances every copy, parked
    (`static`) or driving."""
    renderer = {"type": "SkinnedMeshRenderer", "model": "models/props/car.glb", "materials": [paint],
                "lodDistance": 15}
    return [{"name": "Body", "components": [renderer]}]


def parked_car(name, x, z, yaw, paint):
    """A static parked car (merged with the building): its parts under a posed root, one box
    collider for all of it."""
    return {"name": name, "position": [r(x), 0, r(z)], "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "center": [0, 0.75, 0], "size": [4.5, 1.5, 1.85]}],
            "children": car_parts(MM + paint + ".json", True)}


def car_template():
    return {"name": "Parked Car", "tag": "car1",
            "components": [
                {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [4.5, 1.5, 1.85]},
                {"type": "DamageManager", "HitSound": ["sounds/hit_metal.wav"]},
                {"type": "HitDamageRelay"}],
            "children": car_parts(MM + "car_red.json", False)}


def traffic_car_template():
    return {"name": "Traffic Car", "tag": "TrafficCar",
            "components": [
                {"type": "Rigidbody", "isKinematic": True},
                {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [4.4, 1.5, 1.8]},
                {"type": "EnvMover", "Speed": 11}],
            "children": car_parts(MM + "car_blue.json", False)}


def broken_car_template():
    """The body in pieces, each with a collider of its own, so that each can fly."""
    paint = L1 + "armour.json"  # scorched
    pieces = [
        ("Body", (-2.15, 2.15), (0.3, 0.94), (-0.9, 0.9), paint),
        ("Roof", (-1.23, 0.63), (1.4, 1.48), (-0.83, 0.83), MM + "car_black.json"),
        ("Door Left", (-0.9, 0.9), (0.4, 1.2), (0.9, 1.0), paint),
        ("Door Right", (-0.9, 0.9), (0.4, 1.2), (-1.0, -0.9), paint),
        ("Bonnet", (1.0, 2.1), (0.94, 1.0), (-0.85, 0.85), paint),
        ("Bumper", (2.13, 2.25), (0.33, 0.57), (-0.88, 0.88), CAR_BLACK),
    ]
    children = []
    for name, x, y, z, material in pieces:
        part = box(name, x, y, z, material, collider=True, static=False)
        children.append(part)
    for name, x, zc in (("Wheel FL", 1.35, 0.8), ("Wheel RR", -1.35, -0.8)):
        children.append(box(name, (x - 0.3, x + 0.3), (0.04, 0.64), (zc - 0.13, zc + 0.13), CAR_BLACK, static=False))
    return {"name": "Broken Car", "children": children}


# [SECTION] The car park

def slabs():
    x0, x1 = PARK_X[0] - 0.3, PARK_X[1] + 0.3
    z0, z1 = PARK_Z[0] - 0.3, PARK_Z[1] + 0.3
    top, under = STOREY, STOREY - SLAB
    (rx0, rx1), (rz0, rz1) = RAMP_X, RAMP_Z
    return group("Slabs", [
        box("Ground Floor", (x0, x1), (-0.4, 0), (z0, z1), DECK),
        box("Deck Main", (x0, rx0), (under, top), (z0, z1), DECK),
        box("Deck South East", (rx0, x1), (under, top), (z0, rz0), DECK),
        box("Deck North East", (rx0, x1), (under, top), (rz1, z1), DECK),
        box("Ceiling Main", (x0 + 0.3, rx0), (under - 0.02, under), (z0 + 0.3, z1 - 0.3), CEILING, False),
        box("Ceiling South East", (rx0, x1 - 0.3), (under - 0.02, under), (z0 + 0.3, rz0), CEILING, False),
        # The slab's edge beam round the outside, a band of pale concrete between the floors.
        box("Edge Beam South West", (x0, ENTRANCE_X[0]), (under - 0.4, top), (z0 - 0.05, z0), WALL, False),
        box("Edge Beam South East", (ENTRANCE_X[1], x1), (under - 0.4, top), (z0 - 0.05, z0), WALL, False),
        box("Edge Beam Entrance", ENTRANCE_X, (under - 0.4, top), (z0 - 0.05, z0), YELLOW, False),
    ])


def ground_floor_walls():
    """Spandrels 1.1 m high with the open slot above them (closed to the player by unseen
    barriers), the entrance, and the ramp's channel."""
    (x0, x1), (z0, z1) = PARK_X, PARK_Z
    under = STOREY - SLAB
    (rx0, rx1), (rz0, rz1) = RAMP_X, RAMP_Z
    parts = []
    spans = [("South West", (x0 - 0.3, ENTRANCE_X[0]), (z0 - 0.3, z0)),
             ("South East", (ENTRANCE_X[1], x1 + 0.3), (z0 - 0.3, z0)),
             ("West", (x0 - 0.3, x0), (z0, z1 + 0.3)),
             ("North", (x0, x1), (z1, z1 + 0.3)),
             ("East South", (x1, x1 + 0.3), (z0, rz0)),
             ("East North", (x1, x1 + 0.3), (rz1, z1))]
    for name, x, z in spans:
        parts.append(box(f"Spandrel {name}", x, (0, 1.1), z, WALL))
        parts.append(box(f"Spandrel {name} Cap", (x[0] - 0.02, x[1] + 0.02), (1.1, 1.16), (z[0] - 0.02, z[1] + 0.02),
                         FRAME, False))
        parts.append(barrier(f"Slot {name} Barrier", x, (1.1, under), z))
    # Posts in the slots every 8 m, so the openings read as a frame.
    for i, x in enumerate((-20.0, -12.0, 12.0, 20.0)):
        parts.append(box(f"Front Post {i}", (x - 0.2, x + 0.2), (1.1, under), (z0 - 0.3, z0), WALL))
    for i, z in enumerate((8.0, 16.0, 24.0, 32.0)):
        parts.append(box(f"West Post {i}", (x0 - 0.3, x0), (1.1, under), (z - 0.2, z + 0.2), WALL))
    for i, x in enumerate((-16.0, -8.0, 0.0, 8.0)):
        parts.append(box(f"North Post {i}", (x - 0.2, x + 0.2), (1.1, under), (z1, z1 + 0.3), WALL))
    # The ramp's channel: a full wall on its west and at its high end, the outer wall on its east.
    parts += [
        box("Ramp West Wall", (rx0 - 0.3, rx0), (0, under), (rz0, rz1 + 0.3), WALL),
        box("Ramp End Wall", (rx0, x1), (0, under), (rz1, rz1 + 0.3), WALL),
        box("Ramp East Wall", (x1, x1 + 0.3), (0, STOREY + 1.1), (rz0, rz1), WALL),
        box("Ramp West Wall Band", (rx0 - 0.33, rx0 - 0.3), (0, 0.9), (rz0, rz1), HAZARD, False),
    ]
    # The entrance: kerbs, the barrier's post and its raised arm, and a height bar.
    ex0, ex1 = ENTRANCE_X
    parts += [
        box("Entrance Kerb West", (ex0 - 0.3, ex0), (0, 0.15), (-2.0, 0), YELLOW),
        box("Entrance Kerb East", (ex1, ex1 + 0.3), (0, 0.15), (-2.0, 0), YELLOW),
        box("Barrier Post", (ex1 - 0.55, ex1 - 0.15), (0, 1.1), (0.4, 0.8), YELLOW),
        {"name": "Barrier Arm", "position": [r(ex1 - 0.35), 2.0, 0.6], "rotation": [0, 0, 80],
         "scale": [3.6, 0.12, 0.1], "components": [{"type": "MeshRenderer", "mesh": "box",
                                                    "materials": [HAZARD], "isStatic": True}]},
        box("Height Bar", (ex0, ex1), (2.3, 2.45), (-0.25, -0.1), HAZARD, False),
        box("Height Sign", (-1.2, 1.2), (2.45, 2.85), (-0.22, -0.12), SCREEN, False),
    ]
    return group("Ground Floor Walls", parts)


def pillars():
    parts = []
    for x in PILLARS_X:
        for z in PILLARS_Z:
            name = f"Pillar {int(x)} {int(z)}"
            parts.append(box(name, (x - 0.35, x + 0.35), (0, STOREY - SLAB), (z - 0.35, z + 0.35), WALL))
            parts.append(box(name + " Band", (x - 0.37, x + 0.37), (0, 0.9), (z - 0.37, z + 0.37), HAZARD, False))
    return group("Pillars", parts)


def ramp():
    """The ramp: a slab tilted to rise 3.2 m over 20 m, with yellow kerbs along both sides."""
    (rx0, rx1), (rz0, rz1) = RAMP_X, RAMP_Z
    run, rise = rz1 - rz0, STOREY
    length = math.hypot(run, rise)
    angle = math.atan2(rise, run)
    pitch = -math.degrees(angle)
    mid_z, mid_y = (rz0 + rz1) / 2, rise / 2

    def tilted(name, x, height, material, collider=True, lift=0.0):
        # A box whose underside sits `lift` above the ramp's surface, `height` tall.
        offset = lift + height / 2
        centre_y = mid_y + offset * math.cos(angle)
        centre_z = mid_z - offset * math.sin(angle)
        obj = {"name": name, "position": [r((x[0] + x[1]) / 2), r(centre_y), r(centre_z)],
               "rotation": [r(pitch), 0, 0], "scale": [r(x[1] - x[0]), r(height), r(length)],
               "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [material], "isStatic": True}]}
        if collider:
            obj["components"].append({"type": "BoxCollider"})
        return obj

    return group("Ramp", [
        tilted("Ramp Slab", (rx0, rx1), 0.3, DECK, lift=-0.3),
        tilted("Kerb West", (rx0, rx0 + 0.3), 0.15, YELLOW),
        tilted("Kerb East", (rx1 - 0.3, rx1), 0.15, YELLOW),
        tilted("Centre Line", (19.95, 20.05), 0.01, LINE, collider=False),
    ])


def deck_parapets():
    """The upper deck's edge: a 1.1 m parapet with an unseen barrier over it, round the outside
    and round the ramp's opening."""
    (x0, x1), (z0, z1) = PARK_X, PARK_Z
    (rx0, rx1), (rz0, rz1) = RAMP_X, RAMP_Z
    y = (STOREY, STOREY + 1.1)
    high = (STOREY + 1.1, STOREY + 3.0)
    runs = [("South", (x0 - 0.3, x1 + 0.3), (z0 - 0.3, z0)),
            ("West", (x0 - 0.3, x0), (z0, z1 + 0.3)),
            ("North", (x0, x1 + 0.3), (z1, z1 + 0.3)),
            ("East South", (x1, x1 + 0.3), (z0, rz0)),
            ("East North", (x1, x1 + 0.3), (rz1, z1)),
            ("Opening West", (rx0 - 0.3, rx0), (rz0 - 0.3, rz1)),
            ("Opening South", (rx0, x1), (rz0 - 0.3, rz0))]
    parts = []
    for name, x, z in runs:
        parts.append(box(f"Parapet {name}", x, y, z, WALL))
        parts.append(box(f"Parapet {name} Rail", (x[0] - 0.03, x[1] + 0.03), (STOREY + 1.1, STOREY + 1.16),
                         (z[0] - 0.03, z[1] + 0.03), YELLOW if name.startswith("Opening") else FRAME, False))
        parts.append(barrier(f"Parapet {name} Barrier", x, high, z))
    parts.append(barrier("Ramp East Barrier", (x1, x1 + 0.3), high, (rz0, rz1)))
    return group("Deck Parapets", parts)


def tower():
    """The stair tower on the upper deck: the way on into the building, through its door."""
    (x0, x1), (z0, z1) = TOWER_X, TOWER_Z
    (d0, d1) = TOWER_DOOR_X
    y0, y1 = STOREY, STOREY + 3.4
    t = 0.3
    return group("Stair Tower", [
        box("Front West", (x0, d0), (y0, y1), (z0, z0 + t), WALL),
        box("Front East", (d1, x1), (y0, y1), (z0, z0 + t), WALL),
        box("Lintel", (d0, d1), (y0 + 2.2, y1), (z0, z0 + t), WALL),
        box("West Wall", (x0, x0 + t), (y0, y1), (z0, z1), WALL),
        box("Roof", (x0 - 0.2, x1 + 0.3), (y1, y1 + 0.3), (z0 - 0.2, z1 + 0.3), CONCRETE),
        box("Frame West", (d0 - 0.12, d0), (y0, y0 + 2.3), (z0 - 0.05, z0 + t + 0.05), AMBER),
        box("Frame East", (d1, d1 + 0.12), (y0, y0 + 2.3), (z0 - 0.05, z0 + t + 0.05), AMBER),
        box("Frame Head", (d0 - 0.12, d1 + 0.12), (y0 + 2.2, y0 + 2.32), (z0 - 0.05, z0 + t + 0.05), AMBER, False),
        box("Exit Sign", (d0 + 0.1, d1 - 0.1), (y0 + 2.5, y0 + 2.8), (z0 - 0.06, z0), SCREEN, False),
        # Inside: the landing and the first flight down.
        box("Landing", (x0 + t, x1), (y0, y0 + 0.02), (z0 + t, z1), STEEL, False),
        box("Stair Rail", (x0 + 4.4, x0 + 4.5), (y0, y0 + 1.0), (z0 + 2.0, z1 - 0.4), FRAME),
        box("Stair Well", (x0 + 4.6, x1 - 0.2), (y0 + 0.02, y0 + 0.03), (z0 + 2.0, z1 - 0.4), CEILING, False),
        barrier("Stair Well Barrier", (x0 + 4.5, x1), (y0, y0 + 2.0), (z0 + 2.0, z1)),
    ])


def office():
    """The site office on the upper deck: steel cladding, a window band, a doorway south."""
    (x0, x1), (z0, z1) = OFFICE_X, OFFICE_Z
    (d0, d1) = OFFICE_DOOR_X
    y0, y1 = STOREY, STOREY + OFFICE_HEIGHT
    t = 0.15
    parts = [
        box("Front West", (x0, d0), (y0, y1), (z0, z0 + t), OFFICE),
        box("Front East", (d1, x1), (y0, y1), (z0, z0 + t), OFFICE),
        box("Lintel", (d0, d1), (y0 + 2.2, y1), (z0, z0 + t), OFFICE),
        box("East Wall", (x1 - t, x1), (y0, y1), (z0, z1), OFFICE),
        box("West Wall", (x0, x0 + t), (y0, y1), (z0, z1), OFFICE),
        box("Back Wall", (x0, x1), (y0, y1), (z1 - t, z1), OFFICE),
        box("Roof", (x0 - 0.15, x1 + 0.15), (y1, y1 + 0.2), (z0 - 0.15, z1 + 0.15), STEEL),
        box("Skirt", (x0 - 0.02, x1 + 0.02), (y0, y0 + 0.25), (z0 - 0.02, z0), CAR_BLACK, False),
        box("Window West", (x0 + 0.6, d0 - 0.5), (y0 + 1.1, y0 + 2.0), (z0 - 0.03, z0), GLASS, False),
        box("Window East", (d1 + 0.5, x1 - 0.6), (y0 + 1.1, y0 + 2.0), (z0 - 0.03, z0), GLASS, False),
        box("Window Side", (x1, x1 + 0.03), (y0 + 1.1, y0 + 2.0), (z0 + 1.0, z1 - 1.0), GLASS, False),
        box("Door Frame West", (d0 - 0.1, d0), (y0, y0 + 2.3), (z0 - 0.05, z0 + t + 0.05), AMBER),
        box("Door Frame East", (d1, d1 + 0.1), (y0, y0 + 2.3), (z0 - 0.05, z0 + t + 0.05), AMBER),
        box("Door Frame Head", (d0 - 0.1, d1 + 0.1), (y0 + 2.2, y0 + 2.3), (z0 - 0.05, z0 + t + 0.05), AMBER, False),
        box("Door Status Light", (d0 + 0.4, d1 - 0.4), (y0 + 2.36, y0 + 2.46), (z0 - 0.07, z0 - 0.03), SCREEN, False),
        # Inside: a plan table, lockers and a crate of charges by the back wall.
        box("Plan Table", (-22.5, -20.5), (y0, y0 + 0.85), (35.0, 36.2), FRAME),
        box("Plan Sheet", (-22.3, -20.7), (y0 + 0.85, y0 + 0.87), (35.1, 36.1), SCREEN, False),
        box("Lockers", (-16.25, -15.65), (y0, y0 + 2.0), (35.5, 39.2), STEEL),
        crates("Charge Crate", (-20.4, -18.6), (y0, y0 + 0.6), (38.4, 39.3)),
        box("Ceiling Lamp", (-21.0, -18.0), (y1 - 0.06, y1), (35.5, 36.0), PANEL, False),
    ]
    return group("Site Office", parts)


def booth():
    """The attendant's booth inside the entrance: waist-high cover with windows above."""
    x, z = (-8.6, -5.6), (1.0, 3.6)
    return group("Booth", [
        box("Booth Base", x, (0, 1.1), z, OFFICE),
        box("Booth Glass", (x[0] + 0.05, x[1] - 0.05), (1.1, 2.2), (z[0] + 0.05, z[1] - 0.05), GLASS),
        box("Booth Roof", (x[0] - 0.2, x[1] + 0.2), (2.2, 2.4), (z[0] - 0.2, z[1] + 0.2), FRAME, False),
        box("Booth Sign", (x[0] + 0.4, x[1] - 0.4), (2.4, 2.7), (z[0] - 0.05, z[0]), AMBER, False),
    ])


def markings():
    """Bay lines, aisle arrows and the walkway on both decks (1 cm of paint, never coplanar)."""
    parts = []

    def line(name, x, z, y0):
        parts.append(box(name, x, (y0, y0 + 0.01), z, LINE, False))

    # Ground floor: the west wall's bays, the north wall's, the central island's two rows.
    for i in range(14):
        z = 4.0 + 2.6 * i
        line(f"G West Bay {i}", (-23.8, -19.0), (z - 0.05, z + 0.05), 0)
    for i in range(13):
        x = -18.0 + 2.6 * i
        line(f"G North Bay {i}", (x - 0.05, x + 0.05), (35.0, 39.8), 0)
    for i in range(6):
        z = 13.0 + 2.6 * i
        line(f"G Island Bay {i}", (-5.0, 5.0), (z - 0.05, z + 0.05), 0)
    line("G Island Spine", (-0.05, 0.05), (13.0, 26.0), 0)
    for i, (x, z) in enumerate(((0.0, 4.0), (11.0, 4.0), (19.0, 5.0), (-12.0, 25.0), (11.0, 25.0))):
        line(f"G Arrow {i} Stem", (x - 0.08, x + 0.08), (z - 1.0, z + 1.0), 0)
        line(f"G Arrow {i} Head", (x - 0.4, x + 0.4), (z + 0.8, z + 1.0), 0)
    # Upper deck: bays along the south and west parapets.
    y = STOREY
    for i in range(13):
        x = -22.0 + 2.6 * i
        line(f"D South Bay {i}", (x - 0.05, x + 0.05), (0.2, 5.0), y)
    for i in range(9):
        z = 8.0 + 2.6 * i
        line(f"D West Bay {i}", (-23.8, -19.0), (z - 0.05, z + 0.05), y)
    line("D Walkway West", (-0.8, -0.7), (6.0, 30.0), y)
    line("D Walkway East", (0.7, 0.8), (6.0, 30.0), y)
    return group("Markings", parts)


def parked_cars():
    """Parked cars, static: most of them. The few that can be shot to pieces are level.json's."""
    rng = random.Random(11)
    cars = []
    # Ground floor, west wall: noses to the wall; gaps where cover or a fight needs room.
    for i in (0, 1, 3, 4, 6, 8, 9, 11, 12):
        cars.append(("G West", -21.3, 5.3 + 2.6 * i, 180))
    for i in (1, 2, 4, 5, 7, 9, 10, 11):
        cars.append(("G North", -16.7 + 2.6 * i, 37.3, -90))
    for i in (0, 2, 3):
        cars.append(("G Island West", -2.6, 14.3 + 2.6 * i, 180))
    for i in (1, 4):
        cars.append(("G Island East", 2.6, 14.3 + 2.6 * i, 0))
    # Upper deck: along the south and west parapets.
    for i in (0, 1, 3, 6, 7, 9, 11):
        cars.append(("D South", -20.7 + 2.6 * i, 2.5, 90))
    for i in (0, 2, 3, 5):
        cars.append(("D West", -21.3, 9.3 + 2.6 * i, 180))
    parts = []
    for n, (row, x, z, yaw) in enumerate(cars):
        car = parked_car(f"{row} Car {n}", x, z, yaw, rng.choice(PAINTS))
        if row.startswith("D"):
            car["position"][1] = STOREY
        parts.append(car)
    return group("Parked Cars", parts)


def lamps():
    """Glowing strips under the deck over the ground floor's aisles, lamp posts on the deck. The
    light they give is in level.json."""
    under = STOREY - SLAB
    parts = []
    strips = [(-12.0, 6.0), (0.0, 6.0), (10.0, 6.0), (-12.0, 20.0), (10.0, 20.0), (-12.0, 32.0), (0.0, 32.0),
              (10.0, 32.0), (20.0, 4.0)]
    for i, (x, z) in enumerate(strips):
        parts.append(box(f"Strip {i}", (x - 1.6, x + 1.6), (under - 0.08, under - 0.02), (z - 0.12, z + 0.12), PANEL,
                         False))
    for i, (x, z) in enumerate(((-12.0, 9.0), (6.0, 9.0), (-12.0, 27.0), (8.0, 27.0))):
        parts.append(cylinder(f"Deck Lamp {i} Pole", (x, STOREY + 2.5, z), 0.07, 5.0, "y", STEEL))
        parts.append(box(f"Deck Lamp {i} Head", (x - 0.5, x + 0.5), (STOREY + 4.9, STOREY + 5.05), (z - 0.2, z + 0.2),
                         PANEL, False))
        parts.append(barrier(f"Deck Lamp {i} Barrier", (x - 0.1, x + 0.1), (STOREY, STOREY + 2.0), (z - 0.1, z + 0.1)))
    return group("Lamps", parts)


def signs():
    """Level signs: a big painted "P" by the entrance and the deck number on the ramp wall."""
    return group("Signs", [
        box("P Board", (5.2, 7.4), (2.0, 4.2), (-0.42, -0.32), "materials/machinery/car_blue.json", False),
        box("P Stem", (5.75, 6.05), (2.3, 3.9), (-0.45, -0.42), LINE, False),
        box("P Bowl Top", (6.05, 6.85), (3.6, 3.9), (-0.45, -0.42), LINE, False),
        box("P Bowl Side", (6.6, 6.9), (3.05, 3.9), (-0.45, -0.42), LINE, False),
        box("P Bowl Bottom", (6.05, 6.85), (3.0, 3.3), (-0.45, -0.42), LINE, False),
        box("Ramp Sign", (15.66, 15.7), (1.4, 2.2), (9.0, 11.0), AMBER, False),
    ])


# [SECTION] Outside

def outside():
    far = 1010.0
    parts = [
        box("Ground", (-far, far), (-0.9, -0.45), (-300, 300), GROUND, False),
        # The forecourt is drawn from the kerb's back; the kerb's strip of it stays solid, unseen.
        box("Forecourt", (-30, 30), (-0.4, 0), (STREET_Z[1] + 0.2, FORECOURT_Z[1] - 0.3), PAVING),
        unseen(box("Forecourt Edge", (-30, 30), (-0.4, 0), (STREET_Z[1], STREET_Z[1] + 0.2), PAVING)),
        box("Street", (-far, far), (-0.45, -0.15), STREET_Z, ASPHALT),
        box("Kerb", (-far, far), (-0.4, 0), (STREET_Z[1], STREET_Z[1] + 0.2), CONCRETE, False),
        box("Sidewalk West", (-far, -30), (-0.4, 0), (STREET_Z[1] + 0.2, 0), PAVING, False),
        box("Sidewalk East", (30, far), (-0.4, 0), (STREET_Z[1] + 0.2, 0), PAVING, False),
        box("Sidewalk Far", (-far, far), (-0.4, 0), (-34, STREET_Z[0]), PAVING, False),
        box("Fence Top Rail", (-30, 30), (1.05, 1.12), (RAILING_Z - 0.05, RAILING_Z + 0.05), STEEL, False),
        box("Fence Mid Rail", (-30, 30), (0.5, 0.56), (RAILING_Z - 0.04, RAILING_Z + 0.04), STEEL, False),
        barrier("Fence Barrier", (-30, 30), (0, 3.0), (RAILING_Z - 0.1, RAILING_Z + 0.1)),
        box("Forecourt Wall West", (-30.3, -30), (0, 1.1), (RAILING_Z, 0), WALL),
        box("Forecourt Wall East", (30, 30.3), (0, 1.1), (RAILING_Z, 0), WALL),
        barrier("Forecourt Barrier West", (-30.3, -30), (1.1, 3.0), (RAILING_Z, 0)),
        barrier("Forecourt Barrier East", (30, 30.3), (1.1, 3.0), (RAILING_Z, 0)),
        barrier("Front Barrier West", (-30, PARK_X[0] - 0.3), (0, 3.0), (-0.3, 0)),
        barrier("Front Barrier East", (PARK_X[1] + 0.3, 30), (0, 3.0), (-0.3, 0)),
    ]
    for i in range(31):
        x = -30 + 2 * i
        parts.append(box(f"Fence Post {i}", (x - 0.04, x + 0.04), (0, 1.12), (RAILING_Z - 0.04, RAILING_Z + 0.04),
                         STEEL, False))
    for i, x in enumerate((-18.0, -9.0, 9.0, 18.0)):
        parts.append(box(f"Planter {i}", (x - 1.2, x + 1.2), (0, 0.7), (-6.0, -5.0), CONCRETE))
        parts.append(box(f"Planter {i} Shrubs", (x - 1.1, x + 1.1), (0.7, 1.2), (-5.9, -5.1),
                         "materials/lobby/plant.json", False))
    for i, x in enumerate(range(-100, 101, 25)):
        parts.append(cylinder(f"Street Light {i} Pole", (x, 3.0, -16.8), 0.08, 6.0, "y", STEEL))
        parts.append(box(f"Street Light {i} Arm", (x - 0.05, x + 0.05), (5.9, 6.0), (-18.5, -16.8), STEEL, False))
        parts.append(box(f"Street Light {i} Lamp", (x - 0.15, x + 0.15), (5.82, 5.9), (-18.7, -18.1), HEADLIGHT, False))
    # The roadblock across the near lane: concrete blocks and a burnt wreck; the destruction
    # handler's volume at its front is level.json's.
    rx = ROADBLOCK_X
    for i, z in enumerate((-21.6, -20.0, -18.4)):
        parts.append(box(f"Roadblock Block {i}", (rx + 1.0, rx + 1.6), (-0.15, 0.85), (z - 0.75, z + 0.75), HAZARD))
    parts.append(box("Roadblock Wreck", (rx + 2.0, rx + 6.2), (-0.15, 1.0), (-21.0, -19.2), L1 + "armour.json"))
    parts.append(box("Roadblock Wreck Roof", (rx + 3.0, rx + 4.8), (1.0, 1.4), (-20.9, -19.3), CAR_BLACK, False))
    return group("Outside", parts)


def blocks():
    """Office blocks across the street, beside the car park and behind it."""
    rng = random.Random(5)
    sites = [("Beside West", (-70, -26), (-8, 44), 26), ("Beside East", (26, 66), (-8, 44), 34),
             ("Behind", (-30, 32), (46, 70), 30)]
    x = -150.0
    while x < 150.0:
        width = rng.choice((18, 24, 30, 36))
        sites.append((f"Across {len(sites) - 2}", (x, x + width - 2), (-64 - rng.randrange(0, 8), -36),
                      rng.choice((14, 18, 22, 26, 32, 40))))
        x += width
    parts = []
    for i, (name, xs, zs, height) in enumerate(sites):
        parts.append(box(name, xs, (-0.45, height), zs, (BLOCK, BLOCK_DARK)[i % 2], False))
        for b, y in enumerate(range(3, int(height) - 1, 4)):
            parts.append(box(f"{name} Windows {b}", (xs[0] - 0.06, xs[1] + 0.06), (y, y + 1.6),
                             (zs[0] - 0.06, zs[1] + 0.06), WINDOWS, False))
    return group("Blocks", parts)


# [SECTION] Traffic

def traffic():
    """The far lane (z -24) flows on round the stretch; the near lane (z -20) runs into the
    roadblock, its cars timed to crash a few seconds into the intro and now and then after."""
    rng = random.Random(3)
    cars = []
    for i in range(20):
        x = -WRAP + 100.0 * i + rng.uniform(0.0, 40.0)
        cars.append(("Far", i, x, -24.0, 13.0))
    for i, x in enumerate((-8.0, -140.0, -330.0, -620.0, -900.0)):
        cars.append(("Near", i, x, -20.0, 11.0))
    out = []
    for lane, i, x, z, speed in cars:
        paint = MM + rng.choice(PAINTS[:-1]) + ".json"
        out.append({"template": "templates/level1/traffic_car.json", "name": f"Car {lane} {i:02d}",
                    "position": [r(x), -0.15, z],
                    "set": {"EnvMover": {"Speed": speed},
                            "Body": {"SkinnedMeshRenderer": {"materials": [paint]}}}})
    return out


# [SECTION] Output

HEADER = """Generated by generate.py in this folder: change that and run it, not this file.
"""

if __name__ == "__main__":
    write(HERE / "building.json",
          HEADER + "The car park and its street, static: every box is merged per material.",
          group("Building", [slabs(), ground_floor_walls(), pillars(), ramp(), deck_parapets(), tower(), office(),
                             booth(), markings(), parked_cars(), lamps(), signs(), outside(), blocks()]))
    write(HERE / "traffic.json",
          HEADER + "The one-way street's traffic: copies of traffic_car.json, moving east.",
          group("Street Traffic", traffic()))
    write(HERE / "car.json",
          HEADER + "A parked car that the player's shots can wreck: 400 points (tag \"car1\"); a copy sets\n"
                   "the paint on \"Body\".",
          car_template())
    write(HERE / "traffic_car.json",
          HEADER + "A car of the street: it drives along its own +X (EnvMover) and, kinematic, is heard by\n"
                   "the roadblock's destruction handler, where it breaks apart (tag \"TrafficCar\").",
          traffic_car_template())
    write(HERE / "broken_car.json",
          HEADER + "A traffic car after the crash: scorched parts with colliders of their own, each torn\n"
                   "off, given a rigid body, pushed away and removed by the destruction handler.",
          broken_car_template())
