#!/usr/bin/env bash
# The game installed without its data, on a virtual X display: it tells the
# player the datafile is missing, waits for a key, reports "initialization
# failed" and ends with a failure status instead of running on.
# Usage: missing_data_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: missing_data_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

mkdir -p "$work/bare"
cp "$game" "$work/bare/pawbrawl"
start_game "$work/bare/pawbrawl"

wait_for 150 game_window || fail "no game window appeared"
sleep 1.5
game_ended && fail "the game ended without waiting for a key"

# (A press that comes before the message is up is not the answer: press again.)
for attempt in 1 2 3; do
  press space
  wait_game_end 40 && break
done
[ -z "$game_pid" ] || fail "a key press did not end the game"
[ "$game_status" -ne 0 ] || fail "the game ended with status 0 although start-up failed"
grep -qx "initialization failed" "$work/messages.log" || fail "no \"initialization failed\" message box"
echo "PASS"
