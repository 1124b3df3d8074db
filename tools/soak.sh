#!/usr/bin/env bash
# A random-input player over the campaign's levels, meant for the sanitizer
# build (build-asan). Each run plays one level headless from its start with
# keys a player has (arrows, jump, run, pause, confirm: no debug or test keys)
# pressed at random, and fails on a sanitizer report, a crash or a hang, or a
# bear inside solid cells for more than a few ticks in a row.
#
#   tools/soak.sh [--game PATH] [--ticks N] [--minutes M] [--seed S] [LEVEL...]
#
# LEVEL: level file names below "levels and maps/"; none = every level of the
# world file. --ticks: ticks per run (default 400). --minutes: keep starting
# runs over the levels, one after another, until M minutes have gone by
# (default: one run per level). --game: the executable (default
# build-asan/game/pawbrawl). Prints one line per finding and the figures at
# the end; the exit status is 1 when anything was found. A finding names its
# level and seed: the same --seed and --ticks play the same keys again.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=$here/build-asan/game/pawbrawl
ticks=400
minutes=0
seed=1
levels=()
while [ $# -gt 0 ]; do
  case $1 in
    --game) game=$2; shift 2 ;;
    --ticks) ticks=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    -*) echo "soak: unknown option $1" >&2; exit 2 ;;
    *) levels+=("$1"); shift ;;
  esac
done
if [ ! -x "$game" ]; then
  echo "soak: no game at $game (build the sanitizer tree, or give --game)" >&2
  exit 2
fi
data=$(dirname "$game")
if [ ${#levels[@]} -eq 0 ]; then
  # The world's list: "[levels]" then lines "NUMBER FILE".
  mapfile -t levels < <(awk '/^\[levels\]/ {on = 1; next} /^\[/ {on = 0} on && NF >= 2 {print $2}' \
    "$data/levels and maps/world1.gw2")
fi
if [ ${#levels[@]} -eq 0 ]; then
  echo "soak: no levels to play" >&2
  exit 2
fi

# How many ticks in a row a bear may overlap solid cells (a landing or a wall
# contact can take a tick or two to settle) before it counts as stuck inside.
in_wall_limit=8
# Each run may take this long, sanitizers and all, before it counts as a hang.
run_seconds=$(( ticks / 20 + 120 ))

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:exitcode=86}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:exitcode=87}

# A random key script: every 3 to 60 ticks a new set of held keys. Pause and
# confirm come seldom, so most of the run is play.
make_script() {
  local run_seed=$1 out=$2
  awk -v seed="$run_seed" -v ticks="$ticks" 'BEGIN {
    srand(seed);
    n = split("LEFT RIGHT UP DOWN SPACE LCONTROL", play, " ");
    t = 0;
    while (t < ticks) {
      line = t;
      for (i = 1; i <= n; i++) if (rand() < 0.35) line = line " " play[i];
      if (rand() < 0.02) line = line " X";
      if (rand() < 0.02) line = line " A";
      print line;
      t += 3 + int(rand() * 58);
    }
  }' > "$out"
}

runs=0
total_ticks=0
findings=0
started=$(date +%s)
finding() {
  findings=$((findings + 1))
  echo "FINDING: $*"
}

pass=0
while :; do
  for level in "${levels[@]}"; do
    run_seed=$((seed + runs))
    script=$scratch/run.keys
    make_script "$run_seed" "$script"
    timeout "$run_seconds" "$game" --headless --seed "$run_seed" --level "$level" --script "$script" \
      --ticks "$ticks" --trace 1 > "$scratch/out" 2> "$scratch/err"
    status=$?
    runs=$((runs + 1))
    ran=$(awk '$2 == "state" {n = $1} END {print n + 0}' "$scratch/out")
    total_ticks=$((total_ticks + ran))
    what="$level (seed $run_seed, $ran ticks)"
    if [ $status -eq 124 ]; then
      finding "$what: no end after ${run_seconds}s (a hang)"
    elif grep -q -e 'runtime error' -e 'Sanitizer' "$scratch/err"; then
      finding "$what: sanitizer report"
      grep -m 5 -e 'runtime error' -e 'Sanitizer' -e '^    #[0-4] ' "$scratch/err" | sed 's/^/    /'
    elif [ $status -ne 0 ]; then
      finding "$what: exit status $status"
      tail -n 3 "$scratch/err" | sed 's/^/    /'
    fi
    stuck=$(awk -v limit="$in_wall_limit" '
      $2 == "state" { if ($NF == 1 && $(NF - 1) == "in_wall") { run++; if (run > limit && !told) { print $1; told = 1 } } else run = 0 }
    ' "$scratch/out")
    if [ -n "$stuck" ]; then
      finding "$what: the bear is inside solid cells for more than $in_wall_limit ticks (at tick $stuck)"
    fi
  done
  pass=$((pass + 1))
  [ "$minutes" -gt 0 ] || break
  [ $(( $(date +%s) - started )) -lt $(( minutes * 60 )) ] || break
done

echo "soak: $runs runs over ${#levels[@]} levels, $total_ticks ticks, $findings findings"
[ "$findings" -eq 0 ]
