#!/usr/bin/env python3
"""Checks that the kill test's store check sees damage: a database with a broken page fails the
integrity check, and progress is read from whatever (key, value) table the store keeps."""
import sqlite3
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import kill_test  # noqa: E402


def make_store(path, table):
    connection = sqlite3.connect(str(path))
    connection.execute(f"CREATE TABLE {table}(name TEXT PRIMARY KEY, amount INTEGER)")
    connection.executemany(f"INSERT INTO {table} VALUES (?, ?)",
                           [("LevelsWon", 7), ("Unlocked", 3)] +
                           [(f"filler{i}", i) for i in range(2000)])
    connection.commit()
    connection.close()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        healthy = Path(folder) / "healthy.db"
        make_store(healthy, "entries")
        integrity, values = kill_test.read_store(healthy)
        if integrity != "ok" or values.get("LevelsWon") != 7 or values.get("Unlocked") != 3:
            failures.append(f"a healthy store read as {integrity}, {values.get('LevelsWon')}")

        damaged = Path(folder) / "damaged.db"
        make_store(damaged, "kv")
        data = bytearray(damaged.read_bytes())
        page = 4096
        data[2 * page + 16:3 * page] = b"\xff" * (page - 16)  # a page of the table, scrambled
        damaged.write_bytes(bytes(data))
        integrity, _ = kill_test.read_store(damaged)
        if integrity == "ok":
            failures.append("a damaged store passed the integrity check")

        integrity, values = kill_test.read_store(Path(folder) / "absent.db")
        if integrity != "ok" or values:
            failures.append("a store not made yet should read as empty")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
