#!/usr/bin/env bash
# How much of one processor core the real game uses while the player does
# little: the start-up wait, the title, play (walking right) and the pause
# menu, each over $seconds s (default 10), on a 1920x1080x24 virtual desktop
# (a 4x window). Reads the game's user and system time from /proc/PID/stat.
#   bench/idle_cpu.sh build/game/pawbrawl [seconds]
# Not a test: the figures depend on the machine; run it on an idle one.
set -u
game=$(realpath "${1:-build/game/pawbrawl}")
seconds=${2:-10}
work=$(mktemp -d /tmp/pawbrawl_idle_XXXXXX)
x_screen=1920x1080x24
# shellcheck source=../tests/e2e/x_session.bash
source "$(dirname "$0")/../tests/e2e/x_session.bash"

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
measure() {
  local what=$1 before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v w="$what" -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-16s %6.1f %% of one core\n", w, 100 * t / (hz * s) }'
}

start_game "$game"
wait_for 100 game_window || fail "no window"
sleep 1
measure "start-up wait"
press space
sleep 1
measure "title"
press a            # New game
sleep 4            # the intro countdown
xdotool keydown Right
measure "play (right)"
xdotool keyup Right
press x
sleep 0.5
measure "paused"
