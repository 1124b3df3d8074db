#!/usr/bin/env bash
# The scaled display on a 1920x1080x24 virtual desktop with real key and
# mouse events: the window opens at 4x (1280x960) and shows the game's own
# frame scaled 4x, pixel for pixel; ALT+ENTER fills the desktop with the
# same picture, pixel for pixel, between black borders; giving the focus to another window pauses
# play.
# Usage: scaled_display_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: scaled_display_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
x_screen=1920x1080x24
source "$here/x_session.bash"
for tool in xwd xwininfo xmessage; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 0; }
done
frames() { python3 "$here/frames.py" "$@"; }

cp -r "$(dirname "$game")" "$work/game"

# Sets win_x, win_y, win_w, win_h of the game's window: the one top-level
# window on view (full screen puts the game's window inside a desktop-sized
# one of its own and leaves the named window unmapped).
window_geometry() {
  local id info
  win_w=""
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    info=$(xwininfo -id "$id")
    grep -q "Map State: IsViewable" <<<"$info" || continue
    grep -q '"xmessage"' <<<"$info" && continue
    win_id=$id
    win_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    win_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    win_w=$(sed -n 's/.*Width: *//p' <<<"$info")
    win_h=$(sed -n 's/.*Height: *//p' <<<"$info")
  done
  [ -n "$win_w" ] || fail "no game window on view"
}
# Options that save the frame after every tick from $2 to $3 as
# $work/$1_TICK.bmp.
shots() {
  local t
  for ((t = $2; t <= $3; t++)); do echo "--shot $t:$work/$1_$t.bmp"; done
}
# Captures the screen as soon as the frame of tick $2 + 20 is saved (the
# screen may show a tick or two before it), then waits for the frames up to
# tick $3. The comparison comes later (compare_with_shots), so the capture
# never waits on it.
capture_during_shots() {
  local trigger=$(($2 + 20))
  [ -e "$work/$1_$2.bmp" ] && fail "the frames of $1 were saved before the screen was ready to capture"
  wait_for 150 test -s "$work/$1_$trigger.bmp" || fail "no frame saved after tick $trigger"
  xwd -root -silent >"$work/$1.xwd" || fail "xwd could not capture the screen"
  wait_for 100 test -s "$work/$1_$3.bmp" || fail "no frame saved after tick $3"
  sleep 0.2
}
# The capture's W x H area at X, Y ($2..$5) is, pixel for pixel, the frames
# of $1 scaled 4x wherever they all agree (the paused picture, less the
# clouds and sparkles that still move), between black borders.
compare_with_shots() {
  frames still "$work/$1.still" "$work/$1"_*.bmp || fail "the saved frames are unreadable"
  frames window "$work/$1.xwd" "$2" "$3" "$4" "$5" "$work/$1.still"
}

# Ticks run at 100 a second from the end of the start-up wait.
start_game "$work/game/pawbrawl" --level level_1.lv2 --dump "$work/dump.txt" \
  $(shots window 680 760) $(shots full 1100 1180)
wait_for 150 game_window || fail "no game window appeared"
sleep 1
window_geometry
[ "${win_w}x${win_h}" = 1280x960 ] || fail "the window is ${win_w}x${win_h}, expected 1280x960"
press a             # ends the start-up wait
sleep 3             # the intro countdown runs out

# 1. Another window takes the focus: play pauses (the dump at the end tells,
# as nothing else pauses it).
xmessage -geometry +0+0 "another window" &
other_pid=$!
wait_for 50 xdotool search --name "^xmessage$" >/dev/null || { kill $other_pid; fail "xmessage did not open"; }
xdotool windowfocus --sync "$(xdotool search --name '^xmessage$' | head -1)"
sleep 1
kill $other_pid 2>/dev/null
window_geometry
xdotool windowfocus --sync "$win_id"
sleep 0.5

# 2. The screen is the game's own frame scaled 4x, pixel for pixel,
# wherever the frames around the capture agree.
capture_during_shots window 680 760
window_geometry
window_at=("$win_x" "$win_y")

# 3. ALT+ENTER: a desktop-sized window, the picture in its centre. Both
# screens are compared with frames saved around their own capture: the
# clouds keep drifting while paused, so a frame from before the switch
# differs from the one on the screen after it.
press Alt_L Return
sleep 1
window_geometry
[ "${win_w}x${win_h}" = 1920x1080 ] || fail "after ALT+ENTER the window is ${win_w}x${win_h}, expected 1920x1080"
capture_during_shots full 1100 1180
window_geometry

compare_with_shots window "${window_at[@]}" 1280 960 || fail "the 4x window is not the frame scaled 4x"
compare_with_shots full "$win_x" "$win_y" 1920 1080 ||
  fail "full screen is not the frame scaled 4x between black borders"

press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"
[ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"
grep -qx "state 3" "$work/dump.txt" || fail "losing the focus did not pause play: $(grep '^state' "$work/dump.txt")"

[ -s "$work/messages.log" ] && fail "the game showed message boxes"
echo "PASS"
