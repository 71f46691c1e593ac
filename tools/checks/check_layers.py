#!/usr/bin/env python3
"""Checks that includes point one way: game folders -> platform/ -> engine/.

engine/ includes nothing of platform/ or the game; platform/ nothing of the game; game folders
may use each other's public headers. Exits 1 and lists every offending include."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
GAME = ("gameflow", "missions", "frontend", "localisation", "graphs", "scene")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path: str) -> str:
    head = path.split("/", 1)[0]
    if head == "engine":
        return "engine"
    if head == "platform":
        return "platform"
    if head in GAME:
        return "game"
    return "other"


FORBIDDEN = {"engine": {"platform", "game"}, "platform": {"game"}}


def main() -> int:
    problems = []
    for folder in ("engine", "platform"):
        for source in sorted((ROOT / folder).rglob("*")):
            if source.suffix not in (".h", ".hpp", ".cpp", ".cc"):
                continue
            own = layer_of(source.relative_to(ROOT).as_posix())
            text = source.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                if layer_of(match.group(1)) in FORBIDDEN.get(own, set()):
                    line = text.count("\n", 0, match.start()) + 1
                    problems.append(f"{source.relative_to(ROOT)}:{line}: includes {match.group(1)}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) point against the layers")
        return 1
    print("layers: includes point one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
