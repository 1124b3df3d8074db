#!/usr/bin/env bash
# How much of one processor core the real game, and the X server that shows
# it, use while the player does little: the start-up wait, the title,
# scrolling play and the pause menu, each over $seconds s (default 10), on a
# 1920x1080x24 virtual desktop (a 4x window). Scrolling play is the first
# level played by its solution script in the window at real speed, so the
# bear keeps walking and the camera keeps moving; the other phases are
# reached with real key presses. The baselines, measured in the same run:
# the X server alone with no game, and bench_idle_floor (the least an Allegro
# 4 game does in the same window: idle with its timers and input, and
# sending a whole window of new pixels 60 times a second, as scrolling must).
# User and system time of both processes come from /proc/PID/stat.
#   bench/idle_cpu.sh build/game/pawbrawl [seconds] [build/bench/bench_idle_floor]
# Not a test: the figures depend on the machine; run it on an idle one.
set -u
game=$(realpath "${1:-build/game/pawbrawl}")
seconds=${2:-10}
floor=$(realpath "${3:-$(dirname "$game")/../bench/bench_idle_floor}" 2>/dev/null || true)
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/pawbrawl_idle_XXXXXX)
x_screen=1920x1080x24
# shellcheck source=../tests/e2e/x_session.bash
source "$src/tests/e2e/x_session.bash"

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
percent() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%5.1f", 100 * t / (hz * s) }'; }
printf '%-16s %8s %8s %8s   (%% of one core over %s s)\n' "" game "X server" together "$seconds"
measure() {
  local what=$1 game_before x_before game_after x_after g x
  game_before=$( [ -n "$game_pid" ] && cpu_ticks "$game_pid" || echo 0)
  x_before=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  game_after=$( [ -n "$game_pid" ] && cpu_ticks "$game_pid" || echo 0)
  x_after=$(cpu_ticks "$xvfb_pid")
  g=$((game_after - game_before))
  x=$((x_after - x_before))
  printf '%-16s %8s %8s %8s\n' "$what" "$(percent "$g")" "$(percent "$x")" "$(percent $((g + x)))"
}
stop_game() {
  kill "$game_pid" 2>/dev/null
  wait_for 50 game_ended || kill -9 "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
}

measure "X server alone"

floor_window() { xdotool search --name "idle floor" >/dev/null 2>&1; }
if [ -x "$floor" ]; then
  for mode in idle scroll; do
    start_game "$floor" "$mode"
    wait_for 100 floor_window || fail "no window for the Allegro floor"
    sleep 1
    measure "Allegro $mode"
    stop_game
  done
else
  echo "(no bench_idle_floor at $floor: the Allegro baselines are left out)"
fi

start_game "$game"
wait_for 100 game_window || fail "no window"
sleep 1
measure "start-up wait"
press space
sleep 1
measure "title"
press a            # New game
sleep 4            # the intro countdown
press x
sleep 0.5
measure "paused"
stop_game

# Scrolling play: the first level's solution, from its fifth second on.
level=w01_first_steps
start_game "$game" --windowed --seed 1 --level "$level.lv2" --script "$src/data/levels/solutions/$level.keys"
wait_for 100 game_window || fail "no window for the scripted play"
sleep 5
measure "play (scrolling)"
stop_game
