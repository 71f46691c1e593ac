"""Small writers for generated level art: mono WAV sounds here, and the PNG writer and tiling
noise of tools/art/pyart passed on, so a level's generator takes all three from one place.
Python's standard library only, so a generator that uses them runs anywhere with python3.
Imported by the generate.py scripts beside the levels' templates (content/templates/*/)."""
import pathlib
import struct
import sys
import wave

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "art"))
from pyart import Noise, fractal, write_png  # noqa: E402,F401  (passed on to the generators)

RATE = 22050  # sample rate of the generated sounds (Hz)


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
