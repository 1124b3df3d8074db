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

open_editor_on_level_1_copy
paint_place_and_test_play

press F4
sleep 1
press a             # the saved notice waits for a key
sleep 0.5
press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"

python3 "$(dirname "$0")/level_cells.py" "$work/level_before.lv2" "$level" ||
  fail "the saved level does not hold the edits"
echo "PASS"
