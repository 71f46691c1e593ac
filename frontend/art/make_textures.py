#!/usr/bin/env python3
"""Makes the front end's generated images: the rating panel's star sprite and the nine skins.

    python3 frontend/art/make_textures.py [--root DIR]

Writes under DIR/content (DIR: the source tree, by default the one holding this script). Only
the standard library is used (PNG and noise through tools/art/pyart), and every image comes out the same on every
run, so the committed files can be checked by running it again.
"""
import argparse
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "art"))
from pyart import fbm, hash01, write_png_rows  # noqa: E402


# [SECTION] The star sprite

def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def inside(points, x, y):
    """Even-odd rule."""
    result = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def make_star(size=128, samples=4):
    """A white five-pointed star with soft edges; images tint it (dim and lit stars)."""
    star = star_points(size / 2, size * 0.53, size * 0.47, size * 0.2)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    if inside(star, x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                        hits += 1
            alpha = round(255 * hits / (samples * samples))
            row.append((255, 255, 255, alpha))
        rows.append(row)
    return rows


# [SECTION] The skins
#
# A skin is a texture set on the player models' shared materials (frontend/SkinLooks.h): suits of
# skins 0 to 3 and their faces on model 0, one suit each for skins 4 to 8 on models 1 to 3. A skin
# sets the materials' colour to white, so a texture is the suit's colour. Models 1 to 3 read their texture
# twice, as main map and as detail map doubled ("_DETAIL_MULX2"), so what shows is 2 t^2: their
# textures hold t = sqrt(look / 2) for the look wanted.

SIZE = 128


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(color, amount):
    return tuple(min(1.0, max(0.0, c * amount)) for c in color)


def weave(x, y):
    """A fine fabric grain, +-4 %."""
    return 0.96 + 0.08 * (((x // 2 + y // 2) % 2) * 0.5 + hash01(x, y, 99) * 0.5)


def camo(colors, seed, base=3):
    """Blotches of the given colours, the first the ground."""
    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        n = fbm(u, v, seed, base)
        m = fbm(u, v, seed + 50, base + 1)
        color = colors[0]
        if n > 0.56:
            color = colors[1]
        if m > 0.60:
            color = colors[2]
        return shade(color, weave(x, y))
    return pixel


def digital(colors, seed, block=8):
    """Square pixel camouflage."""
    def pixel(x, y):
        bx, by = x // block, y // block
        cells = SIZE // block
        n = fbm(bx / cells, by / cells, seed, 2, 2)
        index = min(len(colors) - 1, int(n * len(colors) * 1.15) % len(colors))
        return shade(colors[index], weave(x, y))
    return pixel


def teal_suit(x, y):
    """Skin 0: the team's teal with white piping down the middle."""
    base = (0.06, 0.56, 0.59)
    if abs(x - SIZE // 2) < 3:
        base = (0.90, 0.93, 0.94)
    return shade(base, weave(x, y) * (0.94 + 0.06 * fbm(x / SIZE, y / SIZE, 3)))


def night_suit(x, y):
    """Skin 3: navy with thin teal diagonal lines."""
    base = (0.09, 0.11, 0.19)
    if (x + y) % 24 < 2:
        base = (0.10, 0.68, 0.70)
    return shade(base, weave(x, y))


def chevrons(x, y):
    """Skin 4: white with teal chevrons."""
    base = (0.88, 0.90, 0.92)
    if (abs(x - SIZE // 2) + y) % 32 < 7:
        base = (0.07, 0.58, 0.60)
    return shade(base, weave(x, y))


def steel_dashes(x, y):
    """Skin 6: steel blue with white dashes."""
    base = (0.19, 0.31, 0.50)
    if y % 16 < 2 and (x + (y // 16) * 8) % 16 < 9:
        base = (0.86, 0.90, 0.95)
    return shade(base, weave(x, y))


def armour_plates(x, y):
    """Skin 7: gunmetal plates with dark seams and a teal line on each."""
    base = (0.30, 0.32, 0.35)
    px, py = x % 32, y % 32
    if px < 2 or py < 2:
        base = (0.12, 0.13, 0.15)
    elif py in (24, 25):
        base = (0.10, 0.66, 0.68)
    lift = 0.92 + 0.16 * hash01(x // 32, y // 32, 7)
    return shade(base, lift * weave(x, y))


def face(skin, paint=None):
    """Model 0's faces: a skin tone with soft variation, maybe a band of face paint."""
    def pixel(x, y):
        color = shade(skin, 0.95 + 0.1 * fbm(x / SIZE, y / SIZE, 11))
        if paint and 0.40 * SIZE <= y < 0.52 * SIZE:
            color = paint
        return color
    return pixel


def render(pixel, doubled=False):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            color = pixel(x, y)
            if doubled:
                color = tuple(math.sqrt(c / 2.0) for c in color)
            row.append(tuple(round(255 * min(1.0, max(0.0, c))) for c in color) + (255,))
        rows.append(row)
    return rows


SKINS = [
    # (file, pattern, read twice)
    ("skin0_body.png", teal_suit, False),
    ("skin1_body.png", camo([(0.30, 0.42, 0.45), (0.16, 0.20, 0.23), (0.58, 0.62, 0.63)], 21), False),
    ("skin2_body.png", camo([(0.76, 0.66, 0.46), (0.58, 0.46, 0.29), (0.88, 0.80, 0.62)], 37), False),
    ("skin3_body.png", night_suit, False),
    ("skin0_head.png", face((0.87, 0.69, 0.55)), False),
    ("skin1_head.png", face((0.70, 0.50, 0.36)), False),
    ("skin2_head.png", face((0.80, 0.62, 0.46), (0.20, 0.30, 0.16)), False),
    ("skin3_head.png", face((0.42, 0.28, 0.20), (0.05, 0.06, 0.07)), False),
    ("skin4_body.png", chevrons, True),
    ("skin5_body.png", digital([(0.20, 0.33, 0.20), (0.32, 0.45, 0.26), (0.12, 0.18, 0.12), (0.45, 0.52, 0.36)], 53), True),
    ("skin6_body.png", steel_dashes, True),
    ("skin7_body.png", armour_plates, True),
    ("skin8_body.png", digital([(0.86, 0.89, 0.91), (0.66, 0.72, 0.76), (0.55, 0.80, 0.80), (0.95, 0.96, 0.97)], 71), True),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parents[2]))
    content = pathlib.Path(parser.parse_args().root) / "content"
    write_png_rows(content / "ui" / "sprites" / "star.png", 128, 128, make_star())
    for name, pattern, doubled in SKINS:
        write_png_rows(content / "textures" / "skins" / name, SIZE, SIZE, render(pattern, doubled))


if __name__ == "__main__":
    main()
