#!/usr/bin/env bash
# The options screen on a virtual X display with real key events: the jump
# key is changed to Z in Options and saved; after a restart Z jumps and
# SPACE no longer does.
# Usage: options_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: options_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"
config="$XDG_CONFIG_HOME/pawbrawl/pawbrawl.cfg"

# Starts the game, waits for its window and ends the start-up wait.
start_and_wait() {
  start_game "$game" "$@"
  wait_for 150 game_window || fail "no game window appeared"
  sleep 1
  press a
  sleep 1
}

# 1. Title entry 3, down to the jump row, choose it, press Z.
start_and_wait
press Down
sleep 0.3
press Down
sleep 0.3
press Return
sleep 0.5
for _ in 1 2 3 4 5 6 7 8; do   # display, scale, two volumes, left, right, up, down: jump
  press Down
  sleep 0.2
done
press Return
sleep 0.5
press z
sleep 0.5
grep -qx "jump = Z" "$config" 2>/dev/null || fail "the jump key was not saved as Z: $(cat "$config" 2>&1)"
press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"
[ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"

# 2. After a restart, on the first level once its intro is over: the key
# is pressed and the game ended a moment later, so the dump tells whether
# the bear left the ground.
jump_with() {
  start_and_wait --level level_1.lv2 --dump "$work/dump_$1.txt"
  sleep 3.5
  xdotool keydown "$1"
  sleep 0.12
  xdotool keydown Shift_L Escape
  wait_game_end 100 || { xdotool keyup Shift_L Escape "$1"; fail "Shift+ESC did not end the game"; }
  xdotool keyup Escape Shift_L "$1"
  [ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"
  grep "^player_on_ground" "$work/dump_$1.txt" | cut -d' ' -f2
}
[ "$(jump_with space)" = "1" ] || fail "SPACE still jumps: $(cat "$work/dump_space.txt")"
[ "$(jump_with z)" = "0" ] || fail "Z does not jump: $(cat "$work/dump_z.txt")"
[ -s "$work/messages.log" ] && fail "the game showed message boxes"
echo "PASS"
