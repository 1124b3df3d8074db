#!/bin/sh
# Prints where the bear is every STEP ticks while a level is played headless
# with a key script, to help write and mend the solution scripts of
# data/levels/solutions/.
#   tools/trace_level.sh LEVEL.lv2 SCRIPT.keys [TICKS] [STEP] [SEED]
# Runs build/game/pawbrawl once per sample (each run replays from tick 0).
set -eu
level=$1; script=$2; ticks=${3:-3000}; step=${4:-50}; seed=${5:-1}
game=$(dirname "$0")/../build/game/pawbrawl
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch" XDG_DATA_HOME="$scratch"
t=$step
while [ "$t" -le "$ticks" ]; do
  "$game" --headless --seed "$seed" --level "$level" --script "$script" --ticks "$t" --dump - 2>/dev/null |
    awk -v t="$t" '/^state /{s=$2} /^map /{m=$2} /^lives /{l=$2} /^player_x /{x=$2} /^player_y /{y=$2}
      /^player_vx /{vx=$2} /^player_on_ground /{g=$2} /^elapsed_time /{e=$2} /^score /{sc=$2}
      END{printf "%5d state %s map %s lives %s x %8s y %8s vx %6s ground %s time %s score %s\n", t, s, m, l, x, y, vx, g, e, sc}'
  t=$((t + step))
done
