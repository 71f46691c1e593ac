"""Small writers for generated level art: PNG images, tiling value noise and mono WAV sounds.
Python's standard library only, so a generator that uses them runs anywhere with python3.
Imported by the generate.py scripts beside the levels' templates (content/templates/*/)."""
import math
import random
import struct
import wave
import zlib

RATE = 22050  # sample rate of the generated sounds (Hz)


def write_png(path, width, height, pixel, alpha=False):
    """pixel(x, y) -> (r, g, b) or (r, g, b, a) floats 0-1; rows from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(max(0, min(255, round(c * 255))) for c in pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


class Noise:
    """Tiling value noise: a lattice of `cells` per side, smoothly interpolated."""

    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def __call__(self, u, v):
        n = self.cells
        x, y = u * n, v * n
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = self.grid
        a = g[y0 % n][x0 % n] + (g[y0 % n][(x0 + 1) % n] - g[y0 % n][x0 % n]) * sx
        b = g[(y0 + 1) % n][x0 % n] + (g[(y0 + 1) % n][(x0 + 1) % n] - g[(y0 + 1) % n][x0 % n]) * sx
        return a + (b - a) * sy


def fractal(seed, octaves):
    """Noise summed over octaves, each twice as fine and half as strong; 0-1."""
    layers = [(Noise(seed + i, 4 << i), 0.5 ** i) for i in range(octaves)]
    total = sum(weight for _, weight in layers)
    return lambda u, v: sum(n(u, v) * w for n, w in layers) / total


def write_wav(path, samples):
    """Mono 16-bit at RATE from floats -1 to 1."""
    frames = bytearray()
    for s in samples:
        frames += struct.pack("<h", max(-32767, min(32767, int(s * 32767))))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))
