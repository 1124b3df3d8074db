#!/usr/bin/env bash
# Making a level on a virtual X display with a real mouse and keys:
# --edit of a name with no level yet shows the look chooser, ENTER makes a
# meadow level in the player's folder and opens the editor; T and a click
# paint a tile, G and a click place a bear, F5 test-plays from the mouse and
# ESC comes back, F4 saves (Y answers the checker's question if it asks).
# The saved level is the new level with one painted tile and one bear.
# Usage: editor_make_level_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: editor_make_level_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

# The level as made, untouched, for comparing: made headless elsewhere.
printf '3 ENTER\n5\n' >"$work/make.txt"
XDG_DATA_HOME="$work/reference" "$game" --headless --edit drawn --script "$work/make.txt" --ticks 20 \
  >/dev/null 2>&1 || fail "the reference level was not made"
reference="$work/reference/pawbrawl/levels and maps/drawn.lv2"
[ -f "$reference" ] || fail "no reference level"
level="$XDG_DATA_HOME/pawbrawl/levels and maps/drawn.lv2"

start_game "$game" --edit drawn
wait_for 150 game_window || fail "no game window appeared"
sleep 1
press a             # ends the start-up wait
sleep 1
press Return        # the look chooser: meadow
sleep 1
[ -f "$level" ] || fail "ENTER did not make the level"

paint_place_and_test_play

press F4
sleep 0.5
press y             # saves, if the checker asked first
sleep 1
press a             # the saved notice waits for a key
sleep 0.5
press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"

python3 - "$reference" "$level" <<'PY' || fail "the saved level does not hold the edits"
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
if len(bears(after)) != 1 or "yellow bear" not in bears(after)[0]:
    sys.exit("expected one bear, a yellow one")
if grid(before, "[boundrys]") != grid(after, "[boundrys]"):
    sys.exit("the boundaries changed")
PY
echo "PASS"
