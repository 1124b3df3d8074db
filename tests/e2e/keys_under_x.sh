#!/usr/bin/env bash
# The real game on a virtual X display, driven by real key events:
#   - the start-up wait holds the game until a key is pressed afresh;
#   - each F12 press writes a new numbered PNG screenshot (at the scale shown) of the game's
#     picture into the player's screenshot folder; holding it writes one;
#   - ESC alone does nothing, Shift+ESC ends the game with status 0.
# Usage: keys_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: keys_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

shot="$shots_dir/pawbrawl-0001.png"
shot_exists() { [ -s "$shot" ]; }
start_game "$game"

wait_for 150 game_window || fail "no game window appeared"
sleep 1

# 1. Start-up wait: F12 is not looked at until the wait ends.
press F12
sleep 1
game_ended && fail "the game ended during the start-up wait"
shot_exists && fail "a screenshot was taken while the start-up wait was still on"

# A fresh press of an action key ends the wait, then F12 writes the picture.
# (On a slow machine the first press may come before the wait has begun, and
# a key already down when it begins does not count: press again.)
for attempt in 1 2 3; do
  press a
  sleep 1
  xdotool keydown F12
  wait_for 40 shot_exists && break
  xdotool keyup F12
done
shot_exists || fail "after pressing A, F12 wrote no screenshot"
# Still held: nothing more; a new press: the next number, the first kept.
sleep 1
xdotool keyup F12
[ -e "$shots_dir/pawbrawl-0002.png" ] && fail "holding F12 wrote a second screenshot"
first=$(md5sum <"$shot")
sleep 0.3
press F12
wait_for 50 test -s "$shots_dir/pawbrawl-0002.png" || fail "a second F12 press wrote no pawbrawl-0002.png"
[ "$(md5sum <"$shot")" = "$first" ] || fail "the second screenshot overwrote the first"
sleep 0.5

python3 - "$shot" "$(dirname "$0")" <<'PY' || fail "the screenshot is not the game's picture"
import sys
sys.path.insert(0, sys.argv[2])
import screenshot_png
width, height, _ = screenshot_png.read(sys.argv[1])
print("screenshot: %d x %d" % (width, height))
rows = screenshot_png.at_game_size(sys.argv[1])
pixels = [p for row in rows for p in row]
colours = set(pixels)
# The sky colour (212, 242, 250) as the 16-bit screen shows it.
def near_sky(p):
    r, g, b = p
    return abs(r - 212) <= 8 and abs(g - 242) <= 8 and abs(b - 250) <= 8
sky = sum(1 for p in pixels if near_sky(p))
print("colours: %d, sky pixels: %d of %d" % (len(colours), sky, len(pixels)))
if len(colours) < 16:
    sys.exit("too few colours for the title screen")
if sky == len(pixels):
    sys.exit("only the sky, nothing drawn on it")
PY

# 3. ESC alone does nothing.
press Escape
sleep 1
game_ended && fail "ESC alone ended the game"

# 4. Shift+ESC quits cleanly.
press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"
[ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"
if [ -s "$work/messages.log" ]; then
  fail "the game showed message boxes"
fi
echo "PASS"
