#!/usr/bin/env python3
"""Checks every #include between folders against the table of allowed edges below.

Layers point one way (the game folders -> platform/ -> engine/), and inside each layer a folder
includes only the folders its row names. Fails (exit 1) listing `file:line: include` for every
include along no edge of the table, and fails on a folder with sources but no row, on a row that
names a folder with no row, and on any cycle between the folders of the table.

    check_layers.py [--root DIR]    DIR: the source tree (default: the one holding this script)
"""
import argparse
import os
import pathlib
import re
import sys
from dataclasses import dataclass, field

# engine/app is the program; the rest of the tree takes part in it through these headers only:
# options and start hooks, the scenario's commands, and what kind of run this is.
APP_SEAMS = "AppHooks.h AppInfo.h ScenarioHooks.h"

# One row per folder:   folder : the folders it may include                      (mark)
#   folder[A.h B.h]     only those headers of that folder
#   + folder : why      an edge whose reason is not obvious, on its own line under the row;
#                       other indented lines go on with the row's list
#   tests/*             a pattern: any folder under tests/ without a row of its own (the longest
#                       pattern that fits wins)
#   *                   the folder mirrored (tests/engine/ui: engine/ui) with all it may include,
#                       directly or through others: what its tests and benchmarks need
# Marks: (adapter of X)     X's backend, one unit with X for the cycle check
#        (not present yet)  a folder still to come, with the edges it is meant to have
TABLE = f"""
engine/core            :
engine/store           : engine/core
engine/input           : engine/core
engine/audio           : engine/core
engine/animation       : engine/core
engine/scenes          : engine/core
engine/ui/text         : engine/core
engine/render          : engine/core
  + engine/render/gl : Renderer makes the GL renderer when there is a window
  + engine/animation : a model file's skeleton and clips are animation's, and its renderer draws the animator's pose
engine/render/gl       : engine/core engine/render  (adapter of engine/render)
engine/physics         : engine/core
  + engine/physics/bullet : PhysicsWorld is the Bullet world behind a facade
  + engine/render[Mesh.h MeshPrimitives.h MeshRenderer.h] : the mesh collider takes the drawn mesh
engine/physics/bullet  : engine/core engine/physics  (adapter of engine/physics)
engine/ui              : engine/core engine/input engine/render engine/ui/text
  + engine/app[{APP_SEAMS}] : a start hook installs the UI system; it serves the scenario's clicks
engine/app             : engine/core engine/audio engine/input engine/render engine/scenes
                         engine/store

platform/host          : engine/core
  + engine/app[{APP_SEAMS}] : the --lang-code option
platform/ads           : engine/core engine/ui
  + engine/app[{APP_SEAMS}] : the advert options, and headless runs that nobody watches
  + platform/host : the bridge asks the host for the language and opens its web pages
platform/minimap       : engine/core engine/render
  + engine/ui : the map keeps inside the UI's safe area, as the canvases beside it do
platform/kit           : engine/core engine/animation engine/physics engine/render
  + platform/minimap : a character that dies hides its radar marker
  + engine/audio : characters sound their footsteps, alerts and deaths
platform/touch         : engine/core engine/input engine/render engine/ui engine/ui/text
  + engine/app[{APP_SEAMS}] : installed by a start hook; the scenario's key and button commands
platform/vscript       : engine/core engine/animation engine/input engine/physics
  + engine/app[{APP_SEAMS}] : the --graph-break option of the graphs' debugger

gameflow               : engine/core engine/audio engine/input engine/render engine/scenes
                         engine/store engine/ui platform/ads platform/kit
  + engine/app[{APP_SEAMS}] : the --level option
  + platform/touch : the settings set the look sensitivity and the handedness of the touch layout
frontend               : engine/core engine/audio engine/input engine/render engine/scenes
                         engine/store engine/ui gameflow platform/ads
  + engine/app[{APP_SEAMS}] : the consent and privacy-page options, applied before the first scene
  + platform/host : the consent dialog opens the privacy page in the host's browser
missions/objectives    : engine/core engine/animation engine/scenes engine/ui gameflow platform/kit
missions/world         : engine/core engine/animation engine/audio engine/physics engine/render
                         engine/scenes engine/ui gameflow missions/objectives platform/kit
missions/combat        : engine/core engine/audio engine/physics engine/render gameflow platform/kit
                         platform/touch
  + missions/objectives[EnemyTuning.h] : the enemy controller is what the objectives tune
missions               : gameflow missions/combat missions/objectives missions/world platform/kit
                         engine/core
  + engine/app[{APP_SEAMS}] : the start hook that installs the game's kit hooks
missions/hud           : engine/core engine/ui gameflow missions/combat missions/objectives
                         platform/kit
  + platform/host : the HUD's texts follow the host's language
missions/bot           : engine/core engine/physics engine/ui gameflow missions/combat
                         missions/objectives missions/world platform/ads platform/kit platform/touch
  + engine/app[{APP_SEAMS}] : the --autoplay option and the start hook that makes the bot
localisation           : engine/core engine/ui platform/host
  + engine/store : the text export writes its file in the data directory, beside the store
graphs                 : engine/core engine/animation engine/input engine/physics
                         platform/vscript
  + platform/touch : the lifts offer the touch layer's context buttons and ride on them
  + engine/audio : a lift's hum sounds while its cars move
scene                  : engine/core engine/input engine/render

apps/highrise          : engine/app
tools/sounds           :
tools/lettering        : engine/render engine/ui/text
bench/*                : *
  + tests/support : the allocation counter of the steady-frame tests
bench/app              : engine/app engine/core engine/render engine/scenes engine/store
  + platform/kit[CharacterMotor.h] : the skinned-characters bench drives its characters' motors
tests/*                : * tests/support
  + engine/scenes : tests build their worlds from scene files and templates
tests/platform/touch   : * tests/support
  + platform/minimap : the HUD's steady frame draws the radar beside the controls
tests/gameflow         : * tests/support
  + engine/scenes : tests build their worlds from scene files and templates
  + missions[GameKitHooks.h] : the game scene's fixture installs the game's kit hooks, as the program does
tests/missions/*       : * tests/support tests/missions/support
  + missions[GameKitHooks.h] : fixtures install the game's kit hooks, as the program does
tests/support          :
tests/fuzz             : engine/core engine/scenes
  + engine/app[Scenario.h ScenarioRunner.h] : the script target reads scripts as the program does
tests/missions/support : engine/core engine/animation engine/audio engine/scenes engine/ui gameflow
                         missions/objectives platform/kit
  + tests/platform/kit : the kit tests' stand-in weapon
  + missions[GameKitHooks.h] : the mission fixture installs the game's kit hooks
"""

SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">\n]+)[">]', re.MULTILINE)
TARGET = re.compile(r"([\w./*-]+)(?:\[([^\]]*)\])?")
ROW = re.compile(r"^(\S+)\s*:(.*)$")
MARK = re.compile(r"^(.*?)(?:\(([^)]*)\))?\s*$")
EXTRA = re.compile(r"^\s+\+\s*(.+?)\s+:\s*(\S.*)$")
MIRROR = "*"
SCRIPT = "tools/checks/check_layers.py"


@dataclass
class Row:
    """One row of the table: a folder (or a pattern) and what it may include."""
    folder: str
    line: int
    # Target folder -> the headers allowed, or None for all of them.
    edges: dict = field(default_factory=dict)
    mirror: bool = False      # `*`: the mirrored folder and all it reaches
    adapter_of: str = ""
    to_come: bool = False


def add_edge(edges: dict, target: str, headers) -> None:
    """Allows `headers` of `target` (None: all of it) on top of what `edges` allows already."""
    if headers is None or edges.get(target, set()) is None:
        edges[target] = None
    else:
        edges[target] = edges.get(target, set()) | set(headers)


def parse_targets(row: Row, text: str) -> None:
    """Adds the edges listed in `text` (folders, folder[headers], `*`) to `row`."""
    for match in TARGET.finditer(text):
        name, headers = match.group(1), match.group(2)
        if name == MIRROR:
            row.mirror = True
        else:
            add_edge(row.edges, name, headers.split() if headers is not None else None)


def set_mark(row: Row, mark: str, number: int, problems: list) -> None:
    if mark == "not present yet":
        row.to_come = True
    elif mark.startswith("adapter of "):
        row.adapter_of = mark.removeprefix("adapter of ").strip()
    else:
        problems.append(f"{SCRIPT}:{number}: unknown mark ({mark})")


def parse_table(text: str, first_line: int) -> tuple[dict, list]:
    """The rows of `text` by folder, and what is wrong with the table itself; the text's first
    line is line `first_line` of this script, which the rows' numbers count from."""
    rows, problems, last = {}, [], None
    for number, line in enumerate(text.splitlines(), first_line):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        indented = line[0].isspace()
        if indented and last is None:
            problems.append(f"{SCRIPT}:{number}: an indented line with no row above it")
            continue
        if not indented:
            row = ROW.match(line)
            if not row:
                problems.append(f"{SCRIPT}:{number}: not a row: {line.strip()}")
                continue
            last = Row(row.group(1), number)
            if last.folder in rows:
                problems.append(f"{SCRIPT}:{number}: a second row for {last.folder}")
            rows[last.folder] = last
            line = row.group(2)
        elif extra := EXTRA.match(line):
            parse_targets(last, extra.group(1))
            continue
        targets, mark = MARK.match(line).groups()
        parse_targets(last, targets)
        if mark:
            set_mark(last, mark.strip(), number, problems)
    return rows, problems


class Layers:
    """The table's rows, and what a folder may include by them."""

    def __init__(self, rows: dict):
        self.rows = rows
        self.patterns = sorted((f for f in rows if f.endswith("/*")), key=len, reverse=True)

    def row_for(self, folder: str):
        """The folder's row and the folder it mirrors (or None)."""
        if folder in self.rows:
            row = self.rows[folder]
            return row, (mirrored(folder) if row.mirror else None)
        for pattern in self.patterns:
            if folder.startswith(pattern[:-1]):
                return self.rows[pattern], mirrored(folder)
        return None, None

    def reach(self, folder: str) -> dict:
        """Every folder that `folder`'s own row lets it include, directly or through others."""
        allowed = {folder: None}
        pending = [folder]
        while pending:
            row = self.rows.get(pending.pop())
            for target, headers in (row.edges.items() if row else ()):
                whole_before = target in allowed and allowed[target] is None
                add_edge(allowed, target, headers)
                # A few headers of a folder bring nothing of what that folder includes.
                if allowed[target] is None and not whole_before:
                    pending.append(target)
        return allowed

    def allowed(self, folder: str):
        """Target folder -> headers (None: all) for `folder`, or None when it has no row."""
        row, mirror = self.row_for(folder)
        if row is None or (row.mirror and mirror not in self.rows):
            return None
        edges = dict(row.edges)
        if row.mirror:
            for target, headers in self.reach(mirror).items():
                add_edge(edges, target, headers)
        return edges


def mirrored(folder: str) -> str:
    """tests/engine/ui -> engine/ui: the code folder a test or benchmark folder mirrors."""
    return folder.split("/", 1)[1] if "/" in folder else ""


def check_table(layers: Layers, root: pathlib.Path) -> list:
    """Rows that name folders or headers that have no row or do not exist."""
    problems = []
    for row in layers.rows.values():
        for target, headers in row.edges.items():
            if layers.row_for(target)[0] is None:
                problems.append(f"{SCRIPT}:{row.line}: {row.folder} names {target}, "
                                "which has no row")
            elif headers and (root / target).is_dir():
                missing = sorted(h for h in headers if not (root / target / h).is_file())
                if missing:
                    problems.append(f"{SCRIPT}:{row.line}: {target} has no {', '.join(missing)}")
        if row.adapter_of and row.adapter_of not in layers.rows:
            problems.append(f"{SCRIPT}:{row.line}: {row.folder} serves {row.adapter_of}, "
                            "which has no row")
    return problems


def find_cycles(layers: Layers) -> list:
    """One line per cycle between folders, an adapter counted as the folder it serves."""
    def unit(folder: str) -> str:
        row = layers.rows.get(folder)
        return row.adapter_of if row and row.adapter_of else folder

    graph = {}
    for row in layers.rows.values():
        graph.setdefault(unit(row.folder), set()).update(
            unit(t) for t in row.edges if unit(t) != unit(row.folder))
    problems, state, path = [], {}, []

    def visit(node: str) -> None:
        state[node] = "open"
        path.append(node)
        for target in sorted(graph.get(node, ())):
            if state.get(target) == "open":
                cycle = path[path.index(target):] + [target]
                problems.append("cycle between folders: " + " -> ".join(cycle))
            elif target not in state:
                visit(target)
        path.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return problems


def resolve(root: pathlib.Path, source: pathlib.Path, quoted: bool, name: str, tops: set):
    """The included file's path from the root, or None for a header from outside the tree."""
    if (root / name).is_file():
        return name
    if quoted:
        local = (source.parent / name).resolve()
        if local.is_file() and local.is_relative_to(root):
            return local.relative_to(root).as_posix()
    # Not there (yet): ours by its first folder, so a misspelt path is still checked.
    return name if name.split("/", 1)[0] in tops and "/" in name else None


def sources(root: pathlib.Path):
    """Every C++ source of the tree, build trees (a CMakeCache.txt) and hidden folders left out."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and
                               not (pathlib.Path(folder) / d / "CMakeCache.txt").is_file())
        if pathlib.Path(folder) != root:
            yield from (pathlib.Path(folder) / f for f in sorted(files) if f.endswith(SOURCES))


def check_file(layers: Layers, root: pathlib.Path, source: pathlib.Path,
               tops: set) -> tuple[list, int]:
    """The includes of one source its folder's row does not allow, and how many it has."""
    path = source.relative_to(root).as_posix()
    folder = path.rsplit("/", 1)[0]
    allowed = layers.allowed(folder)
    text = source.read_text(encoding="utf-8", errors="replace")
    problems, count = [], 0
    for match in INCLUDE.finditer(text):
        target = resolve(root, source, match.group(1) == '"', match.group(2), tops)
        if target is None:
            continue
        count += 1
        target_folder, header = target.rsplit("/", 1) if "/" in target else ("", target)
        if target_folder == folder:
            continue
        where = f"{path}:{text.count(chr(10), 0, match.start()) + 1}: {match.group(2)}"
        if target_folder not in allowed:
            problems.append(f"{where} ({folder} may not include {target_folder})")
        elif allowed[target_folder] is not None and header not in allowed[target_folder]:
            only = " ".join(sorted(allowed[target_folder]))
            problems.append(f"{where} ({folder} may include only {only} of {target_folder})")
    return problems, count


def check_includes(layers: Layers, root: pathlib.Path) -> tuple[list, int, int]:
    """Problems of every source, the number of includes read and of folders with sources."""
    problems, folders, count = [], set(), 0
    tops = {folder.split("/", 1)[0] for folder in layers.rows}
    for source in sources(root):
        folder = source.parent.relative_to(root).as_posix()
        folders.add(folder)
        if layers.allowed(folder) is None:
            continue  # said once for the folder, below
        file_problems, file_count = check_file(layers, root, source, tops)
        problems += file_problems
        count += file_count
    problems += [f"{folder}/: has sources and no row in the table" for folder in sorted(folders)
                 if layers.allowed(folder) is None]
    return problems, count, len(folders)


def print_notes(rows: dict, root: pathlib.Path) -> None:
    """Rows out of step with the tree, said without failing: folders come and go."""
    for row in rows.values():
        present = row.folder.endswith("/*") or (root / row.folder).is_dir()
        if present and row.to_come:
            print(f"layers: note: {row.folder} is in the tree now: its row's mark can go")
        elif not present and not row.to_come:
            print(f"layers: note: {row.folder} has a row but is not in the tree")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path)
    root = (parser.parse_args().root or pathlib.Path(__file__).resolve().parents[2]).resolve()

    own = pathlib.Path(__file__).read_text(encoding="utf-8")
    rows, problems = parse_table(TABLE, own[:own.index('TABLE = f"""')].count("\n") + 1)
    layers = Layers(rows)
    problems += check_table(layers, root)
    problems += find_cycles(layers)
    include_problems, count, folders = check_includes(layers, root)
    problems += include_problems
    print_notes(rows, root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layers: {len(problems)} problem(s); an edge that is meant goes into the table of "
              f"{SCRIPT}, with its reason")
        return 1
    print(f"layers: {count} includes in {folders} folders follow the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
