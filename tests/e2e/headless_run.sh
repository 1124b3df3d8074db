#!/usr/bin/env bash
# Unattended runs of the real executable: no display, scripted keys, fixed
# seed. Same options, seed and script must give the same run tick for tick;
# bad options and bad scripts end with status 2 and a message, never a crash;
# without a display to open, the game tries a few times, then ends with status 1.
# Usage: headless_run.sh path/to/pawbrawl
set -u
game=${1:?usage: headless_run.sh path/to/pawbrawl}
work=$(mktemp -d /tmp/pawbrawl_headless_XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs the game with a time limit; output in $work/out, errors in $work/err.
run() {
  timeout 60 "$game" "$@" >"$work/out" 2>"$work/err"
}

# 1. A short run prints its dump on standard output.
run --headless --ticks 50 --dump -
status=$?
[ "$status" -eq 0 ] || fail "--headless --ticks 50 ended with status $status: $(cat "$work/err")"
grep -qx "tick 50" "$work/out" || fail "the dump does not say \"tick 50\": $(head -5 "$work/out")"

# 2. Same seed and script: the same run.
cat >"$work/keys.txt" <<'KEYS'
# run right, jump, let go
1 RIGHT
60 RIGHT SPACE
80 RIGHT LCONTROL
150
KEYS
for n in 1 2; do
  run --headless --seed 11 --level level_1.lv2 --script "$work/keys.txt" --ticks 240 --dump "$work/dump$n.txt"
  status=$?
  [ "$status" -eq 0 ] || fail "scripted run $n ended with status $status: $(cat "$work/err")"
done
cmp -s "$work/dump1.txt" "$work/dump2.txt" || {
  fail "two runs with the same seed and script differ"
  diff "$work/dump1.txt" "$work/dump2.txt" | head -20
}

# 3. Scripted keys reach the game: Shift+ESC held from tick 50 on ends the
#    run right after tick 49 (the keys of tick 50 are polled before it runs).
printf '50 LSHIFT ESC\n' >"$work/quit.txt"
run --headless --script "$work/quit.txt" --ticks 1000 --dump -
status=$?
[ "$status" -eq 0 ] || fail "Shift+ESC run ended with status $status"
grep -qx "tick 49" "$work/out" || fail "Shift+ESC at tick 50 did not end the run after tick 49: $(grep '^tick' "$work/out")"

# 4. --shot keeps the frame of its tick as a 320 x 240 BMP.
run --headless --ticks 30 --shot "20:$work/frame.bmp"
status=$?
[ "$status" -eq 0 ] || fail "--shot run ended with status $status"
python3 - "$work/frame.bmp" <<'PY' || fail "--shot did not write a 320 x 240 picture"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:2] == b"BM", "not a BMP"
width, height = struct.unpack_from("<ii", data, 18)
assert (width, abs(height)) == (320, 240), (width, height)
offset = struct.unpack_from("<I", data, 10)[0]
assert len(set(data[offset:offset + 320 * 3 * 240])) > 8, "a blank frame"
PY

# 5. Refusals: status 2 and a message on standard error.
printf '1 RIGHT\n5 WARP\n' >"$work/bad.txt"
check_refused() {
  local what=$1
  shift
  run "$@"
  local status=$?
  if [ "$status" -ne 2 ]; then
    fail "$what: status $status, expected 2"
  elif [ ! -s "$work/err" ]; then
    fail "$what: no message on standard error"
  fi
}
check_refused "unknown option" --headless --fly
check_refused "bad tick count" --headless --ticks ten
check_refused "bad shot" --headless --shot 12
check_refused "missing script" --headless --script "$work/none.txt"
check_refused "bad script line" --headless --script "$work/bad.txt" --ticks 5
grep -q "line 2" "$work/err" || fail "the bad script message does not name line 2: $(cat "$work/err")"
check_refused "missing level" --headless --level no_such_level.lv2 --ticks 5

# 6. Data is found beside the real executable, also when started through a
#    link in another folder or by name through PATH.
mkdir -p "$work/links"
ln -s "$(readlink -f "$game")" "$work/links/pb"
(cd / && timeout 60 "$work/links/pb" --headless --ticks 3 >"$work/out" 2>"$work/err")
status=$?
[ "$status" -eq 0 ] || fail "started through a link: status $status"
grep -q "Datafile not found" "$work/out" && fail "started through a link, the datafile was not found"
(cd / && PATH="$work/links:$PATH" timeout 60 pb --headless --ticks 3 >"$work/out" 2>"$work/err")
status=$?
[ "$status" -eq 0 ] || fail "started through PATH: status $status"
grep -q "Datafile not found" "$work/out" && fail "started through PATH, the datafile was not found"

# 7. Without its datafile the game says so, waits for a key (answered at
#    once here) and ends without entering the loop.
mkdir -p "$work/bare"
cp "$(readlink -f "$game")" "$work/bare/pawbrawl"
timeout 60 "$work/bare/pawbrawl" --headless --ticks 5 --dump - >"$work/out" 2>"$work/err"
status=$?
[ "$status" -ne 0 ] || fail "no datafile, yet status 0"
grep -qx "message: : Datafile not found" "$work/out" || fail "no \": Datafile not found\" message: $(cat "$work/out")"
grep -qx "message: initialization failed" "$work/out" || fail "no \"initialization failed\" message"
grep -q "^tick " "$work/out" && fail "the loop ran without a datafile"

# 8. Not headless and no display to open: a few tries, a reason the player can
#    act on, "initialization failed", status 1 (and no wait nobody can answer).
for n in $(seq 90 199); do [ -e "/tmp/.X$n-lock" ] || break; done
DISPLAY=":$n" timeout 60 "$game" --ticks 5 >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "without a display the game ended with status $status, not 1"
tries=$(grep -c "^cannot start Allegro: no display could be opened" "$work/err")
[ "$tries" -eq 3 ] || fail "without a display: $tries tries, not 3: $(cat "$work/err")"
grep -qx "initialization failed" "$work/err" || fail "without a display: no \"initialization failed\" on standard error"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "PASS"
