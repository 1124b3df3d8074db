#!/usr/bin/env bash
# The game as a player starts it from a terminal, a case a line: a level
# that is not there ends the run at once (before any window or start-up
# wait), a forgotten option value is refused, a run without a home folder
# says so and writes nothing of the player's anywhere, a hostile settings
# file gives one short printable line, and --check-level reports a misspelt
# bear and a tile picture that is not there.
# Usage: player_runs.sh path/to/pawbrawl
set -u
game=${1:?usage: player_runs.sh path/to/pawbrawl}
game=$(readlink -f "$game")
work=$(mktemp -d /tmp/pawbrawl_runs_XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME STATUS TEXT_IN_STDERR COMMAND...: the command ends within 20 s
# with STATUS and TEXT on its standard error.
run() {
  local name=$1 want=$2 text=$3
  shift 3
  timeout 20 "$@" >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  [ "$status" -eq 124 ] && { fail "$name: still running after 20 s"; return; }
  [ "$status" -eq "$want" ] || fail "$name: status $status, not $want: $(head -3 "$work/$name.err")"
  grep -qF -- "$text" "$work/$name.err" || fail "$name: no \"$text\" in: $(head -3 "$work/$name.err")"
}

# A missing level, even with a display to open (here none is set, which
# would fail later): said and done before start-up.
run missing_level 2 'no level "nosuch.lv2" in' env -u DISPLAY "$game" --level nosuch.lv2
grep -q "Allegro" "$work/missing_level.err" && fail "missing_level: start-up ran before the level was checked"
run value_is_an_option 2 "--level needs a value before --ticks" "$game" --level --ticks 5

# No home folder: the run plays, says so, and leaves no player's files in /tmp.
before=$(ls -d /tmp/.config/pawbrawl /tmp/.local/share/pawbrawl 2>/dev/null)
printf '1\n5 F12\n7\n' >"$work/f12.txt"
run no_home 0 "no saves or settings are kept: HOME is not set" \
  env -i PATH="$PATH" "$game" --headless --level level_1.lv2 --script "$work/f12.txt" --ticks 20
after=$(ls -d /tmp/.config/pawbrawl /tmp/.local/share/pawbrawl 2>/dev/null)
[ "$before" = "$after" ] || fail "no_home: the player's files went to /tmp: $after"

# 5 MB of garbage as the settings: one line, short, printable.
mkdir -p "$XDG_CONFIG_HOME/pawbrawl"
head -c 5242880 /dev/urandom >"$XDG_CONFIG_HOME/pawbrawl/pawbrawl.cfg"
run huge_settings 0 "larger than 1 MB" "$game" --headless --ticks 5
[ "$(grep -c . "$work/huge_settings.err")" -eq 1 ] || fail "huge_settings: more than one line: $(head -c 600 "$work/huge_settings.err")"
[ "$(wc -c <"$work/huge_settings.err")" -lt 300 ] || fail "huge_settings: a message of $(wc -c <"$work/huge_settings.err") bytes"
LC_ALL=C grep -q '[^[:print:]]' "$work/huge_settings.err" && fail "huge_settings: raw bytes reached the terminal"
yes 'not a setting' | head -n 50000 >"$XDG_CONFIG_HOME/pawbrawl/pawbrawl.cfg"
run many_bad_lines 0 "and 49997 more" "$game" --headless --ticks 5
[ "$(grep -c . "$work/many_bad_lines.err")" -eq 1 ] || fail "many_bad_lines: not one line"
rm -f "$XDG_CONFIG_HOME/pawbrawl/pawbrawl.cfg"

# --check-level: what play would silently leave out.
level="$(dirname "$game")/levels and maps/level_1.lv2"
sed -e 's/^1 yellow bear (300,163)/1 yelow bear (300,163)/' -e 's/"grass_top.bmp"/"grass_tpo.bmp"/' "$level" >"$work/broken.lv2"
timeout 20 "$game" --check-level "$work/broken.lv2" >"$work/check.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "check-level: status $status, not 1"
grep -q 'unknown bear "yelow bear"' "$work/check.out" || fail "check-level: the misspelt bear is not reported: $(cat "$work/check.out")"
grep -q 'tile 1 picture "grass_tpo.bmp" is not found' "$work/check.out" ||
  fail "check-level: the missing picture is not reported: $(cat "$work/check.out")"
timeout 20 "$game" --check-level "$level" >"$work/check_ok.out" 2>&1 || fail "check-level: level_1.lv2 itself: $(cat "$work/check_ok.out")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "PASS"
