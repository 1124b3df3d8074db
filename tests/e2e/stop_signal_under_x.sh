#!/usr/bin/env bash
# The game on a virtual X display ends cleanly when the desktop or a terminal
# asks it to (SIGTERM, SIGINT), also while a blocking wait is up:
#   - on the title screen: it shuts down with status 0;
#   - installed without its data, waiting on the "Datafile not found" screen:
#     the request ends the wait and the failed start-up ends with status 1.
# Usage: stop_signal_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: stop_signal_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

# Sends signal $1 and expects the game to end by itself with status $2.
stop_with() {
  kill "-$1" "$game_pid"
  wait_game_end 100 || fail "SIG$1 did not end the game"
  [ "$game_status" -eq "$2" ] || fail "after SIG$1 the game ended with status $game_status, not $2"
}

# 1. In play on the title screen (the start-up wait answered first).
start_game "$game"
wait_for 150 game_window || fail "no game window appeared"
sleep 1
for attempt in 1 2 3; do press a; sleep 1; done
game_ended && fail "the game ended on its own"
stop_with TERM 0

# 2. Blocked in the wait of the missing-datafile screen.
mkdir -p "$work/bare"
cp "$game" "$work/bare/pawbrawl"
start_game "$work/bare/pawbrawl"
wait_for 150 game_window || fail "no game window appeared for the game without data"
sleep 1.5
game_ended && fail "the game without data ended without waiting"
stop_with INT 1
echo "PASS"
