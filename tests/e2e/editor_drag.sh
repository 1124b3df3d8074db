#!/usr/bin/env bash
# The map editor on a virtual X display, driven by a real mouse and keys:
# F2 opens the editor, keypad plus selects a code, a drag with the left
# button paints a trail of cells, F4 saves the level to its own file, and the
# saved file holds the painted codes.
# Usage: editor_drag.sh path/to/pawbrawl
set -u
game=${1:?usage: editor_drag.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

open_editor_on_level_1_copy
for _ in 1 2 3; do press KP_Add; sleep 0.2; done   # selected code 0 -> 3

# Allegro reads the X pointer as relative motion and warps it back to the
# window's centre, so the drag is made of relative moves: first into the
# top-left corner, where the game's mouse position stops at (0, 0), then
# down a little and along to the right with the button held.
corner
xdotool mousemove_relative 24 80
sleep 0.3
xdotool mousedown 1
for _ in $(seq 12); do
  xdotool mousemove_relative 16 0
  sleep 0.1
done
sleep 0.2
xdotool mouseup 1
sleep 0.3

press F4
sleep 1
press a             # the saved notice waits for a key
sleep 0.5
press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"

E2E_HERE="$(cd "$(dirname "$0")" && pwd)" python3 - "$work/level_before.lv2" "$level" <<'PY' || fail "the saved level does not hold the painted trail"
import os, sys

sys.path.insert(0, os.environ["E2E_HERE"])
from level_cells import changed_cells

cells = changed_cells(sys.argv[1], sys.argv[2])
changed = sorted(cells)
painted = [c for c in changed if cells[c][1] == 3]
print("cells changed: %d, painted with code 3: %d at %s" % (len(changed), len(painted), painted))
if len(painted) < 4:
    sys.exit("expected a trail of at least four cells painted with code 3")
rows = {y for _, y in painted}
if len(rows) != 1:
    sys.exit("the trail should lie in one row, found rows %s" % sorted(rows))
if len(changed) != len(painted):
    sys.exit("cells changed that were not painted")
PY
echo "PASS"
