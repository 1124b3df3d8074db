#!/usr/bin/env bash
# The map editor in a window at 4x on a 1920x1080 desktop: a click with the
# real mouse at the window position of a game pixel paints the cell under
# that pixel, however quick the click, and F4 saves it.
# Usage: editor_click_scaled.sh path/to/pawbrawl
set -u
game=${1:?usage: editor_click_scaled.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
x_screen=1920x1080x24
source "$(dirname "$0")/x_session.bash"

open_editor_on_level_1_copy
for _ in 1 2 3; do press KP_Add; sleep 0.2; done   # selected code 0 -> 3

id=$(xdotool search --class pawbrawl | head -1)
size=$(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$size" = "1280x960" ] || fail "the window is $size, not 1280x960"
# Game pixel (100, 72) is cell (6, 4) while the camera is at the map's corner;
# at 4x it is window pixel (400..403, 288..291).
# A quick click, as xdotool gives it (down and up within a few
# milliseconds, between two looks at the mouse), still paints once.
xdotool mousemove --window "$id" 402 290
sleep 0.3
xdotool click 1
sleep 0.3
press F4
sleep 1
press a             # the saved notice waits for a key
sleep 0.5
press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"

E2E_HERE="$(cd "$(dirname "$0")" && pwd)" python3 - "$work/level_before.lv2" "$level" <<'PY' || fail "the click did not paint the cell under the pointer"
import os, sys

sys.path.insert(0, os.environ["E2E_HERE"])
from level_cells import changed_cells

cells = changed_cells(sys.argv[1], sys.argv[2])
changed = sorted((x, y, new) for (x, y), (_, new) in cells.items())
print("cells changed:", changed)
if changed != [(6, 4, 3)]:
    sys.exit("expected exactly cell (6, 4) painted with code 3")
PY
echo "PASS"
