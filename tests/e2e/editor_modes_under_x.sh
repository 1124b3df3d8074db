#!/usr/bin/env bash
# The editor's modes on a virtual X display with a real mouse and keys: T
# and a click paint a tile, G and a click place a bear, F5 test-plays from
# the mouse and ESC comes back, F4 saves; the saved file holds the painted
# tile and the new bear, and nothing the test play did.
# Usage: editor_modes_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: editor_modes_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

# Play a copy, so saving never touches the build's own level files.
cp -r "$(dirname "$game")" "$work/game"
level="$work/game/levels and maps/level_1.lv2"
cp "$level" "$work/level_before.lv2"

start_game "$work/game/pawbrawl" --level level_1.lv2
wait_for 150 game_window || fail "no game window appeared"
sleep 1
press a             # ends the start-up wait
sleep 3             # the intro countdown runs out

press F2
sleep 0.5
paint_place_and_test_play

press F4
sleep 1
press a             # the saved notice waits for a key
sleep 0.5
press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"

python3 - "$work/level_before.lv2" "$level" <<'PY' || fail "the saved level does not hold the edits"
import re, sys

def grid(text, name):
    block = text.split("[map 1]", 1)[1]
    width = int(re.search(r"width: *(-?\d+)", block).group(1))
    height = int(re.search(r"height: *(-?\d+)", block).group(1))
    return [int(v) for v in block.split(name, 1)[1].split()[: width * height]]

def bears(text):
    part = text.split("[enemies]", 1)[1].split("[power_ups]", 1)[0]
    return [l for l in part.splitlines() if "bear" in l]

before = open(sys.argv[1], encoding="latin-1").read()
after = open(sys.argv[2], encoding="latin-1").read()
tiles = [i for i, (a, b) in enumerate(zip(grid(before, "[layer1]"), grid(after, "[layer1]"))) if a != b]
print("layer 1 cells changed: %d; bears %d -> %d" % (len(tiles), len(bears(before)), len(bears(after))))
if len(tiles) != 1:
    sys.exit("expected one painted tile")
if len(bears(after)) != len(bears(before)) + 1 or "yellow bear" not in bears(after)[-1]:
    sys.exit("expected one more bear, a yellow one, at the end of the list")
if grid(before, "[boundrys]") != grid(after, "[boundrys]"):
    sys.exit("the boundaries changed")
PY
echo "PASS"
