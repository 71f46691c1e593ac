#!/usr/bin/env python3
"""Draws the game's icon: a tower block at night with lit windows and a sight on one of them.

    make_icon.py [OUT]    OUT: the PNG to write (default: content/icons/highrise.png)

256x256 RGBA, transparent outside a rounded square. Only the standard library: shapes are
filled on a 4x finer grid and averaged down, which smooths their edges. The output is
committed; run this again after changing the drawing.
"""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "art"))
from pyart import write_png_rows  # noqa: E402

SIZE = 256
SUB = 4                      # samples per pixel along each axis
FINE = SIZE * SUB

# The palette: the title screen's night blues, its amber and its teal.
SKY_TOP = (0x24, 0x2d, 0x45)
SKY_BOTTOM = (0x0d, 0x11, 0x1b)
TOWER = (0x3a, 0x46, 0x60)
TOWER_SIDE = (0x2b, 0x34, 0x4a)
NEIGHBOUR = (0x1f, 0x26, 0x37)
WINDOW_DARK = (0x1a, 0x20, 0x30)
WINDOW_LIT = (0xf2, 0xb4, 0x41)
SIGHT = (0x3f, 0xd0, 0xc9)
GROUND = (0x14, 0x19, 0x26)


class Canvas:
    def __init__(self):
        self.rgba = [bytearray(FINE * FINE) for _ in range(4)]

    def fill(self, x0, y0, x1, y1, inside, colour, alpha=1.0):
        """Paints `colour` over the samples in the box (icon pixels) where inside(x, y) holds."""
        r, g, b = colour
        fx0, fy0 = max(0, int(x0 * SUB)), max(0, int(y0 * SUB))
        fx1, fy1 = min(FINE, int(math.ceil(x1 * SUB))), min(FINE, int(math.ceil(y1 * SUB)))
        red, green, blue, cover = self.rgba
        keep = 1.0 - alpha
        for fy in range(fy0, fy1):
            y = (fy + 0.5) / SUB
            row = fy * FINE
            for fx in range(fx0, fx1):
                x = (fx + 0.5) / SUB
                if not inside(x, y):
                    continue
                i = row + fx
                red[i] = int(red[i] * keep + r * alpha + 0.5)
                green[i] = int(green[i] * keep + g * alpha + 0.5)
                blue[i] = int(blue[i] * keep + b * alpha + 0.5)
                cover[i] = int(cover[i] * keep + 255 * alpha + 0.5)

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        self.fill(x0, y0, x1, y1, lambda x, y: True, colour, alpha)

    def pixels(self):
        """The 256x256 image as RGBA rows, each sample block averaged (colour weighted by cover)."""
        red, green, blue, cover = self.rgba
        rows = []
        for py in range(SIZE):
            row = bytearray()
            for px in range(SIZE):
                sr = sg = sb = sa = 0
                for sy in range(SUB):
                    base = (py * SUB + sy) * FINE + px * SUB
                    for sx in range(SUB):
                        a = cover[base + sx]
                        sr += red[base + sx] * a
                        sg += green[base + sx] * a
                        sb += blue[base + sx] * a
                        sa += a
                if sa == 0:
                    row += b"\0\0\0\0"
                else:
                    row += bytes((round(sr / sa), round(sg / sa), round(sb / sa),
                                  round(sa / (SUB * SUB))))
            rows.append(bytes(row))
        return rows


def rounded_square(margin, radius):
    lo, hi = margin, SIZE - margin

    def inside(x, y):
        cx = min(max(x, lo + radius), hi - radius)
        cy = min(max(y, lo + radius), hi - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and lo <= x <= hi and lo <= y <= hi
    return inside


def draw(canvas):
    badge = rounded_square(8, 44)
    # The night sky, darker towards the ground.
    for band in range(64):
        t = band / 63
        colour = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))
        y0 = 8 + band * (240 / 64)
        canvas.fill(8, y0, 248, y0 + 240 / 64 + 0.5, badge, colour)

    def clipped(x0, y0, x1, y1, colour, alpha=1.0):
        canvas.fill(x0, y0, x1, y1, lambda x, y: badge(x, y), colour, alpha)

    # Two lower blocks either side, then the tower between them with its shaded side.
    clipped(30, 138, 92, 214, NEIGHBOUR)
    clipped(166, 112, 228, 214, NEIGHBOUR)
    for col in range(3):
        for row in range(4):
            lit = (col * 5 + row * 3) % 7 == 0
            clipped(40 + col * 16, 150 + row * 16, 48 + col * 16, 158 + row * 16,
                    WINDOW_LIT if lit else WINDOW_DARK, 0.85 if lit else 1.0)
            lit = (col * 3 + row * 5) % 6 == 1
            clipped(176 + col * 16, 124 + row * 20, 184 + col * 16, 134 + row * 20,
                    WINDOW_LIT if lit else WINDOW_DARK, 0.85 if lit else 1.0)
    clipped(84, 40, 162, 214, TOWER)
    clipped(162, 48, 176, 214, TOWER_SIDE)
    clipped(80, 34, 166, 42, TOWER_SIDE)           # the roof's edge
    clipped(120, 18, 124, 34, TOWER_SIDE)          # its mast
    lit_windows = {(1, 0), (1, 1), (3, 1), (0, 2), (2, 3), (3, 4), (1, 5), (0, 6), (2, 6), (3, 7)}
    for row in range(8):
        for col in range(4):
            x0, y0 = 94 + col * 17, 52 + row * 19
            lit = (col, row) in lit_windows
            clipped(x0, y0, x0 + 10, y0 + 12, WINDOW_LIT if lit else WINDOW_DARK)
    clipped(8, 214, 248, 248, GROUND)

    # The sight, on a lit window near the top: a ring, four ticks and a dot.
    cx, cy, radius, stroke = 115, 76, 34, 6
    ring = lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) <= stroke / 2
    canvas.fill(cx - radius - stroke, cy - radius - stroke, cx + radius + stroke,
                cy + radius + stroke, ring, SIGHT)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        near, far = radius - 12, radius + 12
        x0 = cx + min(dx * near, dx * far) - (stroke / 2 if dx == 0 else 0)
        x1 = cx + max(dx * near, dx * far) + (stroke / 2 if dx == 0 else 0)
        y0 = cy + min(dy * near, dy * far) - (stroke / 2 if dy == 0 else 0)
        y1 = cy + max(dy * near, dy * far) + (stroke / 2 if dy == 0 else 0)
        canvas.rect(x0, y0, x1, y1, SIGHT)
    dot = lambda x, y: math.hypot(x - cx, y - cy) <= 4
    canvas.fill(cx - 5, cy - 5, cx + 5, cy + 5, dot, SIGHT)


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "content/icons/highrise.png"
    canvas = Canvas()
    draw(canvas)
    write_png_rows(out, SIZE, SIZE, canvas.pixels())
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
