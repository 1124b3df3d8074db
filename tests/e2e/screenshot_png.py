"""Reads the game's F12 screenshots: 8-bit RGB PNGs at the display's whole
scale, brought back to the game's 320 x 240 pixels.

  read(path) -> (width, height, rows of (r, g, b))
  at_game_size(path) -> 240 rows of 320 (r, g, b), after checking the
                        picture is 320 x 240 scaled by a whole number with
                        every block one colour
"""
import struct
import sys
import zlib

W, H = 320, 240


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG" % path)
    at, idat, header = 8, b"", None
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit("%s: not an 8-bit RGB picture" % path)
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, _paeth(a, b, c))[kind]) & 0xFF
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def at_game_size(path):
    width, height, rows = read(path)
    scale = width // W
    if scale < 1 or (width, height) != (W * scale, H * scale):
        sys.exit("%s: %d x %d is not 320 x 240 at a whole scale" % (path, width, height))
    out = []
    for y in range(H):
        row = []
        for x in range(W):
            colour = rows[y * scale][x * scale]
            for dy in range(scale):
                for dx in range(scale):
                    if rows[y * scale + dy][x * scale + dx] != colour:
                        sys.exit("%s: the block at %d,%d is not one colour" % (path, x, y))
            row.append(colour)
        out.append(row)
    return out
