"""PNG writing: 8-bit RGB or RGBA, no filter, zlib level 9 (the bytes every generator committed)."""
import pathlib
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, rows, alpha):
    """The file's bytes for `rows`: `height` byte strings of `width` RGB(A) pixels, top first."""
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def write_png(path, width, height, pixel, alpha=False):
    """pixel(x, y) -> (r, g, b) or, with `alpha`, (r, g, b, a), floats 0-1; rows from the top."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row.extend(max(0, min(255, round(c * 255))) for c in pixel(x, y))
        rows.append(row)
    write_png_rows(path, width, height, rows, alpha)


def write_png_rows(path, width, height, rows, alpha=True):
    """Writes ready rows: each a byte string, or a list of (r, g, b[, a]) tuples of 0..255."""
    packed = [row if isinstance(row, (bytes, bytearray)) else b"".join(bytes(p) for p in row)
              for row in rows]
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(encode_png(width, height, packed, alpha))
