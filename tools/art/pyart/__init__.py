"""Small picture helpers shared by the game's texture, icon and level generators: a PNG writer and
tiling noise, in Python's standard library only, so every generator gives the same bytes on
every machine.

Use from a script elsewhere in the repository:

    sys.path.insert(0, str(ROOT / "tools/art"))
    from pyart import write_png, Noise, fractal
"""
from pyart.png import encode_png, write_png, write_png_rows
from pyart.noise import Noise, fbm, fractal, hash01, speckles, value_noise

__all__ = ["encode_png", "write_png", "write_png_rows", "Noise", "fbm", "fractal", "hash01",
           "speckles", "value_noise"]
