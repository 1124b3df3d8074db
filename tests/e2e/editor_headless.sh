#!/usr/bin/env bash
# The map editor in an unattended headless run with a scripted mouse and keys:
# a painted trail, an erased cell, F1 taking editing away (a paint and a save
# then do nothing), F2 giving it back, F4 saving once per press to the level's
# own file, and the saved file read back.
# Usage: editor_headless.sh path/to/pawbrawl
set -u
game=${1:?usage: editor_headless.sh path/to/pawbrawl}
game=$(readlink -f "$game")
work=$(mktemp -d /tmp/pawbrawl_editor_XXXXXX)
trap 'rm -rf "$work"' EXIT

# Play a copy, so saving never touches the build's own level files.
cp -r "$(dirname "$game")" "$work/game"
level="$work/game/levels and maps/level_1.lv2"
cp "$level" "$work/before.lv2"

cat >"$work/script.txt" <<'SCRIPT'
# open the editor and select code 2 (two fresh presses of keypad plus)
1 F2
3
5 PLUS_PAD
7
9 PLUS_PAD
11
# a trail of five cells along one row with the left button held
20 MOUSE 24 88 MOUSE_LEFT
21 MOUSE 40 88 MOUSE_LEFT
22 MOUSE 56 88 MOUSE_LEFT
23 MOUSE 72 88 MOUSE_LEFT
24 MOUSE 88 88 MOUSE_LEFT
25 MOUSE 88 88
# the right button erases the middle one
30 MOUSE 56 88 MOUSE_RIGHT
31 MOUSE 56 88
# F1 turns editing off: this paint and this F4 do nothing
40 F1
42
45 MOUSE 24 136 MOUSE_LEFT
46 MOUSE 24 136
50 F4
52
# F2 again, and F4 held for several ticks saves once
60 F2
62
70 F4
80
SCRIPT

timeout 60 "$work/game/pawbrawl" --headless --seed 3 --level level_1.lv2 --script "$work/script.txt" \
  --ticks 100 >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the run ended with status $status"; cat "$work/err"; exit 1; }

saves=$(grep -c "^message: level '.*' saved\." "$work/out")
[ "$saves" -eq 1 ] || { echo "FAIL: expected one saved notice, found $saves"; cat "$work/out"; exit 1; }

E2E_HERE="$(cd "$(dirname "$0")" && pwd)" python3 - "$work/before.lv2" "$level" <<'PY' || exit 1
import os, sys

sys.path.insert(0, os.environ["E2E_HERE"])
from level_cells import changed_cells

cells = changed_cells(sys.argv[1], sys.argv[2])
changed = cells
print("changed cells:", sorted(changed.items()))
painted = sorted(c for c, (_, new) in changed.items() if new == 2)
if len(painted) != 4 or len({y for _, y in painted}) != 1:
    sys.exit("FAIL: expected four cells of code 2 in one row (five painted, the middle one erased)")
xs = [x for x, _ in painted]
if xs[1] + 2 != xs[2]:
    sys.exit("FAIL: the erased cell should leave a gap in the middle of the trail")
if len(changed) != 4 and not all(new in (0, 2) for _, new in changed.values()):
    sys.exit("FAIL: cells changed that the script did not paint")
print("PASS")
PY
