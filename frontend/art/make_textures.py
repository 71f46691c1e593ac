#!/usr/bin/env python3
"""Makes the front end's generated images: the rating panel's star sprite.

    python3 frontend/art/make_textures.py [--root DIR]

Writes under DIR/content (DIR: the source tree, by default the one holding this script). Only
the standard library is used (PNG through zlib), and every image comes out the same on every
run, so the committed files can be checked by running it again.
"""
import argparse
import math
import pathlib
import struct
import zlib


# [SECTION] PNG writing

def write_png(path, width, height, pixels):
    """Writes RGBA rows (`pixels`: a list of rows of (r, g, b, a) tuples, 0..255)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parents[2]))
    content = pathlib.Path(parser.parse_args().root) / "content"
    write_png(content / "ui" / "sprites" / "star.png", 128, 128, make_star())


if __name__ == "__main__":
    main()
