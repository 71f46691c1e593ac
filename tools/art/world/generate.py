#!/usr/bin/env python3
"""Makes the world's shared tiling textures and the effect sprites of shots and explosions.

    python3 tools/art/world/generate.py [OUT]    (OUT: default content/textures/world)

Tiling, near-white or neutral, tinted by the materials' "_Color" (so one texture serves several
walls); each says the metres it spans, which its materials' world-UV scale must match:

    concrete.png   4 m   cast concrete with form-tie holes, panel joints and soft stains
    tiles.png      2 m   0.5 m floor tiles with grout lines and a slight per-tile tone
    metal.png      1 m   diamond-tread steel plate with bolted seams
    grating.png    1 m   bar grating over a dark void (RGBA: the void is opaque but dark)
    glass.png      2 m   glazing bars and smudges for windows (RGBA: mostly see-through)
    carpet.png     2 m   office carpet tiles, woven, each turned a quarter
    asphalt.png    4 m   road surface with aggregate and patches (no paint)
    plaster.png    2 m   painted plaster, faint roller marks

Effect sprites (RGBA, not tiling, drawn as camera-facing or surface quads):

    bullet_hole.png   a chipped hole with a dark core, for decals on walls
    spark.png         a hot star of streaks, additive
    puff.png          a soft round smoke puff, alpha
    blood.png         a spray of droplets, alpha

Python's standard library only, fixed seeds: the same bytes come out every time.
"""
import math
import pathlib
import random
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "art"))
from pyart import Noise, fractal, speckles, write_png  # noqa: E402


def clamp01(v):
    return max(0.0, min(1.0, v))


def grey(v):
    v = clamp01(v)
    return (v, v, v)


# [SECTION] Tiling surfaces

def concrete(out):
    """256 px over 4 m: 2 m x 1 m form panels, tie holes 0.5 m in from the panel corners."""
    size = 256
    cloud, stain, grit = fractal(201, 5), fractal(202, 3), speckles(203, size, 3000)

    def pixel(x, y):
        u, v = x / size, y / size
        g = 0.80 + 0.14 * (cloud(u, v) - 0.5) - 0.10 * max(0.0, stain(u, v) - 0.55)
        g += grit.get((x, y), 0.0) * 0.05
        px, py = x % 128, y % 64
        if px == 0 or py == 0:
            g -= 0.16
        elif px == 1 or py == 1:
            g += 0.04
        for cx, cy in ((32, 16), (96, 16), (32, 48), (96, 48)):
            d = math.hypot(px - cx, py - cy)
            if d < 2.2:
                g -= 0.30
            elif d < 3.4:
                g -= 0.08
        return grey(g)

    write_png(out / "concrete.png", size, size, pixel)


def tiles(out):
    """256 px over 2 m: 0.5 m tiles (64 px) with 2 px grout, each tile's tone a little its own."""
    size = 256
    cloud, rng = fractal(211, 4), random.Random(212)
    tone = {(i, j): rng.uniform(-0.04, 0.04) for i in range(4) for j in range(4)}
    vein = Noise(213, 16)

    def pixel(x, y):
        tx, ty = x % 64, y % 64
        if tx < 2 or ty < 2:
            return grey(0.55)
        u, v = x / size, y / size
        g = 0.86 + tone[(x // 64, y // 64)] + 0.05 * (cloud(u, v) - 0.5)
        g -= 0.06 * max(0.0, 1.0 - abs(vein(u, v) - 0.5) * 40.0)
        if tx in (2, 3) or ty in (2, 3):
            g += 0.05  # the bevel catching the light
        return grey(g)

    write_png(out / "tiles.png", size, size, pixel)


def metal(out):
    """128 px over 1 m: raised diamond treads on brushed plate, a bolted seam at the edge."""
    size = 128
    brush = Noise(221, 64)

    def pixel(x, y):
        g = 0.62 + 0.08 * (brush(0.37, y / size) - 0.5) + 0.02 * (brush(x / size, 0.61) - 0.5)
        # Treads: a lozenge every 16 px, alternate rows turned the other way.
        cx, cy = x % 16 - 8, y % 16 - 8
        sign = 1 if (x // 16 + y // 16) % 2 else -1
        a, b = (cx + sign * cy) / 1.414, (cx - sign * cy) / 1.414
        if abs(a) < 5.0 and abs(b) < 2.0:
            g += 0.16 if b < 0 else -0.10
        if x < 2 or y < 2:
            g -= 0.18
        for bx, by in ((8, 8), (72, 8), (8, 72), (72, 72)):
            if math.hypot(x - bx, y - by) < 3.0:
                g = 0.78 if x - bx + y - by < 0 else 0.40
        return grey(g)

    write_png(out / "metal.png", size, size, pixel)


def grating(out):
    """128 px over 1 m: bars 30 mm on 100 mm centres one way, cross rods every 250 mm."""
    size = 128
    rust = fractal(231, 3)

    def pixel(x, y):
        u, v = x / size, y / size
        bar = (x % 16) < 4
        rod = (y % 32) < 2
        if bar or rod:
            g = 0.70 - 0.12 * rust(u, v) + (0.08 if (x % 16) == 0 else 0.0)
            return (g, g, g * 0.97, 1.0)
        return (0.06, 0.06, 0.07, 1.0)

    write_png(out / "grating.png", size, size, pixel, alpha=True)


def glass(out):
    """128 px over 2 m: clear glass with faint smudges, a glazing bar at the panel edge."""
    size = 128
    smudge = fractal(241, 4)

    def pixel(x, y):
        u, v = x / size, y / size
        if x < 3 or y < 3:
            return (0.30, 0.32, 0.36, 1.0)
        streak = 0.5 + 0.5 * math.sin((x + y) * 0.09)
        a = 0.18 + 0.10 * smudge(u, v) + 0.06 * streak * streak
        g = 0.85 + 0.15 * streak
        return (g * 0.92, g * 0.97, g, clamp01(a))

    write_png(out / "glass.png", size, size, pixel, alpha=True)


def carpet(out):
    """256 px over 2 m: 0.5 m carpet tiles, loop pile in rows, alternate tiles turned."""
    size = 256
    fleck, cloud = speckles(251, size, 9000), fractal(252, 4)

    def pixel(x, y):
        tx, ty = x % 64, y % 64
        turned = (x // 64 + y // 64) % 2
        row = (tx if turned else ty) % 3
        g = 0.74 + (0.05 if row == 0 else -0.02) + 0.07 * (cloud(x / size, y / size) - 0.5)
        g += fleck.get((x, y), 0.0) * 0.10
        if tx == 0 or ty == 0:
            g -= 0.08
        return grey(g)

    write_png(out / "carpet.png", size, size, pixel)


def asphalt(out):
    """256 px over 4 m: fine aggregate, a darker patched strip and a few cracks."""
    size = 256
    grain, patch, stones = fractal(261, 5), fractal(262, 3), speckles(263, size, 5000)
    rng = random.Random(264)
    cracks = set()
    for _ in range(5):
        x, y, angle = rng.randrange(size), rng.randrange(size), rng.uniform(0, math.tau)
        for _ in range(rng.randrange(30, 80)):
            cracks.add((int(x) % size, int(y) % size))
            angle += rng.uniform(-0.5, 0.5)
            x, y = x + math.cos(angle), y + math.sin(angle)

    def pixel(x, y):
        u, v = x / size, y / size
        g = 0.34 + 0.10 * (grain(u, v) - 0.5) + stones.get((x, y), 0.0) * 0.10
        if patch(u, v) > 0.62:
            g -= 0.06
        if (x, y) in cracks:
            g -= 0.14
        return grey(g)

    write_png(out / "asphalt.png", size, size, pixel)


def plaster(out):
    """128 px over 2 m: painted plaster, faint roller marks running down."""
    size = 128
    cloud, roll = fractal(271, 4), Noise(272, 8)

    def pixel(x, y):
        u, v = x / size, y / size
        g = 0.90 + 0.05 * (cloud(u, v) - 0.5) + 0.03 * (roll(u, v * 0.125) - 0.5)
        return grey(g)

    write_png(out / "plaster.png", size, size, pixel)


# [SECTION] Effect sprites

def sprite(out, name, size, alpha_of, colour_of):
    """An RGBA sprite: alpha_of(dx, dy) and colour_of(dx, dy) with dx, dy in -1..1 from centre."""
    def pixel(x, y):
        dx, dy = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
        r, g, b = colour_of(dx, dy)
        return (r, g, b, clamp01(alpha_of(dx, dy)))

    write_png(out / name, size, size, pixel, alpha=True)


def bullet_hole(out):
    rng = random.Random(281)
    chips = [(rng.uniform(0, math.tau), rng.uniform(0.45, 0.9)) for _ in range(9)]

    def radius(angle):
        r = 0.42
        for a, reach in chips:
            d = abs((angle - a + math.pi) % math.tau - math.pi)
            r = max(r, reach * max(0.0, 1.0 - d * 3.0))
        return r

    def alpha(dx, dy):
        d = math.hypot(dx, dy)
        edge = radius(math.atan2(dy, dx))
        return 1.0 if d < edge else max(0.0, 1.0 - (d - edge) * 8.0) * 0.8

    def colour(dx, dy):
        d = math.hypot(dx, dy)
        if d < 0.22:
            return (0.03, 0.03, 0.03)
        if d < 0.34:
            return (0.12, 0.11, 0.10)
        return (0.32, 0.30, 0.28)  # chipped surface, lighter than the hole

    sprite(out, "bullet_hole.png", 64, alpha, colour)


def spark(out):
    rng = random.Random(291)
    rays = [(rng.uniform(0, math.tau), rng.uniform(0.5, 1.0)) for _ in range(7)]

    def strength(dx, dy):
        d = math.hypot(dx, dy)
        s = max(0.0, 1.0 - d * 2.2) ** 1.5
        angle = math.atan2(dy, dx)
        for a, reach in rays:
            off = abs((angle - a + math.pi) % math.tau - math.pi)
            if d < reach:
                s = max(s, max(0.0, 1.0 - off * d * 14.0) * (1.0 - d / reach))
        return s

    def colour(dx, dy):
        s = strength(dx, dy)
        return (1.0 * s, (0.55 + 0.45 * s) * s, (0.15 + 0.7 * s * s) * s)

    sprite(out, "spark.png", 64, lambda dx, dy: strength(dx, dy), colour)


def puff(out):
    billow = fractal(301, 4)

    def alpha(dx, dy):
        d = math.hypot(dx, dy)
        n = billow(dx * 0.5 + 0.5, dy * 0.5 + 0.5)
        return max(0.0, 1.0 - d * (1.1 + 0.5 * (0.5 - n)) ) ** 1.6 * 0.9

    def colour(dx, dy):
        g = 0.75 + 0.20 * billow(dx * 0.5 + 0.5, dy * 0.5 + 0.5) - 0.15 * dy
        return grey(g)

    sprite(out, "puff.png", 64, alpha, colour)


def blood(out):
    rng = random.Random(311)
    drops = [(rng.gauss(0, 0.35), rng.gauss(0, 0.35), rng.uniform(0.04, 0.16)) for _ in range(24)]
    drops.append((0.0, 0.0, 0.38))

    def alpha(dx, dy):
        a = 0.0
        for x, y, r in drops:
            d = math.hypot(dx - x, dy - y)
            a = max(a, clamp01((r - d) * 30.0))
        return a * 0.95

    sprite(out, "blood.png", 64, alpha, lambda dx, dy: (0.55, 0.03, 0.03))


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "content" / "textures" / "world"
    out.mkdir(parents=True, exist_ok=True)
    for make in (concrete, tiles, metal, grating, glass, carpet, asphalt, plaster,
                 bullet_hole, spark, puff, blood):
        make(out)
    print(f"wrote the world textures to {out}")


if __name__ == "__main__":
    main()
