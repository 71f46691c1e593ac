"""The pieces every level generator builds scene files from: boxes, cylinders and groups as
scene-file objects, and the writer that lays them out one object a line under a header comment.
Imported by the generate.py scripts beside the levels' templates (content/templates/*/)."""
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
    lines = [f"// {line}" if line else "//" for line in header.splitlines()]
    path.write_text("\n".join(lines) + '\n{ "object":\n' + dump(root, 1) + "\n}\n")


def barrier(name, x, y, z):
    """An unseen solid box spanning the ranges x, y, z."""
    return {"name": name, "position": [r((x[0] + x[1]) / 2), r((y[0] + y[1]) / 2), r((z[0] + z[1]) / 2)],
            "scale": [r(x[1] - x[0]), r(y[1] - y[0]), r(z[1] - z[0])], "components": [{"type": "BoxCollider"}]}
