#!/usr/bin/env bash
# The real game on a virtual X display, driven by real key events:
#   - the start-up wait holds the game until a key is pressed afresh;
#   - F12 writes a 320 x 240 "screenshot.bmp" of the game's picture beside the
#     executable, again on every pass while held;
#   - ESC alone does nothing, Shift+ESC ends the game with status 0.
# Usage: keys_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: keys_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")
game_dir=$(dirname "$game")
shot="$game_dir/screenshot.bmp"

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

shot_exists() { [ -s "$shot" ]; }
rm -f "$shot"
start_game "$game"

wait_for 150 game_window || fail "no game window appeared"
sleep 1

# 1. Start-up wait: F12 is not looked at until the wait ends.
press F12
sleep 1
game_ended && fail "the game ended during the start-up wait"
shot_exists && fail "a screenshot was taken while the start-up wait was still on"

# A fresh press of an action key ends the wait, then F12 while held writes
# the picture. (On a slow machine the first press may come before the wait
# has begun, and a key already down when it begins does not count: press again.)
for attempt in 1 2 3; do
  press a
  sleep 1
  xdotool keydown F12
  wait_for 40 shot_exists && break
  xdotool keyup F12
done
shot_exists || fail "after pressing A, holding F12 wrote no screenshot.bmp"
# Still held: every pass writes it again.
sleep 0.3
rm -f "$shot"
wait_for 50 shot_exists || { xdotool keyup F12; fail "screenshot.bmp was not rewritten while F12 was held"; }
xdotool keyup F12
sleep 0.5

python3 - "$shot" <<'PY' || fail "screenshot.bmp is not the game's picture"
import struct, sys
data = open(sys.argv[1], "rb").read()
if data[:2] != b"BM":
    sys.exit("not a BMP file")
offset, header = struct.unpack_from("<II", data, 10)
width, height, planes, bpp = struct.unpack_from("<iiHH", data, 18)
print("screenshot: %d x %d, %d bits" % (width, height, bpp))
if (width, abs(height)) != (320, 240):
    sys.exit("wrong size %d x %d" % (width, height))
if bpp != 24:
    sys.exit("unexpected depth %d" % bpp)
row = (width * 3 + 3) & ~3
if len(data) < offset + row * abs(height):
    sys.exit("file is cut short")
pixels = []
for y in range(abs(height)):
    line = data[offset + y * row: offset + y * row + width * 3]
    pixels.extend(line[i:i + 3] for i in range(0, len(line), 3))
colours = set(pixels)
# The sky colour (212, 242, 250) as the 16-bit screen shows it (BMP stores BGR).
def near_sky(p):
    b, g, r = p[0], p[1], p[2]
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
rm -f "$shot"
echo "PASS"
