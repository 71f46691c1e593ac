#!/usr/bin/env python3
"""Lists the box faces of a scene file that lie in one plane and overlap: they z-fight.

    python3 tools/art/world/coplanar.py content/scenes/game.json [GROUP_ID]
    python3 tools/art/world/coplanar.py content/templates/level3/building.json

Reads "box" mesh renderers (unit cubes scaled by the object), follows the parents' positions,
rotations about Y by multiples of 90 degrees and scales; other rotations are skipped with a line.
Two faces fight when they face the same way or each other, sit within 1 mm of one plane and share
an area of at least 1 cm², unless a third box's face covers them (a floor under two feet).
Faces of hidden objects (swapped in later) are checked too.
"""
import json
import pathlib
import re
import sys

EPS = 0.001
MIN_AREA = 1e-4


def strip_comments(text):
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            while i < len(text) and text[i] != "\n":
                i += 1
            continue
        else:
            out.append(c)
        i += 1
    return re.sub(r",(\s*[\]}])", r"\1", "".join(out))


def turn(v, quarter):
    x, y, z = v
    for _ in range(quarter % 4):
        x, z = z, -x  # 90 degrees about +Y
    return (x, y, z)


def boxes(node, origin, quarter, scale, path, found):
    rot = node.get("rotation", [0, 0, 0])
    if rot[0] % 360 or rot[2] % 360 or rot[1] % 90:
        if any(c.get("mesh") == "box" for c in node.get("components", [])):
            print(f"skipped (rotated): {path}/{node.get('name')}")
        return
    pos = node.get("position", [0, 0, 0])
    offset = turn([p * s for p, s in zip(pos, scale)], quarter)
    centre = tuple(o + d for o, d in zip(origin, offset))
    q = quarter + int(rot[1] // 90)
    own = node.get("scale", [1, 1, 1])
    world_scale = tuple(s * o for s, o in zip(scale, own))
    name = f"{path}/{node.get('name', node.get('id', '?'))}"
    for c in node.get("components", []):
        if c.get("type") == "MeshRenderer" and c.get("mesh") == "box":
            half = turn([s / 2 for s in world_scale], q)
            half = tuple(abs(h) for h in half)
            found.append((name, tuple(ce - h for ce, h in zip(centre, half)),
                          tuple(ce + h for ce, h in zip(centre, half))))
    for child in node.get("children", []):
        boxes(child, centre, q, world_scale, name, found)


def covered(found, axis, at, low, rect):
    """Whether a box's opposite face in the plane covers `rect` (the faces then face a solid)."""
    others = [a for a in range(3) if a != axis]
    faces = [(lo, hi) for _, lo, hi in found if abs((hi if low else lo)[axis] - at) < EPS]
    # Sampled, so that two floors meeting under a sill cover it together.
    steps = [i / 4 for i in range(5)]
    for s in steps:
        for t in steps:
            point = [r0 + (r1 - r0) * f for (r0, r1), f in zip(rect, (s, t))]
            if not any(all(lo[o] - EPS <= c <= hi[o] + EPS for o, c in zip(others, point))
                       for lo, hi in faces):
                return False
    return True


def fights(found):
    for i, (na, lo_a, hi_a) in enumerate(found):
        for nb, lo_b, hi_b in found[i + 1:]:
            for axis in range(3):
                others = [a for a in range(3) if a != axis]
                area = 1.0
                for o in others:
                    area *= max(0.0, min(hi_a[o], hi_b[o]) - max(lo_a[o], lo_b[o]))
                if area < MIN_AREA:
                    continue
                for pa in (lo_a[axis], hi_a[axis]):
                    for pb in (lo_b[axis], hi_b[axis]):
                        if abs(pa - pb) < EPS:
                            # Touching outsides face each other and are hidden; fighting needs
                            # both faces on the same side, or one box's face inside the other.
                            a_low, b_low = pa == lo_a[axis], pb == lo_b[axis]
                            if a_low != b_low:
                                continue
                            rect = [(max(lo_a[o], lo_b[o]), min(hi_a[o], hi_b[o])) for o in others]
                            if covered(found, axis, pa, a_low, rect):
                                continue
                            yield na, nb, "xyz"[axis], pa, area


def main():
    scene = json.loads(strip_comments(pathlib.Path(sys.argv[1]).read_text()))
    only = sys.argv[2] if len(sys.argv) > 2 else None
    # A scene file lists "objects"; a template holds one "object".
    roots = scene["objects"] if "objects" in scene else [scene["object"]] if "object" in scene else []
    found = []

    def walk(nodes):
        for node in nodes:
            if only and node.get("id") != only:
                walk(node.get("children", []))
                continue
            boxes(node, (0.0, 0.0, 0.0), 0, (1.0, 1.0, 1.0), "", found)

    walk(roots if isinstance(roots, list) else [])
    count = 0
    for na, nb, axis, at, area in fights(found):
        count += 1
        print(f"{na}  |  {nb}   {axis}={at:.3f}  {area:.3f} m2")
    print(f"{len(found)} boxes, {count} coplanar overlaps")
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main())
