#!/usr/bin/env bash
# The achieved tick rate of the real game at a game speed of 50%, next to the
# same run at 100% as the baseline: the game in a window on a virtual X
# display with its real timers, the first campaign level played by its
# solution script, a trace line every 100 ticks. The rate is the ticks
# between the first and the last trace line over the wall-clock time between
# them, so start-up and loading do not count.
#   bench/game_speed.sh build/game/pawbrawl [ticks]
# Not a test: the figures depend on the machine; run it on an idle one.
set -u
game=$(realpath "${1:-build/game/pawbrawl}")
ticks=${2:-1200}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/pawbrawl_speed_XXXXXX)
# shellcheck source=../tests/e2e/x_session.bash
source "$src/tests/e2e/x_session.bash"

run_at() {
  local percent=$1
  mkdir -p "$XDG_CONFIG_HOME/pawbrawl"
  printf '[assists]\ngame speed = %d\n' "$percent" >"$XDG_CONFIG_HOME/pawbrawl/pawbrawl.cfg"
  PATH="$work/bin:$PATH" stdbuf -oL "$game" --windowed --seed 1 --level w01_first_steps.lv2 \
    --script "$src/data/levels/solutions/w01_first_steps.keys" --ticks "$ticks" --trace 100 2>>"$work/game.log" |
    while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done >"$work/trace_$percent"
  awk -v p="$percent" 'NR == 1 { t0 = $1; k0 = $2 } { t = $1; k = $2 }
    END {
      if (NR < 2) { printf "game speed %3d%%: no trace\n", p; exit 1 }
      rate = (k - k0) / (t - t0)
      printf "game speed %3d%%: %6.1f ticks/s, %5.1f%% of the %d wanted\n", p, rate, 100 * rate / p, p
    }' "$work/trace_$percent"
}

run_at 100   # the baseline
run_at 50
