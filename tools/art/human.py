"""The game's humans: one shared rig and body generator, one .glb per character.

    blender --background --factory-startup --python tools/art/human.py -- OUT_DIR [NAME ...]

Writes OUT_DIR/NAME.glb for each character of CHARACTERS (all by default). Every file holds the
same skeleton, the skinned body in submeshes by material (suit, head, gear, then the dark pieces
and the visor where it has them, in that order: the game puts its skin materials on the first
two; the exporter keeps vertex colours only in part, so each colour is a material), a lower-detail copy of the body ("<name>.LOD1"), the
socket "Grip.R" (where a held weapon's grip goes, barrel along +Z when the arm points forward)
and the clips the animator blends (CLIPS). Nothing is random: a run gives the same files.

Axes: the exporter turns Blender's Z-up into glTF's Y-up, and the character faces Blender's -Y,
so it faces +Z in the game. The game's +X is the character's right: the right side ("R") is
built on +X here.
"""
import math
import sys

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector

# [SECTION] Characters

TEAL = (0.05, 0.55, 0.58)
WHITE = (0.9, 0.92, 0.93)
DARK = (0.11, 0.12, 0.14)
SKIN = (0.86, 0.66, 0.52)
RED = (0.72, 0.1, 0.08)
GREY = (0.25, 0.26, 0.28)


def linear(color):
    """A colour as the eye sees it (sRGB, as the game's materials give theirs) in the file's linear space."""
    return tuple(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in color)

# build: shoulder width, girth and limb thickness factors; gear: what is worn.
CHARACTERS = {
    "player0": dict(build=1.0, girth=1.0, helmet="helmet", pack="small", suit=TEAL, gear=WHITE,
                    visor=(0.2, 0.95, 0.9)),
    "player1": dict(build=0.92, girth=0.9, helmet="cap", pack=None, suit=TEAL, gear=WHITE,
                    visor=(0.2, 0.95, 0.9)),
    "player2": dict(build=1.12, girth=1.18, helmet="full", pack="large", suit=TEAL, gear=WHITE,
                    visor=(0.2, 0.95, 0.9)),
    "player3": dict(build=1.0, girth=1.0, helmet=None, pack="radio", suit=TEAL, gear=WHITE,
                    visor=(0.2, 0.95, 0.9)),
    "enemy_soldier": dict(build=1.0, girth=1.05, helmet="helmet", pack=None, suit=GREY, gear=RED,
                          visor=(1.0, 0.25, 0.12)),
    "enemy_heavy": dict(build=1.15, girth=1.25, helmet="full", pack="small", suit=GREY, gear=RED,
                        visor=(1.0, 0.25, 0.12)),
}

# [SECTION] The rig: bone name, parent, head, tail (metres, right side on +X)

def rig(build):
    s = 0.2 * build  # shoulder half-width
    bones = [
        ("Root", None, (0, 0, 0), (0, 0.2, 0)),
        ("Hips", "Root", (0, 0, 0.95), (0, 0, 1.05)),
        ("Spine", "Hips", (0, 0, 1.05), (0, 0, 1.25)),
        ("Chest", "Spine", (0, 0, 1.25), (0, 0, 1.47)),
        ("Neck", "Chest", (0, 0, 1.47), (0, 0, 1.57)),
        ("Head", "Neck", (0, 0, 1.57), (0, 0, 1.8)),
    ]
    for side, x in (("R", 1), ("L", -1)):
        bones += [
            (f"Shoulder.{side}", "Chest", (0.04 * x, 0, 1.43), (s * x, 0, 1.43)),
            (f"UpperArm.{side}", f"Shoulder.{side}", (s * x, 0, 1.43), ((s + 0.05) * x, 0.0, 1.15)),
            (f"LowerArm.{side}", f"UpperArm.{side}", ((s + 0.05) * x, 0.0, 1.15), ((s + 0.08) * x, -0.03, 0.9)),
            (f"Hand.{side}", f"LowerArm.{side}", ((s + 0.08) * x, -0.03, 0.9), ((s + 0.09) * x, -0.04, 0.78)),
            (f"Thigh.{side}", "Hips", (0.1 * x, 0, 0.93), (0.11 * x, 0, 0.52)),
            (f"Shin.{side}", f"Thigh.{side}", (0.11 * x, 0, 0.52), (0.11 * x, 0.01, 0.09)),
            (f"Foot.{side}", f"Shin.{side}", (0.11 * x, 0.01, 0.09), (0.11 * x, -0.14, 0.03)),
        ]
    return bones


def make_armature(name, build):
    data = bpy.data.armatures.new(name + "Rig")
    arm = bpy.data.objects.new(name + "Rig", data)
    bpy.context.scene.collection.objects.link(arm)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    for bone, parent, head, tail in rig(build):
        eb = data.edit_bones.new(bone)
        eb.head, eb.tail = Vector(head), Vector(tail)
        eb.roll = 0.0
        if parent:
            eb.parent = data.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return arm


# [SECTION] Geometry helpers: parts made with bmesh, each with its colour and bones

class Part:
    """One piece of gear; round pieces (heads, helmets) are smooth-shaded, boxes stay crisp."""
    def __init__(self, bm, color, bone=None, material=0, smooth=False):
        self.bm, self.color, self.bone, self.material, self.smooth = bm, color, bone, material, smooth


def box(size, center, bevel=0.015, color=WHITE, bone=None, material=2, rot=None):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=bm.edges[:] + bm.verts[:], offset=bevel, segments=1, affect="EDGES")
    if rot:
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(rot[1]), 3, rot[0]))
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    return Part(bm, color, bone, material)


def ellipsoid(radii, center, color, bone, material, segments=10, rings=6):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=1.0)
    bmesh.ops.scale(bm, vec=Vector(radii), verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    return Part(bm, color, bone, material, smooth=True)


def dome(radius, center, color, bone, scale=(1, 1, 1), cut=0.0):
    """The upper half of a sphere (a helmet shell), cut `cut` metres below its equator."""
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=12, v_segments=8, radius=radius)
    bmesh.ops.delete(bm, geom=[v for v in bm.verts if v.co.z < -cut - 1e-4], context="VERTS")
    bmesh.ops.scale(bm, vec=Vector(scale), verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    # Close the rim.
    edges = [e for e in bm.edges if e.is_boundary]
    bmesh.ops.holes_fill(bm, edges=edges, sides=0)
    return Part(bm, color, bone, 2, smooth=True)


# [SECTION] The body: a skin-modifier skeleton smoothed once, weighted to the bones by distance

def body_graph(build, girth):
    s = 0.2 * build
    g = girth
    # vertex: (position, radius x, radius y)
    verts = {
        "pelvis": ((0, 0, 0.93), 0.15 * g, 0.11 * g),
        "waist": ((0, 0, 1.07), 0.14 * g, 0.1 * g),
        "chest": ((0, -0.005, 1.28), 0.17 * g * build, 0.12 * g),
        "neckbase": ((0, 0, 1.46), 0.1 * build, 0.08),
        "necktop": ((0, 0.005, 1.56), 0.055, 0.055),
    }
    edges = [("pelvis", "waist"), ("waist", "chest"), ("chest", "neckbase"), ("neckbase", "necktop")]
    for side, x in (("R", 1), ("L", -1)):
        verts.update({
            f"shoulder{side}": ((s * x, 0, 1.42), 0.065 * g, 0.065 * g),
            f"elbow{side}": (((s + 0.05) * x, 0, 1.15), 0.05 * g, 0.05 * g),
            f"wrist{side}": (((s + 0.08) * x, -0.03, 0.91), 0.04 * g, 0.035 * g),
            f"hand{side}": (((s + 0.09) * x, -0.04, 0.8), 0.045, 0.025),
            f"hip{side}": ((0.1 * x, 0, 0.88), 0.085 * g, 0.085 * g),
            f"knee{side}": ((0.11 * x, 0, 0.52), 0.065 * g, 0.065 * g),
            f"ankle{side}": ((0.11 * x, 0.01, 0.1), 0.05 * g, 0.05 * g),
            f"toe{side}": ((0.11 * x, -0.13, 0.04), 0.05, 0.035),
        })
        edges += [("chest", f"shoulder{side}"), (f"shoulder{side}", f"elbow{side}"),
                  (f"elbow{side}", f"wrist{side}"), (f"wrist{side}", f"hand{side}"),
                  ("pelvis", f"hip{side}"), (f"hip{side}", f"knee{side}"),
                  (f"knee{side}", f"ankle{side}"), (f"ankle{side}", f"toe{side}")]
    return verts, edges


def make_body(name, build, girth, smooth):
    verts, edges = body_graph(build, girth)
    names = list(verts)
    mesh = bpy.data.meshes.new(name + "Skin")
    mesh.from_pydata([verts[n][0] for n in names], [(names.index(a), names.index(b)) for a, b in edges], [])
    obj = bpy.data.objects.new(name + "Skin", mesh)
    bpy.context.scene.collection.objects.link(obj)
    skin = obj.modifiers.new("skin", "SKIN")
    skin.use_smooth_shade = True
    for i, n in enumerate(names):
        entry = mesh.skin_vertices[0].data[i]
        entry.radius = (verts[n][1], verts[n][2])
        entry.use_root = n == "pelvis"
    if smooth:
        sub = obj.modifiers.new("sub", "SUBSURF")
        sub.levels = 1
    depsgraph = bpy.context.evaluated_depsgraph_get()
    bm = bmesh.new()
    bm.from_object(obj, depsgraph)
    bpy.data.objects.remove(obj)
    return bm


# [SECTION] Weights

def segment_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.length_squared, 1e-9)))
    return (p - (a + ab * t)).length


DEFORMING = ["Hips", "Spine", "Chest", "Neck", "Head"] + [
    f"{b}.{s}" for s in ("R", "L") for b in ("Shoulder", "UpperArm", "LowerArm", "Hand", "Thigh", "Shin", "Foot")]


def body_weights(p, bones):
    """Two nearest bones, blended where the distances are close (the joints)."""
    scored = []
    for name in DEFORMING:
        _, head, tail = bones[name]
        d = segment_distance(p, Vector(head), Vector(tail))
        # The torso's bones are wide: keep limbs from taking its vertices.
        if name in ("Hips", "Spine", "Chest"):
            d *= 0.55
        scored.append((d, name))
    scored.sort()
    (d0, b0), (d1, b1) = scored[0], scored[1]
    blend = 0.035
    w1 = 0.5 * max(0.0, 1.0 - (d1 - d0) / blend)
    return [(b0, 1.0 - w1), (b1, w1)] if w1 > 0.01 else [(b0, 1.0)]


# [SECTION] Gear and face

def gear_parts(c, build, girth, lod):
    s = 0.2 * build
    g = girth
    parts = []
    seg = 8 if lod else 12
    # Head and face: the head material (submesh 1).
    parts.append(ellipsoid((0.1, 0.11, 0.125), (0, -0.01, 1.66), WHITE, "Head", 1, seg, 6 if lod else 8))
    if not lod:
        for x in (0.035, -0.035):
            parts.append(ellipsoid((0.014, 0.008, 0.012), (x, -0.112, 1.68), DARK, "Head", 1, 6, 4))
            parts.append(box((0.034, 0.012, 0.008), (x, -0.112, 1.705), 0.0, (0.3, 0.2, 0.15), "Head", 1))
        parts.append(box((0.02, 0.03, 0.04), (0, -0.125, 1.645), 0.005, (1.0, 0.93, 0.9), "Head", 1))
        parts.append(box((0.04, 0.01, 0.01), (0, -0.112, 1.61), 0.0, (0.55, 0.3, 0.28), "Head", 1))
        for x in (0.1, -0.1):
            parts.append(ellipsoid((0.015, 0.025, 0.035), (x, 0.0, 1.66), WHITE, "Head", 1, 6, 4))
    # Vest, belt, pads, boots, gloves: the gear material (submesh 2).
    parts.append(box((0.38 * g * build, 0.27 * g, 0.3), (0, -0.005, 1.27), 0.03, c["gear"], "Chest"))
    parts.append(box((0.33 * g, 0.23 * g, 0.06), (0, 0, 1.0), 0.01, DARK, "Hips"))
    if not lod:
        for x in (0.09, -0.09):
            parts.append(box((0.07, 0.04, 0.1), (x, -0.135 * g, 1.25), 0.01, DARK, "Chest"))  # pouches
        parts.append(box((0.05, 0.03, 0.03), (0.0, -0.14 * g, 1.0), 0.005, (0.8, 0.8, 0.75), "Hips"))  # buckle
    for side, x in (("R", 1), ("L", -1)):
        parts.append(box((0.13 * g, 0.13 * g, 0.1), ((s + 0.01) * x, 0, 1.43), 0.025, c["gear"], f"UpperArm.{side}"))
        parts.append(box((0.12, 0.22, 0.09), (0.11 * x, -0.04, 0.045), 0.02, DARK, f"Foot.{side}"))
        parts.append(box((0.075, 0.06, 0.09), ((s + 0.09) * x, -0.04, 0.79), 0.015, DARK, f"Hand.{side}"))
        parts.append(box((0.12 * g, 0.05, 0.1), (0.11 * x, -0.065 * g, 0.52), 0.015, c["gear"], f"Shin.{side}"))
    helmet = c["helmet"]
    gear_parts_helmet(parts, c, helmet)
    pack = c["pack"]
    if pack == "small":
        parts.append(box((0.26, 0.12, 0.28), (0, 0.18 * g, 1.25), 0.03, c["gear"], "Chest"))
    elif pack == "large":
        parts.append(box((0.34, 0.18, 0.42), (0, 0.21 * g, 1.22), 0.04, c["gear"], "Chest"))
        parts.append(box((0.36, 0.12, 0.1), (0, 0.21 * g, 0.98), 0.03, DARK, "Chest"))
    elif pack == "radio":
        parts.append(box((0.24, 0.12, 0.3), (0, 0.18 * g, 1.24), 0.02, DARK, "Chest"))
        parts.append(box((0.012, 0.012, 0.35), (0.08, 0.19 * g, 1.55), 0.0, DARK, "Chest"))
    # Gear is coloured by material: dark pieces and visors have their own, the cap wears the suit.
    for part in parts:
        if part.material != 2:
            continue
        if part.color == DARK:
            part.material = 3
        elif part.color == c["visor"]:
            part.material = 4
        elif part.color == c["suit"]:
            part.material = 0
    return parts


def gear_parts_helmet(parts, c, helmet):
    if helmet == "helmet":
        parts.append(dome(0.135, (0, -0.005, 1.69), c["gear"], "Head", (1.0, 1.06, 0.95), 0.02))
        parts.append(box((0.17, 0.03, 0.035), (0, -0.125, 1.705), 0.008, c["visor"], "Head"))
    elif helmet == "full":
        parts.append(dome(0.145, (0, 0.0, 1.67), c["gear"], "Head", (1.0, 1.05, 1.05), 0.09))
        parts.append(box((0.2, 0.04, 0.06), (0, -0.135, 1.68), 0.01, c["visor"], "Head"))
    elif helmet == "cap":
        parts.append(dome(0.118, (0, 0.0, 1.715), c["suit"], "Head", (1.0, 1.05, 0.8), 0.0))
        parts.append(box((0.16, 0.1, 0.015), (0, -0.12, 1.72), 0.005, c["suit"], "Head"))


# [SECTION] Assembling one skinned mesh

def box_uv(co, normal):
    a = [abs(v) for v in normal]
    if a[2] >= a[0] and a[2] >= a[1]:
        return (co.x * 3.0, co.y * 3.0)
    if a[0] >= a[1]:
        return (co.y * 3.0, co.z * 3.0)
    return (co.x * 3.0, co.z * 3.0)


def assemble(name, arm, c, lod):
    build, girth = c["build"], c["girth"]
    bones = {b[0]: b for b in ((n, h, t) for n, _, h, t in rig(build))}
    mesh = bpy.data.meshes.new(name)
    bm = bmesh.new()
    color_layer = bm.loops.layers.color.new("Col")
    uv_layer = bm.loops.layers.uv.new("UVMap")
    deform = bm.verts.layers.deform.verify()
    group_index = {n: i for i, n in enumerate(b[0] for b in rig(build))}

    def add(part_bm, color, bone, material, weigh, smooth):
        mapping = {}
        for v in part_bm.verts:
            nv = bm.verts.new(v.co)
            if weigh:
                for b, w in body_weights(v.co, bones):
                    nv[deform][group_index[b]] = w
            else:
                nv[deform][group_index[bone]] = 1.0
            mapping[v] = nv
        for f in part_bm.faces:
            try:
                nf = bm.faces.new([mapping[v] for v in f.verts])
            except ValueError:
                continue
            nf.material_index = material
            nf.smooth = smooth
            for loop in nf.loops:
                loop[color_layer] = (*color, 1.0)
                loop[uv_layer].uv = box_uv(loop.vert.co, f.normal)

    body = make_body(name, build, girth, not lod)
    # The hands are gloves and the neck is skin: colour the suit's ends.
    add(body, WHITE, None, 0, True, True)
    for part in gear_parts(c, build, girth, lod):
        add(part.bm, part.color, part.bone, part.material, False, part.smooth)
    bmesh.ops.triangulate(bm, faces=bm.faces[:])
    bm.to_mesh(mesh)
    # Smooth faces meeting at more than 50 degrees (a helmet's shell and its flat rim) keep a
    # hard edge; the round surfaces read as round.
    mesh.use_auto_smooth = True
    mesh.auto_smooth_angle = math.radians(50)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    for bone_name, _, _, _ in rig(build):
        obj.vertex_groups.new(name=bone_name)
    base = name.split(".")[0]
    colours = {"Suit": c["suit"], "Head": SKIN, "Gear": c["gear"], "Dark": DARK, "Visor": c["visor"]}
    for slot in ("Suit", "Head", "Gear", "Dark", "Visor"):
        mat = bpy.data.materials.get(f"{base}.{slot}") or bpy.data.materials.new(f"{base}.{slot}")
        mat.use_backface_culling = True
        mat.diffuse_color = (*linear(colours[slot]), 1)
        obj.data.materials.append(mat)
    obj.parent = arm
    mod = obj.modifiers.new("rig", "ARMATURE")
    mod.object = arm
    print(f"HUMAN {name}: {len(mesh.polygons)} triangles")
    return obj


# [SECTION] Clips: per bone, rotations about the armature's axes (degrees) at key times

def bone_quat(arm, bone, axis_angles):
    """The pose-space rotation of `bone` that turns its subtree by the armature-space rotations."""
    q = Quaternion()
    for axis, degrees in axis_angles:
        q = Quaternion(Vector(axis), math.radians(degrees)) @ q
    rest = arm.data.bones[bone].matrix_local.to_quaternion()
    return rest.inverted() @ q @ rest


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)
FWD = -1  # a forward swing of a leg or arm turns about +X by a negative angle (the character faces -Y)


def swing(deg):
    return [(X, -deg)]


def arms_ready(side_weight=1.0):
    """The two-handed low ready: the weapon across the body, hands in front."""
    return {
        "UpperArm.R": [(X, -35), (Y, 8)], "LowerArm.R": [(X, -60)],
        "UpperArm.L": [(X, -45), (Y, -30)], "LowerArm.L": [(X, -70), (Z, 30)],
    }


def arms_aim():
    return {
        "UpperArm.R": [(X, -80), (Z, 10)], "LowerArm.R": [(X, -10)],
        "UpperArm.L": [(X, -80), (Z, -40)], "LowerArm.L": [(X, -15), (Z, -20)],
        "Chest": [(Z, 10)],
    }


def merge(*poses):
    out = {}
    for pose in poses:
        for bone, rot in pose.items():
            out[bone] = out.get(bone, []) + rot
    return out


def cycle(frames, length):
    """Keys for a looping clip: the first pose repeated at the end."""
    return frames + [(length, frames[0][1])]


def walk_pose(t, stride, knee, arm_swing, lean, bounce):
    ph = 2 * math.pi * t
    pose = {}
    for side, sign in (("R", 1), ("L", -1)):
        sw = math.sin(ph) * sign
        pose[f"Thigh.{side}"] = swing(stride * sw)
        bend = max(0.0, -math.cos(ph + (0 if sign > 0 else math.pi))) * knee + 5
        pose[f"Shin.{side}"] = swing(-bend)
        pose[f"Foot.{side}"] = swing(bend * 0.3 - stride * sw * 0.3)
    pose["Spine"] = [(X, -lean), (Z, 4 * math.sin(ph))]
    return pose, [0, 0, -bounce * abs(math.cos(ph))]


def clip_keys():
    """Clip name -> (loop, keys), keys a list of (time, {bone: rotations}, hips offset)."""
    clips = {}

    def locomotion(length, stride, knee, arm_swing, lean, bounce, arms):
        keys = []
        n = 8
        for i in range(n + 1):
            t = i / n
            pose, hips = walk_pose(t, stride, knee, arm_swing, lean, bounce)
            keys.append((t * length, merge(pose, arms), hips))
        return keys

    ready = arms_ready()
    clips["Idle"] = (True, [
        (0.0, merge(ready, {"Chest": [(X, 0)]}), [0, 0, 0]),
        (1.0, merge(ready, {"Chest": [(X, 3)], "Neck": [(X, -2)]}), [0, 0, -0.005]),
        (2.0, merge(ready, {"Chest": [(X, 0)]}), [0, 0, 0])])
    clips["Walk"] = (True, locomotion(1.0, 24, 35, 0, 3, 0.02, ready))
    clips["Run"] = (True, locomotion(0.66, 42, 80, 0, 12, 0.05, merge(ready, {"Chest": [(X, -8)]})))
    crouch = merge(ready, {"Thigh.R": swing(85), "Shin.R": swing(-110), "Foot.R": swing(25),
                           "Thigh.L": swing(70), "Shin.L": swing(-115), "Foot.L": swing(45),
                           "Spine": [(X, -20)], "Chest": [(X, 8)]})
    clips["Crouch"] = (True, [(0.0, crouch, [0, 0, -0.36]), (1.0, crouch, [0, 0, -0.37]), (2.0, crouch, [0, 0, -0.36])])
    aim = arms_aim()
    clips["Aim"] = (True, [(0.0, aim, [0, 0, 0]), (1.0, merge(aim, {"Chest": [(X, 1)]}), [0, 0, 0]), (2.0, aim, [0, 0, 0])])
    kick = merge(aim, {"UpperArm.R": [(X, 8)], "UpperArm.L": [(X, 8)], "Chest": [(X, 4)]})
    clips["Fire"] = (False, [(0.0, aim, [0, 0, 0]), (0.05, kick, [0, 0, 0]), (0.2, aim, [0, 0, 0])])
    low = merge({"UpperArm.R": [(X, -30)], "LowerArm.R": [(X, -70)], "UpperArm.L": [(X, -20), (Y, -20)],
                 "LowerArm.L": [(X, -100), (Z, 40)], "Chest": [(X, 6)], "Neck": [(X, 15)]})
    mag = merge(low, {"UpperArm.L": [(X, 25)], "LowerArm.L": [(X, 60)]})
    clips["Reload"] = (False, [(0.0, ready, [0, 0, 0]), (0.3, low, [0, 0, 0]), (0.8, mag, [0, 0, 0]),
                               (1.2, low, [0, 0, 0]), (1.5, ready, [0, 0, 0])])
    carry = {"UpperArm.R": [(X, -55), (Z, -15)], "LowerArm.R": [(X, -45)],
             "UpperArm.L": [(X, -55), (Z, 15)], "LowerArm.L": [(X, -45)], "Chest": [(X, 5)]}
    clips["Carry"] = (True, [(0.0, carry, [0, 0, 0]), (2.0, carry, [0, 0, 0])])
    tuck = merge(ready, {"Thigh.R": swing(50), "Shin.R": swing(-80), "Thigh.L": swing(25), "Shin.L": swing(-60),
                         "Spine": [(X, -8)]})
    clips["Jump"] = (False, [(0.0, ready, [0, 0, 0]), (0.2, tuck, [0, 0, 0]), (0.8, tuck, [0, 0, 0])])
    big = merge({"Thigh.R": swing(95), "Shin.R": swing(-120), "Thigh.L": swing(90), "Shin.L": swing(-120),
                 "UpperArm.R": [(Y, 60), (X, -40)], "UpperArm.L": [(Y, -60), (X, -40)],
                 "Spine": [(X, -25)]})
    clips["JumpBig"] = (False, [(0.0, ready, [0, 0, 0]), (0.25, big, [0, 0, 0.1]), (0.9, big, [0, 0, 0.1]),
                                (1.2, tuck, [0, 0, 0])])
    hit = merge(ready, {"Spine": [(X, 18)], "Chest": [(X, 10)], "Neck": [(X, 15)]})
    clips["Hit"] = (False, [(0.0, ready, [0, 0, 0]), (0.08, hit, [0, 0, 0]), (0.35, ready, [0, 0, 0])])
    fall = {"Root": [(X, 88)], "Spine": [(X, 8)], "Thigh.R": swing(15), "Shin.R": swing(-20),
            "Thigh.L": swing(-5), "UpperArm.R": [(Y, 70)], "UpperArm.L": [(Y, -70)], "Neck": [(X, 10)]}
    knees = {"Thigh.R": swing(40), "Shin.R": swing(-70), "Thigh.L": swing(35), "Shin.L": swing(-75),
             "Spine": [(X, -15)]}
    clips["Death"] = (False, [(0.0, ready, [0, 0, 0]), (0.35, knees, [0, 0, -0.25]), (1.0, fall, [0, 0, -0.85]),
                              (1.1, fall, [0, 0, -0.83]), (1.2, fall, [0, 0, -0.85])])
    return clips


def key_clips(arm):
    arm.animation_data_create()
    for bone in arm.pose.bones:
        bone.rotation_mode = "QUATERNION"
    fps = 30
    bpy.context.scene.render.fps = fps
    for name, (loop, keys) in clip_keys().items():
        action = bpy.data.actions.new(name)
        arm.animation_data.action = action
        for t, pose, hips in keys:
            frame = 1 + t * fps
            for bone in arm.pose.bones:
                bone.rotation_quaternion = bone_quat(arm, bone.name, pose.get(bone.name, []))
                bone.keyframe_insert("rotation_quaternion", frame=frame, group=bone.name)
            # Hips offsets are in the armature's axes; the Hips bone points up (+Z = its Y).
            hb = arm.pose.bones["Hips"]
            rest = arm.data.bones["Hips"].matrix_local.to_3x3()
            hb.location = rest.inverted() @ Vector(hips)
            hb.keyframe_insert("location", frame=frame, group="Hips")
        track = arm.animation_data.nla_tracks.new()
        track.name = name
        track.strips.new(name, 1, action)
        arm.animation_data.action = None
    for bone in arm.pose.bones:
        bone.rotation_quaternion = Quaternion()
        bone.location = Vector()


# [SECTION] One character

def clear():
    for obj in list(bpy.data.objects):
        bpy.data.objects.remove(obj)
    for coll in (bpy.data.meshes, bpy.data.armatures, bpy.data.actions, bpy.data.materials):
        for item in list(coll):
            coll.remove(item)


def build_character(name, out_dir):
    clear()
    c = CHARACTERS[name]
    arm = make_armature(name, c["build"])
    assemble(name, arm, c, lod=False)
    assemble(name + ".LOD1", arm, c, lod=True)
    grip = bpy.data.objects.new("Grip.R", None)
    bpy.context.scene.collection.objects.link(grip)
    grip.parent = arm
    grip.parent_type = "BONE"
    grip.parent_bone = "Hand.R"
    bpy.context.view_layer.update()
    s = 0.2 * c["build"]
    # Barrel down the hanging arm (glTF +Z -> -Y up there), the weapon's top forward.
    grip.matrix_world = Matrix.Translation(((s + 0.09), -0.04, 0.8)) @ Matrix.Rotation(math.radians(90), 4, "X")
    key_clips(arm)
    path = f"{out_dir}/{name}.glb"
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_animations=True,
                              export_nla_strips=True, export_colors=True, export_skins=True,
                              export_all_influences=False, export_def_bones=False,
                              # Every second frame (15 keys a second, the clips are slow curves)
                              # and no keys where a channel holds still: a third of the size.
                              export_force_sampling=True, export_frame_step=2,
                              export_optimize_animation_size=True, export_yup=True,
                              export_texcoords=True, export_normals=True, export_materials="EXPORT")
    print(f"HUMAN wrote {path}")


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        print("usage: blender --background --factory-startup --python human.py -- OUT_DIR [NAME ...]")
        sys.exit(2)
    # Names of the other generator's files are its own to write.
    out_dir, names = argv[0], [n for n in argv[1:] if n in CHARACTERS] if argv[1:] else list(CHARACTERS)
    for name in names:
        build_character(name, out_dir)


main()
