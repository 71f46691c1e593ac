#!/usr/bin/env python3
"""Runs the game once with --dump and checks where objects ended up.

Scenario checks cannot read a position (vectors are not plain values), so the level's runs
that move things (the lifts, the crate, the door leaf) end with the scene dump and this script
reads the poses from it:

    run_with_poses.py [--fresh DIR] --pose "First Person Controller" position.y 6.3 6.6 -- PROGRAM ARGS...

Each --pose names an object path from the scene root, a local pose value (position.x ... z,
rotation.x ... z in degrees, taken in -180..180) and the range it must lie in. The run fails
on a non-zero exit code, on any "[warning]" or "[error]" line, on a path that is not there and
on a value outside its range; the program's own output is passed through. --fresh empties a
folder (the run's data directory) before the run.
"""
import argparse
import json
import pathlib
import shutil
import subprocess
import sys


def find(objects, path):
    """The object at `path` ("A/B/C") among `objects` and their children, or None."""
    name, _, rest = path.partition("/")
    for entry in objects:
        if entry.get("name") == name:
            return entry if not rest else find(entry.get("children", []), rest)
    return None


def value_of(entry, field):
    key, _, axis = field.partition(".")
    value = entry[key]["xyz".index(axis)]
    if key == "rotation":
        value = (value + 180.0) % 360.0 - 180.0
    return value


def main():
    if "--" not in sys.argv:
        sys.exit("usage: run_with_poses.py [--pose PATH FIELD LOW HIGH]... -- PROGRAM ARGS...")
    split = sys.argv.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("--pose", nargs=4, action="append", default=[],
                        metavar=("PATH", "FIELD", "LOW", "HIGH"))
    parser.add_argument("--fresh", metavar="DIR")
    options = parser.parse_args(sys.argv[1:split])
    command = sys.argv[split + 1:]
    if options.fresh:
        shutil.rmtree(options.fresh, ignore_errors=True)
        pathlib.Path(options.fresh).mkdir(parents=True)

    run = subprocess.run([*command, "--dump"], capture_output=True, text=True)
    sys.stdout.write(run.stderr)
    failures = []
    if run.returncode != 0:
        failures.append(f"the run exited with {run.returncode}")
    for line in run.stderr.splitlines():
        if line.startswith("[warning]") or line.startswith("[error]"):
            failures.append(f"the run logged: {line}")
    if run.returncode == 0:
        try:
            dump = json.loads(run.stdout)
        except json.JSONDecodeError as error:
            failures.append(f"the dump does not parse: {error}")
            dump = {"objects": []}
        for path, field, low, high in options.pose:
            entry = find(dump["objects"], path)
            if entry is None:
                failures.append(f"{path}: not in the scene at the end")
                continue
            value = value_of(entry, field)
            if not float(low) <= value <= float(high):
                failures.append(f"{path}: {field} is {value:.3f}, not in {low} .. {high}")
            else:
                print(f"pose: {path}: {field} is {value:.3f} (in {low} .. {high})")
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
