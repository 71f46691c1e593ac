"""The pieces every level generator builds scene files from: boxes, cylinders, crates and groups
as scene-file objects, and the writer that sets coplanar box faces apart and lays the objects out
one a line under a header comment. Imported by the generate.py scripts beside the levels'
templates (content/templates/*/) and by tools/levelgen/offices.py."""
import json


def r(v):
    return round(v, 4) + 0.0


def box(name, x, y, z, material, collider=True, static=True):
    """A box spanning the ranges x, y, z (each (low, high)), solid unless `collider` is off."""
    renderer = {"type": "MeshRenderer", "mesh": "box", "materials": [material]}
    if static:
        renderer["isStatic"] = True
    obj = {"name": name,
           "position": [r((x[0] + x[1]) / 2), r((y[0] + y[1]) / 2), r((z[0] + z[1]) / 2)],
           "scale": [r(x[1] - x[0]), r(y[1] - y[0]), r(z[1] - z[0])],
           "components": [renderer]}
    if collider:
        obj["components"].append({"type": "BoxCollider"})
    return obj


def cylinder(name, centre, radius, length, axis, material, static=True):
    """A cylinder along 'x', 'y' or 'z' (the mesh is 1 across and 2 long), seen only."""
    rotation = {"x": [0, 0, 90], "y": None, "z": [90, 0, 0]}[axis]
    renderer = {"type": "MeshRenderer", "mesh": "cylinder", "materials": [material]}
    if static:
        renderer["isStatic"] = True
    obj = {"name": name, "position": [r(c) for c in centre],
           "scale": [r(2 * radius), r(length / 2), r(2 * radius)], "components": [renderer]}
    if rotation:
        obj["rotation"] = rotation
    return obj


def group(name, children, **extra):
    return dict({"name": name, "children": children}, **extra)


def dump(obj, depth):
    """An object entry on one line, or, with children, its keys on one line and a child a line."""
    pad = "  " * depth
    if "children" not in obj:
        return pad + json.dumps(obj, ensure_ascii=False)
    head = json.dumps({k: v for k, v in obj.items() if k != "children"}, ensure_ascii=False)[:-1]
    children = ",\n".join(dump(child, depth + 1) for child in obj["children"])
    return f'{pad}{head}, "children": [\n{children}\n{pad}] }}'


def write(path, header, root):
    """Writes `root` as a template file, its coplanar box faces set apart first (separate)."""
    moved, left = separate(root)
    if moved or left:
        print(f"{path.name}: {moved} box faces inset, {len(left)} pairs left coplanar")
    for a, b, axis, at in left:
        print(f"  left: {a} | {b}  {axis}={at:.3f}")
    lines = [f"// {line}" if line else "//" for line in header.splitlines()]
    path.write_text("\n".join(lines) + '\n{ "object":\n' + dump(root, 1) + "\n}\n")


def barrier(name, x, y, z):
    """An unseen solid box spanning the ranges x, y, z."""
    return {"name": name, "position": [r((x[0] + x[1]) / 2), r((y[0] + y[1]) / 2), r((z[0] + z[1]) / 2)],
            "scale": [r(x[1] - x[0]), r(y[1] - y[0]), r(z[1] - z[0])], "components": [{"type": "BoxCollider"}]}


CRATE_MODEL, CRATE_SIZE = "models/props/crate.glb", 1.2   # the model is a 1.2 m cube on its base


def crates(name, x, y, z):
    """Crates filling the ranges x, y, z: the box's collider as before, drawn by the crate model,
    one crate per square along the longer side (stretched to fit). The models are children of
    the collider's object, so their positions and scales are in its unit box."""
    obj = box(name, x, y, z, None)
    obj["components"] = [{"type": "BoxCollider"}]
    w, h, d = x[1] - x[0], y[1] - y[0], z[1] - z[0]
    along = 0 if w >= d else 2
    count = max(1, round(max(w, d) / min(w, d)))
    children = []
    for i in range(count):
        scale = [w / CRATE_SIZE, h / CRATE_SIZE, d / CRATE_SIZE]
        scale[along] /= count
        position = [0.0, -0.5, 0.0]
        position[along] = (i + 0.5) / count - 0.5
        children.append({"name": f"{name} {i}", "position": [r(p) for p in position],
                         "scale": [r(s / o) for s, o in zip(scale, (w, h, d))],
                         "components": [{"type": "MeshRenderer", "model": CRATE_MODEL, "isStatic": True}]})
    obj["children"] = children
    return obj


# [SECTION] Coplanar faces
# Two boxes whose faces lie in one plane and overlap flicker where they meet (the depth test
# cannot order them). The writer insets one of the two faces a few millimetres, choosing the
# box that matters least: seen-only trim before solid boxes, never the top of a solid slab (floors
# and steps keep their walkable height) while the other will do, then the smaller box.

INSET = 0.003
SEPARATE_PASSES = 6


def _coplanar():
    import pathlib
    import sys
    here = pathlib.Path(__file__).resolve().parents[1] / "art" / "world"
    if str(here) not in sys.path:
        sys.path.insert(0, str(here))
    import coplanar
    return coplanar


def _turn(v, quarter):
    x, y, z = v
    for _ in range(quarter % 4):
        x, z = z, -x  # 90 degrees about +Y, as the engine turns a child
    return [x, y, z]


def _boxes(node, origin, quarter, scale, found, skipped):
    """World boxes of the "box" renderers under `node`: (node, quarter of its parent, parent's
    world scale, low corner, high corner). Objects turned other than by quarters about Y are
    left as they are."""
    rot = node.get("rotation", [0, 0, 0])
    if rot[0] % 360 or rot[2] % 360 or rot[1] % 90:
        skipped.append(node.get("name"))
        return
    pos = node.get("position", [0, 0, 0])
    centre = [o + d for o, d in zip(origin, _turn([p * s for p, s in zip(pos, scale)], quarter))]
    q = quarter + int(rot[1] // 90)
    world_scale = [s * o for s, o in zip(scale, node.get("scale", [1, 1, 1]))]
    for c in node.get("components", []):
        if c.get("type") == "MeshRenderer" and c.get("mesh") == "box":
            half = [abs(h) / 2 for h in _turn(world_scale, q)]
            found.append((node, quarter, scale, q, [ce - h for ce, h in zip(centre, half)],
                          [ce + h for ce, h in zip(centre, half)]))
            break
    for child in node.get("children", []):
        _boxes(child, centre, q, world_scale, found, skipped)


def _solid(node):
    return any(c.get("type") == "BoxCollider" for c in node.get("components", []))


def _inset(entry, axis, low, depth):
    """Moves one world face of a box `depth` metres into the box, in the object's own frame."""
    node, parent_quarter, parent_scale, q, _, _ = entry
    local_axis = axis if axis == 1 or q % 2 == 0 else 2 - axis
    shift = [0.0, 0.0, 0.0]
    shift[axis] = depth / 2 if low else -depth / 2
    local_shift = _turn(shift, 4 - parent_quarter % 4)
    pos = list(node.get("position", [0, 0, 0]))
    node["position"] = [r(p + d / s) for p, d, s in zip(pos, local_shift, parent_scale)]
    own = list(node.get("scale", [1, 1, 1]))
    own[local_axis] = r(own[local_axis] - depth / parent_scale[local_axis])
    node["scale"] = own


def separate(root):
    """Insets one face of every pair of coplanar overlapping box faces under `root`; returns how
    many faces were moved and the pairs still fighting (thin boxes that cannot give way)."""
    coplanar = _coplanar()
    moved = 0
    left = []
    for _ in range(SEPARATE_PASSES):
        found, skipped = [], []
        _boxes(root, [0.0, 0.0, 0.0], 0, [1.0, 1.0, 1.0], found, skipped)
        plain = [(i, tuple(lo), tuple(hi)) for i, (_, _, _, _, lo, hi) in enumerate(found)]
        fights = list(coplanar.fights(plain))
        if not fights:
            return moved, []
        done = set()
        left = []
        for ia, ib, axis_name, at, _ in fights:
            axis = "xyz".index(axis_name)

            def cost(i):
                node, lo, hi = found[i][0], found[i][4], found[i][5]
                low = abs(lo[axis] - at) < coplanar.EPS
                size = hi[axis] - lo[axis]
                # A slab's top is walked on; a wall's top is not.
                walkable = (_solid(node) and axis == 1 and not low
                            and size < min(hi[0] - lo[0], hi[2] - lo[2]))
                volume = (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2])
                return (size < 3 * INSET, walkable, _solid(node), volume), low

            choices = sorted((cost(i), i) for i in (ia, ib))
            (key, low), i = choices[0]
            if key[0]:
                left.append((found[ia][0].get("name"), found[ib][0].get("name"), axis_name, at))
                continue
            if (i, axis, low) in done:
                continue
            done.add((i, axis, low))
            _inset(found[i], axis, low, INSET)
            moved += 1
    return moved, left
