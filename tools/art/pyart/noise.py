"""Tiling noise. Two families, each kept because committed textures were made with it:
`Noise`/`fractal` draw their lattice from a seeded random.Random, `value_noise`/`fbm` hash the
lattice point. Both repeat exactly over u, v in 0..1."""
import math
import random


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
    """Octaves of `Noise` from 4 cells up, each half as strong, normalised to 0..1."""
    layers = [(Noise(seed + i, 4 << i), 0.5 ** i) for i in range(octaves)]
    total = sum(weight for _, weight in layers)
    return lambda u, v: sum(n(u, v) * w for n, w in layers) / total


def speckles(seed, size, count):
    """`count` scattered pixels of a `size` square, each with a strength in -1..1."""
    rng = random.Random(seed)
    return {(rng.randrange(size), rng.randrange(size)): rng.uniform(-1, 1) for _ in range(count)}


def hash01(x, y, seed):
    """A repeatable value in 0..1 for a lattice point."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def value_noise(u, v, cells, seed):
    """Smooth noise that tiles over the texture: `cells` lattice cells across."""
    x, y = u * cells, v * cells
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def corner(i, j):
        return hash01((x0 + i) % cells, (y0 + j) % cells, seed)

    top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx
    bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx
    return top + (bottom - top) * sy


def fbm(u, v, seed, base=4, octaves=3):
    """Octaves of `value_noise` from `base` cells up, each half as strong, normalised to 0..1."""
    total, weight, amplitude = 0.0, 0.0, 1.0
    for octave in range(octaves):
        total += value_noise(u, v, base << octave, seed + octave * 17) * amplitude
        weight += amplitude
        amplitude *= 0.5
    return total / weight
