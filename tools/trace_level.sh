#!/bin/sh
# Prints where the bear is every STEP ticks while a level is played headless
# with a key script, to help write and mend the solution scripts of
# data/levels/solutions/.
# SHIFT moves the script's key changes by up to that many ticks either way
# (a person's timing, drawn from the seed), to see where such a run goes wrong.
#   tools/trace_level.sh LEVEL.lv2 SCRIPT.keys [TICKS] [STEP] [SEED] [SHIFT]
set -eu
level=$1; script=$2; ticks=${3:-3000}; step=${4:-50}; seed=${5:-1}; shift_ticks=${6:-0}
game=$(dirname "$0")/../build/game/pawbrawl
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch" XDG_DATA_HOME="$scratch"
"$game" --headless --seed "$seed" --level "$level" --script "$script" --script-shift "$shift_ticks" --ticks "$ticks" --trace "$step" 2>/dev/null |
  grep -v '^message:'
