"""The game's weapons and mission objects: one static .glb each, coloured by vertex.

    blender --background --factory-startup --python tools/art/weapons.py -- OUT_DIR [NAME ...]

Writes OUT_DIR/NAME.glb for each prop of PROPS (all by default). Each file holds one mesh with a
material per colour (COLOURS, one submesh each; the exporter keeps a mesh's vertex colours only
in part, so colours live in the materials). Nothing is random: a run gives the same files.

Pieces are placed in the game's axes: +X right, +Y up, +Z forward. A weapon's grip is at the
origin with the barrel along +Z, as the weapon templates expect (their Aim and MuzzleFlash points
sit at the muzzle given here); the keycard stands in the XY plane, centred, to spin about Y.
"""
import math
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

# [SECTION] Colours (each is a material of that name)

GUNMETAL = (0.2, 0.21, 0.23)
POLYMER = (0.075, 0.08, 0.085)
EDGE = (0.32, 0.33, 0.35)
ACCENT = (0.95, 0.52, 0.08)
WOOD = (0.46, 0.26, 0.12)
WOOD_DARK = (0.3, 0.16, 0.08)
GLASS = (0.1, 0.3, 0.45)
CARD = (0.98, 0.7, 0.12)
CARD_STRIPE = (0.12, 0.12, 0.14)
CHIP = (0.85, 0.72, 0.35)
WHITE = (0.95, 0.95, 0.93)
COLOURS = {"Gunmetal": GUNMETAL, "Polymer": POLYMER, "Edge": EDGE, "Accent": ACCENT, "Wood": WOOD,
           "WoodDark": WOOD_DARK, "Glass": GLASS, "Card": CARD, "CardStripe": CARD_STRIPE, "Chip": CHIP,
           "White": WHITE}



def linear(color):
    """A colour as the eye sees it (sRGB, as the game's materials give theirs) in the file's linear space."""
    return tuple(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in color)


# [SECTION] Pieces: (bmesh, colour, smooth)


def box(size, center, color, bevel=0.003, rot_x=0.0):
    """A bevelled box of `size` metres, turned `rot_x` degrees about X (its bottom goes back)."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=bm.edges[:] + bm.verts[:], offset=bevel, segments=1, affect="EDGES")
    if rot_x:
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(rot_x), 3, "X"))
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    return bm, color, False


def tube(radius, length, center, color, segments=12, axis="Z", radius2=None):
    """A closed cylinder (a cone with `radius2`) along `axis`, `length` metres long."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=segments, radius1=radius,
                          radius2=radius if radius2 is None else radius2, depth=length)
    if axis == "Y":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(-90), 3, "X"))
    elif axis == "X":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(90), 3, "Y"))
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    return bm, color, True


def ball(radius, center, color):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=8, v_segments=5, radius=radius)
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    return bm, color, True


# [SECTION] Weapons (sizes and places follow the templates' Aim, LeftHand and muzzle points)


def pistol():
    parts = [
        box((0.032, 0.038, 0.19), (0, 0.057, 0.06), GUNMETAL, 0.004),         # slide
        box((0.03, 0.026, 0.15), (0, 0.026, 0.05), POLYMER),                  # frame
        box((0.031, 0.11, 0.046), (0, -0.04, -0.008), POLYMER, 0.006, 15),    # grip
        box((0.033, 0.05, 0.035), (0, -0.05, -0.015), EDGE, 0.004, 15),       # grip panel
        box((0.006, 0.008, 0.035), (0, 0.0, 0.045), POLYMER, 0.0),           # trigger guard, bottom
        box((0.006, 0.03, 0.006), (0, 0.006, 0.063), POLYMER, 0.0),          # trigger guard, front
        box((0.005, 0.018, 0.006), (0, 0.004, 0.035), EDGE, 0.0, -10),       # trigger
        box((0.006, 0.01, 0.008), (0, 0.081, 0.14), ACCENT, 0.0),            # front sight
        box((0.022, 0.01, 0.008), (0, 0.081, -0.025), POLYMER, 0.0),         # rear sight
        tube(0.007, 0.012, (0, 0.056, 0.155), POLYMER, 8),                     # muzzle
    ]
    for i in range(4):  # the slide's grip lines
        parts.append(box((0.034, 0.03, 0.003), (0, 0.058, -0.02 + 0.008 * i), POLYMER, 0.0))
    return parts


def rifle():
    parts = [
        box((0.05, 0.07, 0.36), (0, 0.055, 0.08), GUNMETAL, 0.005),            # upper receiver
        box((0.046, 0.04, 0.22), (0, 0.005, 0.06), POLYMER, 0.004),           # lower receiver
        box((0.035, 0.1, 0.045), (0, -0.045, -0.01), POLYMER, 0.006, 20),     # grip
        box((0.04, 0.075, 0.12), (0, 0.035, -0.15), POLYMER, 0.006),          # stock, front
        box((0.046, 0.11, 0.14), (0, 0.02, -0.28), POLYMER, 0.008),           # stock, butt
        box((0.05, 0.115, 0.02), (0, 0.02, -0.355), EDGE, 0.004),             # butt pad
        box((0.034, 0.09, 0.055), (0, -0.05, 0.13), GUNMETAL, 0.004, 8),      # magazine
        box((0.034, 0.07, 0.05), (0, -0.115, 0.118), GUNMETAL, 0.004, 20),    # magazine, curved end
        box((0.058, 0.062, 0.22), (0, 0.045, 0.36), POLYMER, 0.008),          # handguard
        box((0.02, 0.012, 0.56), (0, 0.094, 0.2), EDGE, 0.0),                 # top rail
        box((0.03, 0.034, 0.09), (0, 0.118, 0.07), POLYMER, 0.004),           # sight body
        box((0.026, 0.024, 0.004), (0, 0.12, 0.116), GLASS, 0.0),             # sight glass
        box((0.004, 0.004, 0.004), (0, 0.12, 0.12), ACCENT, 0.0),             # the red dot
        box((0.008, 0.03, 0.01), (0, 0.105, 0.45), POLYMER, 0.0),             # front sight post
        tube(0.011, 0.2, (0, 0.05, 0.56), GUNMETAL, 10),                        # barrel
        tube(0.016, 0.05, (0, 0.05, 0.645), POLYMER, 8),                        # flash hider
        box((0.012, 0.012, 0.03), (0.03, 0.07, -0.02), EDGE, 0.0),            # charging handle
        box((0.006, 0.02, 0.008), (0, -0.02, 0.02), EDGE, 0.0, -10),          # trigger
        box((0.006, 0.006, 0.06), (0, -0.035, 0.03), POLYMER, 0.0),           # trigger guard
    ]
    for i in range(5):  # the handguard's vents
        parts.append(box((0.06, 0.012, 0.018), (0, 0.045, 0.29 + 0.034 * i), EDGE, 0.0))
    return parts


def shotgun():
    parts = [
        box((0.055, 0.075, 0.24), (0, 0.047, 0.05), GUNMETAL, 0.006),         # receiver
        box((0.058, 0.02, 0.06), (0, 0.05, 0.06), POLYMER, 0.0),              # ejection port
        box((0.036, 0.09, 0.046), (0, -0.04, -0.02), WOOD, 0.008, 25),        # grip
        box((0.048, 0.08, 0.14), (0, 0.03, -0.15), WOOD, 0.01),               # stock, neck
        box((0.052, 0.13, 0.17), (0, 0.015, -0.3), WOOD, 0.012),              # stock, butt
        box((0.056, 0.135, 0.022), (0, 0.015, -0.39), WOOD_DARK, 0.005),      # butt pad
        tube(0.016, 0.5, (0, 0.064, 0.42), GUNMETAL, 12),                       # barrel
        tube(0.013, 0.36, (0, 0.026, 0.36), GUNMETAL, 10),                      # magazine tube
        tube(0.014, 0.012, (0, 0.026, 0.545), EDGE, 10),                        # tube cap
        box((0.03, 0.03, 0.012), (0, 0.045, 0.6), GUNMETAL, 0.003),           # barrel clamp
        box((0.006, 0.022, 0.008), (0, -0.012, 0.01), EDGE, 0.0, -10),        # trigger
        box((0.006, 0.006, 0.06), (0, -0.027, 0.02), POLYMER, 0.0),           # trigger guard
        ball(0.006, (0, 0.083, 0.655), ACCENT),                                 # bead
    ]
    for i in range(5):  # the pump's grooves
        parts.append(box((0.054, 0.056, 0.018), (0, 0.022, 0.29 + 0.025 * i), WOOD if i % 2 else WOOD_DARK, 0.004))
    return parts


def sniper():
    parts = [
        box((0.05, 0.07, 0.34), (0, 0.05, 0.08), GUNMETAL, 0.005),             # receiver
        box((0.054, 0.05, 0.5), (0, 0.015, 0.12), WOOD_DARK, 0.008),          # fore-end, the stock's front
        box((0.035, 0.1, 0.046), (0, -0.045, -0.01), POLYMER, 0.007, 20),     # grip
        box((0.05, 0.09, 0.14), (0, 0.03, -0.14), WOOD_DARK, 0.01),           # stock, neck
        box((0.052, 0.14, 0.2), (0, 0.015, -0.3), WOOD_DARK, 0.012),          # stock, butt
        box((0.054, 0.145, 0.02), (0, 0.015, -0.405), POLYMER, 0.005),        # butt pad
        box((0.04, 0.03, 0.14), (0, 0.095, -0.22), POLYMER, 0.008),           # cheek rest
        box((0.035, 0.06, 0.07), (0, -0.035, 0.12), GUNMETAL, 0.004),         # magazine
        tube(0.01, 0.6, (0, 0.05, 0.62), GUNMETAL, 10),                         # barrel
        tube(0.017, 0.05, (0, 0.05, 0.905), POLYMER, 8),                        # muzzle brake
        tube(0.02, 0.24, (0, 0.128, 0.08), POLYMER, 12),                        # scope tube
        tube(0.027, 0.07, (0, 0.128, 0.225), POLYMER, 12, radius2=0.02),        # objective bell
        tube(0.024, 0.05, (0, 0.128, -0.07), POLYMER, 12),                      # eyepiece
        tube(0.026, 0.004, (0, 0.128, 0.262), GLASS, 12),                       # lens
        tube(0.008, 0.03, (0, 0.155, 0.08), EDGE, 8, "Y"),                      # turret, top
        tube(0.008, 0.03, (0.027, 0.128, 0.08), EDGE, 8, "X"),                  # turret, side
        box((0.02, 0.03, 0.02), (0, 0.095, 0.01), EDGE, 0.0),                 # scope mount, rear
        box((0.02, 0.03, 0.02), (0, 0.095, 0.16), EDGE, 0.0),                 # scope mount, front
        box((0.06, 0.01, 0.01), (0.03, 0.07, 0.0), GUNMETAL, 0.0),            # bolt handle
        ball(0.012, (0.062, 0.07, 0.0), GUNMETAL),                              # bolt knob
        box((0.006, 0.022, 0.008), (0, -0.015, 0.03), EDGE, 0.0, -10),        # trigger
        box((0.01, 0.01, 0.2), (0.018, -0.02, 0.4), GUNMETAL, 0.0),           # folded bipod leg
        box((0.01, 0.01, 0.2), (-0.018, -0.02, 0.4), GUNMETAL, 0.0),          # folded bipod leg
    ]
    return parts


# [SECTION] Mission objects


def keycard():
    """The security room's keycard, at the size it floats over its check point."""
    parts = [
        box((0.3, 0.19, 0.018), (0, 0, 0), CARD, 0.012),
        box((0.302, 0.04, 0.02), (0, -0.05, 0), CARD_STRIPE, 0.0),              # the magnetic stripe
        box((0.05, 0.04, 0.021), (-0.08, 0.035, 0), CHIP, 0.004),               # the chip
        box((0.09, 0.012, 0.021), (0.06, 0.05, 0), WHITE, 0.0),                 # name lines
        box((0.06, 0.012, 0.021), (0.045, 0.025, 0), WHITE, 0.0),
        box((0.03, 0.012, 0.021), (-0.125, 0.075, 0), CARD_STRIPE, 0.003),      # lanyard slot
    ]
    return parts


PROPS = {"pistol": pistol, "rifle": rifle, "shotgun": shotgun, "sniper": sniper, "keycard": keycard}

# [SECTION] Writing one prop


def clear():
    for obj in list(bpy.data.objects):
        bpy.data.objects.remove(obj)
    for coll in (bpy.data.meshes, bpy.data.materials):
        for item in list(coll):
            coll.remove(item)


def build_prop(name, out_dir):
    clear()
    mesh = bpy.data.meshes.new(name)
    bm = bmesh.new()
    uv_layer = bm.loops.layers.uv.new("UVMap")
    names = list(COLOURS)
    used = []  # material slots in first use
    for part_bm, color, smooth in PROPS[name]():
        colour_name = names[list(COLOURS.values()).index(color)]
        if colour_name not in used:
            used.append(colour_name)
        mapping = {v: bm.verts.new(v.co) for v in part_bm.verts}
        for f in part_bm.faces:
            try:
                nf = bm.faces.new([mapping[v] for v in f.verts])
            except ValueError:
                continue
            nf.smooth = smooth
            nf.material_index = used.index(colour_name)
            for loop in nf.loops:
                loop[uv_layer].uv = (loop.vert.co.x * 4.0, loop.vert.co.z * 4.0)
        part_bm.free()
    bmesh.ops.triangulate(bm, faces=bm.faces[:])
    # The game's axes to Blender's (the exporter turns Blender's Z-up back to the game's Y-up).
    bmesh.ops.transform(bm, matrix=Matrix.Rotation(math.radians(90), 4, "X"), verts=bm.verts)
    bm.to_mesh(mesh)
    mesh.use_auto_smooth = True
    mesh.auto_smooth_angle = math.radians(40)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    for colour_name in used:
        mat = bpy.data.materials.new(f"{name}.{colour_name}")
        mat.use_backface_culling = True
        mat.diffuse_color = (*linear(COLOURS[colour_name]), 1)
        obj.data.materials.append(mat)
    print(f"PROP {name}: {len(mesh.polygons)} triangles")
    path = f"{out_dir}/{name}.glb"
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_animations=False,
                              export_colors=False, export_skins=False, export_yup=True,
                              export_texcoords=True, export_normals=True, export_materials="EXPORT")
    print(f"PROP wrote {path}")


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        print("usage: blender --background --factory-startup --python weapons.py -- OUT_DIR [NAME ...]")
        sys.exit(2)
    # Names of the other generator's files are its own to write.
    out_dir, names = argv[0], [n for n in argv[1:] if n in PROPS] if argv[1:] else list(PROPS)
    for name in names:
        build_prop(name, out_dir)


main()
