"""The game's static props: vehicles, the turret, drums, desks and planters, one .glb each.

    blender --background --factory-startup --python tools/art/props/props.py -- OUT_DIR [NAME ...]

Writes OUT_DIR/NAME.glb for each prop of PROPS (all by default). Every file holds one mesh
without a skin (and, for the props seen by the dozen, a far detail "NAME.LOD1") in two submeshes: "Paint" (white vertex colours under the material's colour, so a
copy in the game can repaint it) and "Trim" (everything else, coloured per vertex). A cheap
ambient-occlusion term darkens each vertex towards the ground. Nothing is random: a run gives the
same files.

Axes: the exporter turns Blender's Z-up into glTF's Y-up: Blender +X stays the game's +X and
Blender -Y becomes the game's +Z. Cars face the game's +X; the vehicle and the turret face +Z.
"""
import math
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

# [SECTION] Colours (linear) and the prop list

WHITE = (1.0, 1.0, 1.0)
BLACK = (0.025, 0.025, 0.03)
RUBBER = (0.035, 0.035, 0.04)
STEEL = (0.35, 0.37, 0.4)
DARK_STEEL = (0.09, 0.1, 0.11)
GLASS = (0.05, 0.09, 0.13)
HEADLIGHT = (1.0, 0.95, 0.75)
TAILLIGHT = (0.8, 0.02, 0.02)
AMBER = (1.0, 0.5, 0.02)
DANGER = (0.85, 0.12, 0.02)
ARMOUR = (0.13, 0.14, 0.11)
ARMOUR_RED = (0.5, 0.04, 0.03)
SAND = (0.42, 0.34, 0.2)
WOOD = (0.42, 0.24, 0.1)
DESK_TOP = (0.62, 0.58, 0.52)
FABRIC = (0.12, 0.16, 0.22)
SCREEN = (0.02, 0.03, 0.05)
POT = (0.3, 0.3, 0.32)
LEAF = (0.05, 0.25, 0.06)
LEAF_LIGHT = (0.12, 0.38, 0.08)
SOIL = (0.06, 0.04, 0.02)

PAINT, TRIM = 0, 1


# [SECTION] Geometry helpers: parts made with bmesh, each with its colour and submesh

class Part:
    def __init__(self, bm, color, material=TRIM):
        self.bm, self.color, self.material = bm, color, material


def bevel(bm, amount):
    if amount > 0:
        bmesh.ops.bevel(bm, geom=bm.edges[:] + bm.verts[:], offset=amount, segments=1, affect="EDGES",
                        clamp_overlap=True)


def box(size, center, color, material=TRIM, bevel_by=0.02, rot=None):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    bevel(bm, bevel_by)
    if rot:
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(rot[1]), 3, rot[0]))
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    return Part(bm, color, material)


def cylinder(radius, depth, center, color, material=TRIM, segments=12, axis="Z", radius2=None,
             bevel_by=0.0, caps=True):
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=caps, segments=segments, radius1=radius,
                          radius2=radius if radius2 is None else radius2, depth=depth)
    bevel(bm, bevel_by)
    if axis == "X":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(90), 3, "Y"))
    elif axis == "Y":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(90), 3, "X"))
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    return Part(bm, color, material)


def prism(profile, y0, y1, color, material=TRIM, bevel_by=0.03, plane="XZ"):
    """A side profile (a convex polygon of (a, z) points, counter-clockwise seen from -Y) pushed
    out from y0 to y1; with plane "YZ" the profile lies across Y and is pushed along X."""
    bm = bmesh.new()
    def point(a, z, y):
        return (a, y, z) if plane == "XZ" else (y, a, z)
    front = [bm.verts.new(point(a, z, y0)) for a, z in profile]
    back = [bm.verts.new(point(a, z, y1)) for a, z in profile]
    bm.faces.new(front)
    bm.faces.new(list(reversed(back)))
    n = len(profile)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new([front[i], back[i], back[j], front[j]])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
    bevel(bm, bevel_by)
    return Part(bm, color, material)


def scatter(parts, offsets):
    """Copies of the parts made by `parts(dx, dy)` at each (dx, dy)."""
    out = []
    for dx, dy in offsets:
        out += parts(dx, dy)
    return out


# [SECTION] The props

def car(wheels=True):
    """A hatchback 4.3 m long, 1.8 m wide and 1.48 m high, its floor at 0, its nose along +X."""
    parts = [
        prism([(-2.15, 0.32), (2.12, 0.32), (2.2, 0.58), (2.1, 0.84), (0.95, 0.98), (-1.95, 1.0), (-2.17, 0.86)],
              -0.9, 0.9, WHITE, PAINT, 0.05),
        prism([(-1.75, 0.97), (0.95, 0.97), (0.3, 1.4), (-1.55, 1.42)], -0.8, 0.8, GLASS, TRIM, 0.03),
        prism([(-1.6, 1.38), (0.34, 1.38), (0.3, 1.47), (-1.53, 1.48)], -0.82, 0.82, WHITE, PAINT, 0.02),
        box((4.1, 1.84, 0.12), (0, 0, 0.34), BLACK, bevel_by=0.03),
        box((0.16, 1.78, 0.24), (2.15, 0, 0.46), BLACK, bevel_by=0.04),
        box((0.16, 1.78, 0.24), (-2.13, 0, 0.46), BLACK, bevel_by=0.04),
        # Small parts stay sharp: a bevel there costs triangles no one sees on a phone.
        box((0.06, 0.9, 0.14), (2.15, 0, 0.68), DARK_STEEL, bevel_by=0.0),
        box((0.06, 0.3, 0.12), (2.14, 0.62, 0.72), HEADLIGHT, bevel_by=0.0),
        box((0.06, 0.3, 0.12), (2.14, -0.62, 0.72), HEADLIGHT, bevel_by=0.0),
        box((0.06, 0.28, 0.12), (-2.15, 0.64, 0.76), TAILLIGHT, bevel_by=0.0),
        box((0.06, 0.28, 0.12), (-2.15, -0.64, 0.76), TAILLIGHT, bevel_by=0.0),
        box((0.14, 0.16, 0.1), (0.78, 0.98, 1.0), BLACK, bevel_by=0.0),
        box((0.14, 0.16, 0.1), (0.78, -0.98, 1.0), BLACK, bevel_by=0.0),
    ]
    for x in (1.35, -1.35):
        for y in (0.8, -0.8):
            if wheels:
                parts.append(cylinder(0.34, 0.24, (x, y, 0.34), RUBBER, axis="Y", segments=10))
            else:
                parts.append(cylinder(0.3, 0.2, (x, y, 0.34), BLACK, axis="Y", segments=6))  # the arch's shadow
    return parts


def car_far(wheels=True):
    """The car beyond the near distance: the same silhouette, sharp, six-sided tyres."""
    parts = [
        prism([(-2.15, 0.32), (2.12, 0.32), (2.2, 0.58), (2.1, 0.84), (0.95, 0.98), (-1.95, 1.0), (-2.17, 0.86)],
              -0.9, 0.9, WHITE, PAINT, 0.0),
        prism([(-1.75, 0.97), (0.95, 0.97), (0.3, 1.4), (-1.55, 1.42)], -0.8, 0.8, GLASS, TRIM, 0.0),
        prism([(-1.6, 1.38), (0.34, 1.38), (0.3, 1.47), (-1.53, 1.48)], -0.82, 0.82, WHITE, PAINT, 0.0),
        box((4.5, 1.78, 0.24), (0, 0, 0.46), BLACK, bevel_by=0.0),
        box((0.06, 1.5, 0.12), (2.17, 0, 0.72), HEADLIGHT, bevel_by=0.0),
        box((0.06, 1.5, 0.12), (-2.16, 0, 0.76), TAILLIGHT, bevel_by=0.0),
    ]
    if wheels:
        for x in (1.35, -1.35):
            for y in (0.8, -0.8):
                parts.append(cylinder(0.34, 0.24, (x, y, 0.34), RUBBER, axis="Y", segments=6))
    return parts


def wheel_far():
    return [cylinder(0.34, 0.24, (0, 0, 0), RUBBER, axis="X", segments=6)]


def wheel(center=(0, 0, 0), axis="X", out=1):
    """A tyre 0.68 m across with its hub cap on the outer side (+axis when `out` is 1)."""
    x, y, z = center
    cap = (x + out * 0.125, y, z) if axis == "X" else (x, y + out * 0.125, z)
    return [cylinder(0.34, 0.24, center, RUBBER, axis=axis, segments=10),
            cylinder(0.2, 0.02, cap, STEEL, axis=axis, segments=6),
            box((0.03, 0.3, 0.06) if axis == "X" else (0.3, 0.03, 0.06),
                (cap[0] + out * 0.01, cap[1], cap[2]) if axis == "X" else (cap[0], cap[1] + out * 0.01, cap[2]),
                DARK_STEEL, bevel_by=0.0)]


def armoured_hull():
    """The armoured vehicle without its turret: tracks with road wheels, a hull with a sloped
    glacis, 6.9 m long along the game's +Z (Blender -Y), its floor at 0."""
    parts = [
        # The hull's side profile lies across Y (the length) and is pushed across the width.
        prism([(-3.45, 1.0), (-3.0, 1.55), (2.95, 1.62), (3.2, 1.4), (3.1, 0.95)], -1.5, 1.5, WHITE, PAINT,
              0.05, plane="YZ"),
        box((2.4, 1.6, 0.12), (0, 2.3, 1.67), DARK_STEEL, bevel_by=0.03),
        box((2.4, 0.04, 0.12), (0, -3.08, 1.36), HEADLIGHT, bevel_by=0.0),
        box((0.03, 4.8, 0.22), (1.515, 0.1, 1.3), ARMOUR_RED, bevel_by=0.0),
        box((0.03, 4.8, 0.22), (-1.515, 0.1, 1.3), ARMOUR_RED, bevel_by=0.0),
    ]
    for side in (1.3, -1.3):
        parts.append(prism([(3.3, 0.55), (2.9, 0.95), (-2.9, 0.95), (-3.3, 0.55), (-2.95, 0.08), (2.95, 0.08)],
                           side - 0.31, side + 0.31, RUBBER, TRIM, 0.04, plane="YZ"))
        parts.append(box((0.5, 6.7, 0.08), (side * 1.12, 0, 1.02), WHITE, PAINT, 0.02))
        outer = side + (0.33 if side > 0 else -0.33)
        for i in range(5):
            parts.append(cylinder(0.36, 0.06, (outer, -2.4 + 1.2 * i, 0.45), STEEL, axis="X", segments=10))
    return parts


def armoured_turret():
    """The vehicle's turret and gun, its ring at 0 and the gun along the game's +Z."""
    return [
        prism([(-1.75, 0.05), (-1.45, 0.72), (1.1, 0.78), (1.3, 0.05)], -1.05, 1.05, WHITE, PAINT, 0.05,
              plane="YZ"),
        box((2.14, 2.64, 0.14), (0, 0, 0.6), ARMOUR_RED, bevel_by=0.0),
        box((0.7, 0.3, 0.45), (0, -1.8, 0.38), BLACK, bevel_by=0.04),
        cylinder(0.11, 3.2, (0, -3.4, 0.38), STEEL, axis="Y", segments=10),
        cylinder(0.17, 0.3, (0, -4.95, 0.38), BLACK, axis="Y", segments=10),
        cylinder(0.35, 0.12, (0.45, 0.5, 0.82), DARK_STEEL, segments=10),
        box((0.5, 0.5, 0.32), (-0.7, 0.95, 0.94), DARK_STEEL, bevel_by=0.03),
        cylinder(0.015, 1.7, (-0.8, 1.0, 1.6), BLACK, segments=4),
    ]


def turret():
    """The gun turret: a twin gun on a pedestal behind a red shield in a nest of sandbags on
    three sides, open behind; its front along the game's +Z."""
    parts = [
        cylinder(0.25, 0.8, (0, 0, 0.4), WHITE, PAINT, segments=10),
        cylinder(0.42, 0.08, (0, 0, 0.04), DARK_STEEL, segments=10),
        box((0.9, 1.2, 0.55), (0, 0, 1.05), WHITE, PAINT, 0.06),
        box((1.6, 0.08, 0.9), (0, -0.85, 1.15), ARMOUR_RED, bevel_by=0.02, rot=("X", 10)),
        cylinder(0.05, 1.3, (0.18, -1.4, 1.12), STEEL, axis="Y", segments=8),
        cylinder(0.05, 1.3, (-0.18, -1.4, 1.12), STEEL, axis="Y", segments=8),
        cylinder(0.08, 0.16, (0.18, -2.05, 1.12), BLACK, axis="Y", segments=8),
        cylinder(0.08, 0.16, (-0.18, -2.05, 1.12), BLACK, axis="Y", segments=8),
        box((0.3, 0.5, 0.32), (0.62, 0.1, 0.98), DARK_STEEL, bevel_by=0.03),
        box((0.7, 0.06, 0.06), (0, 0.75, 1.0), BLACK, bevel_by=0.0),
    ]
    # Sandbags: two courses of bevelled sacks, staggered, along the three sides.
    def sacks(x0, x1, y0, y1, along_x):
        out = []
        length = (x1 - x0) if along_x else (y1 - y0)
        count = max(2, round(length / 0.8))
        for course, z in enumerate((0.2, 0.58)):
            shift = 0.5 * (course % 2)
            for i in range(count - (course % 2)):
                t = (i + 0.5 + shift) / count
                tone = 0.92 + 0.08 * ((i * 7 + course * 3) % 3) / 2
                color = tuple(c * tone for c in SAND)
                if along_x:
                    out.append(box((length / count - 0.04, y1 - y0, 0.38), (x0 + t * length, (y0 + y1) / 2, z),
                                   color, bevel_by=0.09))
                else:
                    out.append(box((x1 - x0, length / count - 0.04, 0.38), ((x0 + x1) / 2, y0 + t * length, z),
                                   color, bevel_by=0.09))
        return out
    parts += sacks(-1.6, 1.6, -2.1, -1.4, True)
    parts += sacks(1.25, 1.95, -1.4, 0.75, False)
    parts += sacks(-1.95, -1.25, -1.4, 0.75, False)
    return parts


def drum():
    """A 200-litre drum, 0.6 m across and 0.9 m high: rolled rims, two ribs and a label."""
    return [
        cylinder(0.3, 0.86, (0, 0, 0.45), WHITE, PAINT, segments=12),
        cylinder(0.305, 0.03, (0, 0, 0.02), DARK_STEEL, segments=12, caps=False),
        cylinder(0.305, 0.03, (0, 0, 0.88), DARK_STEEL, segments=12, caps=False),
        cylinder(0.31, 0.04, (0, 0, 0.3), BLACK, segments=12, caps=False),
        cylinder(0.31, 0.04, (0, 0, 0.62), BLACK, segments=12, caps=False),
        cylinder(0.05, 0.03, (0.16, 0.05, 0.9), DARK_STEEL, segments=6),
        box((0.24, 0.02, 0.16), (0, -0.302, 0.47), AMBER, bevel_by=0.0),
    ]


def crate():
    """A wooden crate 1.2 m on a side: planked faces in a frame of battens with cross braces."""
    parts = [box((1.1, 1.1, 1.1), (0, 0, 0.6), WOOD, bevel_by=0.02)]
    dark = tuple(c * 0.6 for c in WOOD)
    for x in (-0.57, 0.57):
        for y in (-0.57, 0.57):
            parts.append(box((0.12, 0.12, 1.2), (x, y, 0.6), dark, bevel_by=0.0))
    for z in (0.06, 1.14):
        for y in (-0.57, 0.57):
            parts.append(box((1.2, 0.12, 0.12), (0, y, z), dark, bevel_by=0.0))
        for x in (-0.57, 0.57):
            parts.append(box((0.12, 1.2, 0.12), (x, 0, z), dark, bevel_by=0.0))
    for y in (-0.565, 0.565):
        parts.append(box((1.4, 0.06, 0.1), (0, y, 0.6), dark, bevel_by=0.0, rot=("Y", 45)))
    return parts


def desk_pair():
    """Two office desks back to back, 3.2 m by 1.6 m, a felt screen between them up to 1.25 m,
    two monitors and two chairs a side; long side along X, floor at 0."""
    parts = [
        box((3.2, 1.6, 0.04), (0, 0, 0.74), DESK_TOP, bevel_by=0.01),
        box((3.1, 1.1, 0.7), (0, 0, 0.36), FABRIC, bevel_by=0.02),
        box((3.2, 0.06, 0.49), (0, 0, 1.005), FABRIC, bevel_by=0.015),
    ]
    for side in (-1, 1):
        for off in (-0.8, 0.8):
            parts.append(box((0.56, 0.03, 0.33), (off, side * 0.3, 0.99), SCREEN, bevel_by=0.005))
            parts.append(box((0.1, 0.08, 0.06), (off, side * 0.28, 0.79), DARK_STEEL, bevel_by=0.0))
            cy = side * 1.15
            parts.append(box((0.5, 0.5, 0.08), (off, cy, 0.46), FABRIC, bevel_by=0.03))
            parts.append(box((0.46, 0.06, 0.5), (off, cy + side * 0.24, 0.76), FABRIC, bevel_by=0.02))
            parts.append(cylinder(0.03, 0.36, (off, cy, 0.24), STEEL, segments=6))
            parts.append(cylinder(0.26, 0.04, (off, cy, 0.04), BLACK, segments=6))
    return parts


def planter():
    """A square concrete pot 0.8 m on a side and 0.6 m high with a leafy shrub up to 1.5 m."""
    parts = [
        prism([(-0.4, 0.0), (0.4, 0.0), (0.42, 0.6), (-0.42, 0.6)], -0.4, 0.4, POT, TRIM, 0.03),
        box((0.76, 0.76, 0.04), (0, 0, 0.6), SOIL, bevel_by=0.0),
    ]
    for i, (x, y, z, r) in enumerate(((0, 0, 1.0, 0.34), (0.12, -0.1, 1.28, 0.24), (-0.14, 0.12, 1.22, 0.24),
                                      (0.05, 0.16, 0.82, 0.26), (-0.08, -0.15, 0.84, 0.24))):
        bm = bmesh.new()
        bmesh.ops.create_icosphere(bm, subdivisions=1, radius=r)
        bmesh.ops.translate(bm, vec=Vector((x, y, z)), verts=bm.verts)
        parts.append(Part(bm, LEAF if i % 2 == 0 else LEAF_LIGHT))
    return parts


def lift_door():
    """One leaf of a lift's landing doors: a steel panel 0.8 m wide and 2.2 m high, its foot at 0,
    with yellow-black bands down its leading edge (+X, where the two leaves meet)."""
    parts = [box((0.8, 0.04, 2.2), (0, 0, 1.1), (0.42, 0.45, 0.48), bevel_by=0.01),
             box((0.76, 0.046, 0.2), (0, 0, 0.12), DARK_STEEL, bevel_by=0.0)]
    for i in range(8):
        parts.append(box((0.05, 0.048, 0.26), (0.37, 0, 0.13 + 0.27 * i), AMBER if i % 2 == 0 else BLACK,
                         bevel_by=0.0))
    return parts


def door_leaf():
    """A sliding steel door 1 m wide and 2.2 m high, its foot at 0 (copies stretch it to their
    opening): a wired window, hazard bands along its foot, handles and an amber status lamp on
    its top edge."""
    parts = [box((1.0, 0.08, 2.2), (0, 0, 1.1), (0.3, 0.33, 0.36), bevel_by=0.01),
             box((0.44, 0.09, 0.54), (0, 0, 1.65), DARK_STEEL, bevel_by=0.0),
             box((0.4, 0.092, 0.5), (0, 0, 1.65), GLASS, bevel_by=0.0),
             box((0.04, 0.16, 0.03), (0.38, 0, 1.0), BLACK, bevel_by=0.0),
             box((0.12, 0.1, 0.05), (0, 0, 2.2), AMBER, bevel_by=0.0)]
    for i in range(6):
        parts.append(box((1.0 / 6, 0.09, 0.28), (-0.5 + (i + 0.5) / 6, 0, 0.15), AMBER if i % 2 == 0 else BLACK,
                         bevel_by=0.0))
    return parts


def lift_cab():
    """The three-floor lift's cab over its deck (the deck and the light panel are the level's):
    brushed steel walls in panels, handrails on three sides, a doorway 1.6 m wide with
    yellow-black bands down both jambs, the ceiling with its crosshead and a control panel on
    the east return. Measured in the game's axes (x east, y up, z from the doorway to the back)."""
    def g(center, size, color, bevel_by=0.0):
        (x, y, z), (sx, sy, sz) = center, size
        return box((sx, sz, sy), (x, -z, y), color, bevel_by=bevel_by)
    wall, seam, rail = (0.5, 0.52, 0.55), (0.28, 0.3, 0.32), (0.75, 0.76, 0.78)
    parts = [
        g((-1.27, 1.265, 0.05), (0.04, 2.47, 3.16), wall),
        g((1.27, 1.265, 0.05), (0.04, 2.47, 3.16), wall),
        g((0, 1.265, 1.61), (2.52, 2.47, 0.04), wall),
        g((-1.03, 1.265, -1.5), (0.46, 2.47, 0.04), wall),
        g((1.03, 1.265, -1.5), (0.46, 2.47, 0.04), wall),
        g((0, 2.36, -1.5), (1.62, 0.28, 0.04), wall),
        g((0, 2.52, 0.05), (2.62, 0.05, 3.22), DARK_STEEL),
        g((0, 2.62, 0.05), (2.4, 0.16, 0.24), DARK_STEEL, 0.02),
        g((1.235, 1.2, -1.05), (0.02, 0.42, 0.24), DARK_STEEL),
        g((1.222, 1.3, -1.05), (0.012, 0.08, 0.08), AMBER),
        g((1.222, 1.15, -1.05), (0.012, 0.08, 0.08), AMBER),
        g((1.222, 1.52, -1.05), (0.012, 0.1, 0.18), SCREEN),
    ]
    # Panel seams standing 5 mm off the walls, kick strips along their feet, handrails.
    for z in (-0.5, 0.55):
        for x in (-1.245, 1.245):
            parts.append(g((x, 1.265, z), (0.01, 2.4, 0.03), seam))
    for x in (-0.42, 0.42):
        parts.append(g((x, 1.265, 1.585), (0.03, 2.4, 0.01), seam))
    for x in (-1.24, 1.24):
        parts.append(g((x, 0.1, 0.05), (0.02, 0.16, 3.1), seam))
        parts.append(g((x * 0.96, 0.95, 0.15), (0.05, 0.05, 2.6), rail, 0.01))
    parts.append(g((0, 0.1, 1.58), (2.46, 0.16, 0.02), seam))
    parts.append(g((0, 0.95, 1.54), (2.2, 0.05, 0.05), rail, 0.01))
    for x in (-0.8, 0.8):
        for i in range(8):
            parts.append(g((x, 0.14 + 0.27 * i, -1.525), (0.06, 0.27, 0.03), AMBER if i % 2 == 0 else BLACK))
    return parts


# name: (parts, height the occlusion term fades out at (metres), parts of the far detail or None)
PROPS = {
    "car": (car, 1.2, car_far),
    "car_body": (lambda: car(wheels=False), 1.2, lambda: car_far(wheels=False)),
    "wheel": (wheel, 0.0, wheel_far),
    "armoured_hull": (armoured_hull, 1.4, None),
    "armoured_turret": (armoured_turret, 0.0, None),
    "turret": (turret, 1.0, None),
    "drum": (drum, 0.7, None),
    "crate": (crate, 1.0, None),
    "desk_pair": (desk_pair, 0.8, None),
    "planter": (planter, 0.7, None),
    "lift_door": (lift_door, 0.0, None),
    "door_leaf": (door_leaf, 0.0, None),
    "lift_cab": (lift_cab, 0.6, None),
}


# [SECTION] Assembly and export

def occlusion(z, height):
    if height <= 0:
        return 1.0
    return 0.55 + 0.45 * min(1.0, max(0.0, z / height))


def assemble(name, parts, ao_height):
    mesh = bpy.data.meshes.new(name)
    bm = bmesh.new()
    uv_layer = bm.loops.layers.uv.new("UVMap")
    colors = []  # per vertex: each part has vertices of its own, so a vertex has one colour
    for part in parts:
        mapping = {}
        for v in part.bm.verts:
            mapping[v] = bm.verts.new(v.co)
            shade = occlusion(v.co.z, ao_height)
            colors.append((*(c * shade for c in part.color), 1.0))
        for f in part.bm.faces:
            try:
                nf = bm.faces.new([mapping[v] for v in f.verts])
            except ValueError:
                continue
            nf.material_index = part.material
            nf.smooth = False
            for loop in nf.loops:
                loop[uv_layer].uv = (loop.vert.co.x + loop.vert.co.y, loop.vert.co.z)
        part.bm.free()
    bmesh.ops.triangulate(bm, faces=bm.faces[:])
    bm.to_mesh(mesh)
    # Point colours: the exporter of Blender 3.4 writes corner colours of a mesh with two
    # materials against the wrong vertices; per vertex they come out where they belong.
    attribute = mesh.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    for i, color in enumerate(colors):
        attribute.data[i].color = color
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    for slot in ("Paint", "Trim"):
        base = name.split(".")[0]  # the far detail shares the near one's materials
        mat = bpy.data.materials.get(f"{base}.{slot}") or bpy.data.materials.new(f"{base}.{slot}")
        mat.use_backface_culling = True
        mat.diffuse_color = (0.6, 0.6, 0.62, 1) if slot == "Paint" else (1, 1, 1, 1)
        obj.data.materials.append(mat)
    print(f"PROP {name}: {len(mesh.polygons)} triangles")
    return obj


def clear():
    for obj in list(bpy.data.objects):
        bpy.data.objects.remove(obj)
    for coll in (bpy.data.meshes, bpy.data.materials):
        for item in list(coll):
            coll.remove(item)


def build_prop(name, out_dir):
    clear()
    make, ao_height, make_far = PROPS[name]
    assemble(name, make(), ao_height)
    if make_far:
        assemble(name + ".LOD1", make_far(), ao_height)
    path = f"{out_dir}/{name}.glb"
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_animations=False,
                              export_colors=True, export_skins=False, export_yup=True,
                              export_texcoords=True, export_normals=True, export_materials="EXPORT")
    print(f"PROP wrote {path}")


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        print("usage: blender --background --factory-startup --python props.py -- OUT_DIR [NAME ...]")
        sys.exit(2)
    out_dir, names = argv[0], argv[1:] or list(PROPS)
    for name in names:
        build_prop(name, out_dir)


main()
