#!/usr/bin/env bash
# A run played with real key events on a virtual X display while --record
# writes it, then played back headless with --replay: both end in the same
# state (the bear, the enemies, the items, the level clock), although the
# live run's ticks came at the pace of a real timer on a busy machine.
# Usage: replay_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: replay_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

start_game "$game" --level level_1.lv2 --seed 11 --record "$work/run.rpl" --dump "$work/live.txt"
wait_for 150 game_window || fail "no game window appeared"
sleep 1
press Return                 # ends the start-up wait
sleep 3                      # the intro countdown (2.6 s) runs out

xdotool keydown Right
sleep 0.8
press space
sleep 0.6
xdotool keydown Control_L    # running
sleep 0.7
press space
sleep 0.5
xdotool keyup Control_L
press x                      # a pause and back
sleep 0.6
press x
sleep 0.8
xdotool keyup Right
xdotool keydown Left
sleep 0.4
xdotool keyup Left
sleep 0.3

press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"
[ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"
[ -s "$work/run.rpl" ] || fail "--record wrote no run"
[ -s "$work/live.txt" ] || fail "the live run wrote no dump"
grep -q '^[0-9]* .*RIGHT' "$work/run.rpl" || fail "the run holds no key of the player: $(cat "$work/run.rpl")"

"$game" --headless --replay "$work/run.rpl" --dump "$work/replayed.txt" >"$work/replay.log" 2>&1 ||
  fail "the replay did not play: $(cat "$work/replay.log")"
# The music a headless game plays is not the point: everything else must match.
if ! diff <(grep -v '^music' "$work/live.txt") <(grep -v '^music' "$work/replayed.txt") >"$work/diff.txt"; then
  cat "$work/diff.txt"
  fail "the replay ended elsewhere than the live run (run: $(cat "$work/run.rpl"))"
fi
grep -q '^player_x' "$work/replayed.txt" || fail "the replay's dump is empty"
echo "PASS"
