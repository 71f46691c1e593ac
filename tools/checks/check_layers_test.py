#!/usr/bin/env python3
"""Self-test of check_layers.py: a copy whose table lacks an edge that includes use, or has one
that closes a loop, fails and says where."""
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().with_name("check_layers.py")
ROOT = SCRIPT.parents[2]

# What is changed in the table, the text replaced, its replacement, what the run must print.
CASES = [
    ("engine/ui loses its edge to engine/app",
     "engine/ui/text\n  + engine/app[", "engine/ui/text\n  # engine/app[",
     ["engine/ui/UiScripting.cpp:", "(engine/ui may not include engine/app)"]),
    ("engine/physics may include only Mesh.h of engine/render",
     "engine/render[Mesh.h MeshPrimitives.h MeshRenderer.h]", "engine/render[Mesh.h]",
     ["engine/physics/MeshCollider.cpp:",
      "(engine/physics may include only Mesh.h of engine/render)"]),
    ("engine/core includes engine/store",
     "engine/core            :", "engine/core            : engine/store",
     ["cycle between folders: engine/core -> engine/store -> engine/core"]),
]


def main() -> int:
    text = SCRIPT.read_text(encoding="utf-8")
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        copy = pathlib.Path(folder) / "check_layers.py"
        for what, old, new, expected in CASES:
            if old not in text:
                print(f"{what}: the table no longer has '{old}'; update this test")
                failures += 1
                continue
            copy.write_text(text.replace(old, new, 1), encoding="utf-8")
            run = subprocess.run([sys.executable, str(copy), "--root", str(ROOT)],
                                 capture_output=True, text=True, check=False)
            if run.returncode != 1 or not all(line in run.stdout for line in expected):
                print(f"{what}: expected exit 1 with {expected}, "
                      f"got {run.returncode}:\n{run.stdout}")
                failures += 1
    print("check_layers self-test: " + ("failed" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
