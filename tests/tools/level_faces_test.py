#!/usr/bin/env python3
"""Every level's scene files are free of coplanar box faces, and the level writer's separation
(tools/levelgen/scenegen.py) sets apart the pairs it is given without lowering a floor."""
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
COPLANAR = ROOT / "tools/art/world/coplanar.py"
sys.path.insert(0, str(ROOT / "tools/levelgen"))
import scenegen  # noqa: E402


def level_files():
    files = [ROOT / "content/scenes/game.json"]
    for level in range(5):
        files += sorted((ROOT / f"content/templates/level{level}").glob("*.json"))
    # The machinery test hall, built by the same generator.
    files.append(ROOT / "content/templates/machinery/building.json")
    return files


def check_levels():
    failures = 0
    for path in level_files():
        run = subprocess.run([sys.executable, str(COPLANAR), str(path)], capture_output=True, text=True)
        if run.returncode != 0:
            failures += 1
            print(f"FAIL {path.relative_to(ROOT)}:\n{run.stdout}{run.stderr}")
    return failures


def world_box(root, name):
    found = []
    scenegen._boxes(root, [0.0, 0.0, 0.0], 0, [1.0, 1.0, 1.0], found, [])
    return next((lo, hi) for node, _, _, _, lo, hi in found if node["name"] == name)


def check_separation():
    """A small yard: a floor with a kerb flush with its top and edge, a rail ending inside a post
    under a turned group, a floor strip overlapping the floor's top (two walkable tops) and a thin
landing whose edge runs into a wall's top: the wall's top gives way, though the wall is bigger."""
    b = scenegen.box
    rail = b("Rail", (0.0, 2.0), (0.9, 1.0), (0.0, 0.1), "m", collider=False)
    post = b("Post", (1.9, 2.1), (0.0, 1.2), (-0.05, 0.1), "m")
    turned = scenegen.group("Fence", [rail, post], position=[5.0, 0.0, 5.0], rotation=[0, 90, 0])
    floor = b("Floor", (0.0, 10.0), (-0.3, 0.0), (0.0, 10.0), "m")
    kerb = b("Kerb", (9.8, 10.0), (-0.3, 0.0), (0.0, 10.0), "m", collider=False)
    strip = b("Strip", (-2.0, 1.0), (-0.2, 0.0), (2.0, 4.0), "m")
    landing = b("Landing", (12.0, 14.0), (-0.03, 0.0), (0.0, 10.0), "m")
    wall = b("Wall", (13.8, 14.1), (-2.0, 0.0), (0.0, 10.0), "m")
    root = scenegen.group("Yard", [floor, kerb, strip, turned, landing, wall])
    moved, left = scenegen.separate(root)
    fights = list(scenegen._coplanar().fights(
        [(i, tuple(lo), tuple(hi)) for i, (*_, lo, hi) in
         enumerate(_all(root))]))
    errors = []
    if fights or left or not moved:
        errors.append(f"still coplanar after {moved} insets: {fights} {left}")
    for name in ("Floor", "Landing"):
        if abs(world_box(root, name)[1][1]) > 1e-9:
            errors.append(f"the {name}'s top moved to {world_box(root, name)[1][1]}")
    for name in ("Kerb", "Strip", "Wall"):
        lo, hi = world_box(root, name)
        if hi[1] > 1e-9 or hi[1] < -0.01:
            errors.append(f"{name}'s top at {hi[1]}: expected a few millimetres under the floor's")
    lo, hi = world_box(root, "Rail")
    post_lo, post_hi = world_box(root, "Post")
    if not (post_lo[0] <= hi[0] <= post_hi[0] or post_lo[0] <= lo[0] <= post_hi[0]):
        errors.append(f"the rail no longer reaches into its post: {lo} {hi}, post {post_lo} {post_hi}")
    for error in errors:
        print("FAIL separation:", error)
    return len(errors)


def _all(root):
    found = []
    scenegen._boxes(root, [0.0, 0.0, 0.0], 0, [1.0, 1.0, 1.0], found, [])
    return found


def main():
    failures = check_levels() + check_separation()
    print("ok" if not failures else f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
