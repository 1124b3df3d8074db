#!/usr/bin/env bash
# A scripted run with a real display: the script stands in for the keyboard
# (no start-up wait, no key events needed), --shot keeps a frame of the real
# presentation path, and the script's Shift+ESC ends the game with status 0.
# Usage: scripted_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: scripted_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

printf '1 RIGHT\n150 LSHIFT ESC\n' >"$work/keys.txt"
start_game "$game" --script "$work/keys.txt" --shot "100:$work/frame.bmp" --dump "$work/dump.txt"
wait_game_end 300 || fail "the scripted Shift+ESC did not end the game"
[ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"
grep -qx "tick 149" "$work/dump.txt" || fail "the run did not end right after tick 149: $(grep '^tick' "$work/dump.txt")"
[ -s "$work/messages.log" ] && fail "the game showed message boxes"

python3 - "$work/frame.bmp" <<'PY' || fail "--shot did not keep the game's picture"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:2] == b"BM", "not a BMP"
width, height = struct.unpack_from("<ii", data, 18)
assert (width, abs(height)) == (320, 240), (width, height)
offset = struct.unpack_from("<I", data, 10)[0]
body = data[offset:offset + 320 * 3 * 240]
colours = {body[i:i + 3] for i in range(0, len(body), 3)}
print("frame colours: %d" % len(colours))
assert len(colours) >= 16, "too few colours for the title screen"
PY
echo "PASS"
