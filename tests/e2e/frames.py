#!/usr/bin/env python3
"""Compares what the X server shows with the game's own 320x240 frames.

  frames.py still OUT SHOT...             pixels equal in every shot (a mask) plus the first shot
  frames.py window CAPTURE X Y W H REF    the capture's W x H area at X,Y is REF scaled 4x,
                                          exactly (REF a BMP, or a .still from 'still'),
                                          and everything else in the area is black; REF '-':
                                          the centre holds some picture scaled 4x (every 4x4
                                          block one colour)
"""
import struct
import sys

W, H = 320, 240


def read_bmp(path):
    d = open(path, "rb").read()
    off = struct.unpack_from("<I", d, 10)[0]
    w, h = struct.unpack_from("<ii", d, 18)
    bpp = struct.unpack_from("<H", d, 28)[0]
    if (w, abs(h), bpp) != (W, H, 24):
        sys.exit("%s: %dx%dx%d, expected a 320x240 24-bit BMP" % (path, w, h, bpp))
    stride = (w * 3 + 3) & ~3
    px = []
    for y in range(H):
        row = (H - 1 - y) if h > 0 else y
        base = off + row * stride
        px.append([(d[base + 3 * x + 2], d[base + 3 * x + 1], d[base + 3 * x]) for x in range(W)])
    return px


def read_xwd(path):
    """Returns (width, height, get(x, y) -> (r, g, b)) of a ZPixmap XWD dump."""
    d = open(path, "rb").read()
    f = struct.unpack_from(">25I", d, 0)
    header_size, fmt, width, height = f[0], f[2], f[4], f[5]
    byte_order, bpp, bpl = f[7], f[11], f[12]
    masks, ncolors = f[14:17], f[19]
    if fmt != 2 or bpp not in (24, 32):
        sys.exit("%s: format %d, %d bits a pixel; expected a 24- or 32-bit ZPixmap" % (path, fmt, bpp))
    data = d[header_size + 12 * ncolors:]
    little = byte_order == 0
    step = bpp // 8
    shifts = [(m & -m).bit_length() - 1 for m in masks]

    def get(x, y):
        v = int.from_bytes(data[y * bpl + step * x:y * bpl + step * x + step], "little" if little else "big")
        return tuple((v & m) >> s for m, s in zip(masks, shifts))

    return width, height, get


def still(out, shots):
    frames = [read_bmp(p) for p in shots]
    with open(out, "w") as f:
        for y in range(H):
            f.write(" ".join("%02x%02x%02x" % frames[0][y][x] if all(fr[y][x] == frames[0][y][x] for fr in frames)
                             else "-" for x in range(W)) + "\n")


def read_ref(path):
    if path == "-":
        return None
    if path.endswith(".bmp"):
        return read_bmp(path)
    rows = [line.split() for line in open(path)]
    return [[None if v == "-" else (int(v[0:2], 16), int(v[2:4], 16), int(v[4:6], 16)) for v in row] for row in rows]


def window(capture, x0, y0, w, h, ref_path):
    cw, ch, get = read_xwd(capture)
    if x0 + w > cw or y0 + h > ch:
        sys.exit("the area %dx%d at %d,%d is not on the %dx%d screen" % (w, h, x0, y0, cw, ch))
    ref = read_ref(ref_path)
    px, py = (w - 4 * W) // 2, (h - 4 * H) // 2
    compared = wrong = border = 0
    first = None
    box = [w, h, -1, -1]
    for y in range(h):
        for x in range(w):
            c = get(x0 + x, y0 + y)
            gx, gy = (x - px), (y - py)
            if 0 <= gx < 4 * W and 0 <= gy < 4 * H:
                want = ref[gy // 4][gx // 4] if ref else get(x0 + px + gx // 4 * 4, y0 + py + gy // 4 * 4)
                if want is None:
                    continue
                compared += 1
            else:
                want = (0, 0, 0)
                border += 1
            if c != want:
                wrong += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                if first is None:
                    first = (x, y, c, want)
    print("screen pixels compared with the frame: %d, border pixels: %d, wrong: %d" % (compared, border, wrong))
    if wrong:
        x, y, c, want = first
        sys.exit("wrong pixels within %d,%d-%d,%d of the area; the first at %d,%d: %s, expected %s"
                 % tuple(box + [x, y, c, want]))
    if compared < 4 * 4 * W * H // 4:
        sys.exit("too little of the picture holds still to compare")


if __name__ == "__main__":
    if sys.argv[1] == "still":
        still(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "window":
        a = sys.argv
        window(a[2], int(a[3]), int(a[4]), int(a[5]), int(a[6]), a[7])
    else:
        sys.exit(__doc__)
