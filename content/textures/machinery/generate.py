#!/usr/bin/env python3
"""Makes the machinery level's tiling textures: asphalt with lane marks, board-formed concrete,
the hall's epoxy floor, yellow-black hazard stripes and steel checker plate.

    python3 content/textures/machinery/generate.py      (writes the PNGs beside this script)

Python's standard library only, with a fixed seed per texture, so the same files come out every
time. Sizes and the metres each texture spans are the ones the materials in
materials/machinery/ scale them by.
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tools/art"))
from pyart import fractal, speckles, write_png  # noqa: E402


def asphalt():
    """8 m x 8 m, 32 px a metre. Rows run across the street: solid edge lines 0.3 m in from both
    edges, a dashed centre line (3 m of paint, 5 m gap) in the middle."""
    size = 256
    grain = fractal(11, 5)
    stones = speckles(12, size, 2600)
    wear = fractal(13, 4)

    def paint(x, y):
        edge = 9 <= y < 14 or size - 14 <= y < size - 9
        centre = 126 <= y < 131 and x < 96
        return edge or centre

    def pixel(x, y):
        u, v = x / size, y / size
        base = 0.19 + 0.07 * (grain(u, v) - 0.5) + 0.05 * stones.get((x, y), 0.0)
        colour = (base, base * 1.01, base * 1.04)
        if paint(x, y) and wear(u * 2 % 1, v) > 0.22:
            white = 0.80 + 0.08 * (grain(v, u) - 0.5)
            colour = (white, white * 0.98, white * 0.92)
        return colour

    write_png(HERE / "asphalt.png", size, size, pixel)


def concrete():
    """4 m x 4 m, 64 px a metre: board-formed panels 2 m x 1 m with darker joints and tie holes."""
    size = 256
    cloud = fractal(21, 5)
    pores = speckles(22, size, 1800)

    def pixel(x, y):
        u, v = x / size, y / size
        base = 0.66 + 0.12 * (cloud(u, v) - 0.5) - 0.06 * max(0.0, pores.get((x, y), 0.0))
        joint = (x % 128 in (0, 1)) or (y % 64 in (0, 1))
        tie = ((x % 64) - 32) ** 2 + ((y % 64) - 32) ** 2 <= 5
        if tie:
            base *= 0.55
        elif joint:
            base *= 0.82
        return (base, base * 0.985, base * 0.96)

    write_png(HERE / "concrete.png", size, size, pixel)


def epoxy():
    """4 m x 4 m, 64 px a metre: a sealed grey-green hall floor with saw cuts every 2 m."""
    size = 256
    cloud = fractal(31, 4)
    scuffs = fractal(32, 6)

    def pixel(x, y):
        u, v = x / size, y / size
        base = 0.60 + 0.05 * (cloud(u, v) - 0.5) - 0.06 * max(0.0, scuffs(u, v) - 0.62)
        if x % 128 == 0 or y % 128 == 0:
            base *= 0.7
        return (base * 0.93, base, base * 0.96)

    write_png(HERE / "epoxy.png", size, size, pixel)


def hazard():
    """0.5 m square, 128 px a metre: 45 degree yellow and black bands, 0.125 m each."""
    size = 64
    grime = fractal(41, 3)

    def pixel(x, y):
        g = 0.9 + 0.2 * (grime(x / size, y / size) - 0.5)
        if (x + y) % 32 < 16:
            return (0.96 * g, 0.74 * g, 0.08 * g)
        return (0.07 * g, 0.07 * g, 0.08 * g)

    write_png(HERE / "hazard.png", size, size, pixel)


def checker():
    """1 m square, 128 px a metre: steel checker plate, raised bars in a herringbone."""
    size = 128
    brush = fractal(51, 4)

    def pixel(x, y):
        base = 0.55 + 0.08 * (brush(x / size, y / size) - 0.5)
        cx, cy = x % 16 - 8, y % 16 - 8
        flip = ((x // 16) + (y // 16)) % 2
        along, across = (cx + cy, cx - cy) if flip else (cx - cy, cx + cy)
        if abs(across) <= 1 and abs(along) <= 8:
            base += 0.16 if across <= 0 else -0.10
        return (base, base * 1.01, base * 1.03)

    write_png(HERE / "checker.png", size, size, pixel)


if __name__ == "__main__":
    for make in (asphalt, concrete, epoxy, hazard, checker):
        make()
