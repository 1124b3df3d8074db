"""Map 1 of saved levels, for the editor tests:
changed_cells(before, after) -> {(x, y): (old code, new code)} of the
boundaries; layer(path, section) -> (width, the section's cells); bears(path)
-> the lines of its bears.
Run as a program, `level_cells.py BEFORE AFTER` checks what the editor tests
under X do: one tile painted on layer 1, one more bear, a yellow one, at the
end of the list, and the boundaries as they were."""
import re
import sys


def layer(path, section):
    text = open(path, encoding="latin-1").read()
    block = text.split("[map 1]", 1)[1]
    width = int(re.search(r"width: *(-?\d+)", block).group(1))
    height = int(re.search(r"height: *(-?\d+)", block).group(1))
    grid = [int(v) for v in block.split(section, 1)[1].split()[: width * height]]
    return width, grid


def boundaries(path):
    return layer(path, "[boundrys]")


def bears(path):
    text = open(path, encoding="latin-1").read()
    part = text.split("[enemies]", 1)[1].split("[power_ups]", 1)[0]
    return [l for l in part.splitlines() if "bear" in l]


def changed_cells(before_path, after_path):
    width, before = boundaries(before_path)
    _, after = boundaries(after_path)
    return {(i % width, i // width): (a, b) for i, (a, b) in enumerate(zip(before, after)) if a != b}


def check_painted_and_placed(before_path, after_path):
    _, before = layer(before_path, "[layer1]")
    _, after = layer(after_path, "[layer1]")
    tiles = [i for i, (a, b) in enumerate(zip(before, after)) if a != b]
    bears_before, bears_after = bears(before_path), bears(after_path)
    print("layer 1 cells changed: %d; bears %d -> %d" % (len(tiles), len(bears_before), len(bears_after)))
    if len(tiles) != 1:
        sys.exit("expected one painted tile")
    if len(bears_after) != len(bears_before) + 1 or "yellow bear" not in bears_after[-1]:
        sys.exit("expected one more bear, a yellow one, at the end of the list")
    if changed_cells(before_path, after_path):
        sys.exit("the boundaries changed")


if __name__ == "__main__":
    check_painted_and_placed(sys.argv[1], sys.argv[2])
