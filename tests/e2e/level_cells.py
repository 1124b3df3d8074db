"""The boundary cells of map 1 that differ between two saved levels, for the
editor tests: changed_cells(before, after) -> {(x, y): (old code, new code)}."""
import re


def boundaries(path):
    text = open(path, encoding="latin-1").read()
    block = text.split("[map 1]", 1)[1]
    width = int(re.search(r"width: *(-?\d+)", block).group(1))
    height = int(re.search(r"height: *(-?\d+)", block).group(1))
    grid = [int(v) for v in block.split("[boundrys]", 1)[1].split()[: width * height]]
    return width, grid


def changed_cells(before_path, after_path):
    width, before = boundaries(before_path)
    _, after = boundaries(after_path)
    return {(i % width, i // width): (a, b) for i, (a, b) in enumerate(zip(before, after)) if a != b}
