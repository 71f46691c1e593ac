#!/usr/bin/env python3
"""Kills the game at random moments while it stores progress, and checks what it left.

Each round starts `highrise --headless` on the game scene at the stored current mission, with
kill_progress.txt as its script (it wins level after level, every win stored), and sends it
SIGKILL after a random time within one whole run. After every kill the store database must pass
`PRAGMA integrity_check`, and the stored progress ("LevelsWon" counts every win, "Unlocked" the
open levels) must never be lower than after the round before. A store that lost or replaced its
database shows up as progress gone backwards.

    kill_test.py --program build/release/apps/highrise/highrise [-n 1000] [--seed 1]
                 [--data-dir DIR] [--keep]

Rounds go on until N of them were killed (a run may end before its kill moment: it is checked
too). Prints one line per failed round and a summary; exits 1 when any round failed, 2 when the
game does not run at all. The store's schema is not assumed: any table with (key, value) rows is read.
"""
import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
SCRIPT = HERE / "kill_progress.txt"
STORE_FILE = "store.db"
# Keys that only grow in this script's runs; the current mission may wrap after the last level.
MONOTONIC = ("LevelsWon", "Unlocked")
LAST_LEVEL = 4
ENVIRONMENT = {"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy", "ALSOFT_DRIVERS": "null"}


def read_store(path):
    """(integrity, {key: value}) of the database at `path`, opened as the game would open it."""
    if not path.exists():
        return "ok", {}
    connection = sqlite3.connect(str(path), timeout=10)
    try:
        integrity = "; ".join(row[0] for row in connection.execute("PRAGMA integrity_check"))
        values = {}
        tables = [row[0] for row in connection.execute(
            "SELECT name FROM sqlite_master WHERE type = 'table'")]
        for table in tables:
            quoted = '"' + table.replace('"', '""') + '"'
            for row in connection.execute(f"SELECT * FROM {quoted}"):
                if len(row) == 2 and isinstance(row[0], str) and isinstance(row[1], int):
                    values[row[0]] = row[1]
        return integrity, values
    except sqlite3.DatabaseError as error:
        return f"cannot be read: {error}", {}
    finally:
        connection.close()


def command(program, data_dir, level):
    return [str(program), "--headless", "--data-dir", str(data_dir), "--scene", "1",
            "--level", str(level), "--domestic", "1", "--ad-mode", "0", "--script", str(SCRIPT)]


def level_of(values):
    return min(max(values.get("CurrentMission", 0), 0), LAST_LEVEL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, type=Path, help="the highrise program")
    parser.add_argument("-n", type=int, default=1000, help="kills: rounds ended by SIGKILL")
    parser.add_argument("--seed", type=int, default=1, help="seed of the kill moments")
    parser.add_argument("--data-dir", type=Path, help="the data directory (default: a new one)")
    parser.add_argument("--keep", action="store_true", help="keep the data directory")
    args = parser.parse_args()

    env = dict(os.environ, **ENVIRONMENT)
    data_dir = args.data_dir or Path(tempfile.mkdtemp(prefix="highrise-kill-"))
    data_dir.mkdir(parents=True, exist_ok=True)
    store = data_dir / STORE_FILE

    # One whole run first: it must pass, and its length bounds the kill moments.
    started = time.monotonic()
    whole = subprocess.run(command(args.program, data_dir, 0), env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    run_seconds = time.monotonic() - started
    if whole.returncode != 0:
        print(whole.stdout[-2000:])
        print(f"kill test: the whole run failed (exit {whole.returncode})")
        return 2
    integrity, before = read_store(store)
    if integrity != "ok" or not before.get("LevelsWon"):
        print(f"kill test: the whole run stored no progress (integrity {integrity}, {before})")
        return 2

    rng = random.Random(args.seed)
    failures = 0
    finished = 0
    kills = 0
    round_number = 0
    # Rounds go on until N of them ended in a kill: a run that ends before its kill moment (a
    # shorter level, say) is checked all the same but not counted as a kill.
    while kills < args.n:
        round_number += 1
        delay = rng.uniform(0.0, run_seconds)
        process = subprocess.Popen(command(args.program, data_dir, level_of(before)), env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        killed = False
        try:
            process.wait(timeout=delay)
            finished += 1
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGKILL)
            process.wait()
            killed = True
            kills += 1
        integrity, after = read_store(store)
        problems = []
        if integrity != "ok":
            problems.append(f"integrity check: {integrity}")
        for key in MONOTONIC:
            if after.get(key, 0) < before.get(key, 0):
                problems.append(f"{key} went back from {before.get(key, 0)} to {after.get(key, 0)}")
        if problems:
            failures += 1
            how = f"killed after {delay:.3f} s" if killed else "ended by itself"
            print(f"round {round_number} ({how}): " + "; ".join(problems))
        else:
            before = after
    print(f"kill test: {kills - failures} of {kills} kills survived (integrity ok, progress kept); "
          f"{round_number} rounds, {finished} of them ended before their kill; whole run "
          f"{run_seconds:.2f} s; stored LevelsWon {before.get('LevelsWon', 0)}, "
          f"Unlocked {before.get('Unlocked', 0)}")
    if not args.keep and args.data_dir is None:
        for path in sorted(data_dir.rglob("*"), reverse=True):
            path.rmdir() if path.is_dir() else path.unlink()
        data_dir.rmdir()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
