#!/usr/bin/env python3
"""The metainfo's screenshots exist: every <image> of the AppStream metainfo
names a PNG in the repository, 1280 x 960, whose pixels are exactly those
the build just made from its scripted runs (tools/make_screenshots.sh).
When the art or the levels change, the build's pictures are the new ones:
copy BUILD/desktop/screenshots/*.png into screenshots/ and commit them.
Usage: metainfo_screenshots.py SOURCE_DIR BUILD_DIR"""
import re
import struct
import sys
import zlib

REPOSITORY_URL = "https://github.com/pawbrawl/pawbrawl/raw/main/"


def pixels(path):
    """Width, height and the unfiltered rows of an 8-bit RGB PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    at, width, height, idat = 8, 0, 0, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 2):
                raise ValueError(path + ": not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    if len(raw) != stride * height or any(raw[y * stride] != 0 for y in range(height)):
        raise ValueError(path + ": rows are not the unfiltered rows the game writes")
    return width, height, raw


def main():
    source, build = sys.argv[1], sys.argv[2]
    metainfo = open(source + "/data/desktop/io.github.pawbrawl.Pawbrawl.metainfo.xml.in").read()
    images = re.findall(r"<image>([^<]*)</image>", metainfo)
    faults = []
    if len(images) != 3:
        faults.append("the metainfo shows %d screenshots, not the 3 the build makes" % len(images))
    for url in images:
        if not url.startswith(REPOSITORY_URL):
            faults.append(url + ": not a file of the repository")
            continue
        name = url[len(REPOSITORY_URL):]
        made = build + "/desktop/" + name
        try:
            kept = pixels(source + "/" + name)
            fresh = pixels(made)
        except (OSError, ValueError) as e:
            faults.append(str(e))
            continue
        if kept[:2] != (1280, 960):
            faults.append("%s: %d x %d, not 1280 x 960" % (name, kept[0], kept[1]))
        if kept != fresh:
            faults.append("%s differs from the build's %s: copy it into the repository" % (name, made))
    for f in faults:
        print("metainfo_screenshots:", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
