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

python3 "$(dirname "$0")/level_cells.py" "$reference" "$level" ||
  fail "the saved level does not hold the edits"
echo "PASS"
