#!/usr/bin/env bash
# Making a level from the command line, headless, with scripted keys:
# --edit refuses names that are not bare file names; for a name with no
# level yet it asks for the look, makes the level in the player's folder
# and opens it in the editor; F9 adds a map, F7 and F8 go between the maps,
# CONTROL with an arrow resizes the map in view (held, it repeats and is
# one step); CONTROL+Z undoes a resize and an added map so that saving again
# gives the very same file.
# Usage: editor_make_level.sh path/to/pawbrawl
set -u
game=${1:?usage: editor_make_level.sh path/to/pawbrawl}
game=$(readlink -f "$game")
work=$(mktemp -d /tmp/pawbrawl_make_XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
levels="$work/data/pawbrawl/levels and maps"
fail() { echo "FAIL: $*"; exit 1; }

# Run the editor on NAME with the script text on standard input.
edit() {
  local name=$1 ticks=$2
  cat >"$work/script.txt"
  timeout 60 "$game" --headless --seed 5 --edit "$name" --script "$work/script.txt" --ticks "$ticks" \
    >"$work/out" 2>"$work/err"
}
map_field() {  # map_field FILE MAP FIELD: the value of FIELD in block [map MAP]
  tr -d '\r' <"$1" | awk -v m="[map $2]" -v f="$3: " '$0 == m {on = 1; next} /^\[map / {on = 0} on && index($0, f) == 1 {print substr($0, length(f) + 1); exit}'
}

# Names that are not bare file names are refused before anything starts.
for bad in "../outside" "sub/level" "" $'bell\x07' ".lv2"; do
  timeout 20 "$game" --headless --edit "$bad" --ticks 5 >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "--edit \"$bad\": status $status, expected 2"
  grep -q "pawbrawl: --edit" "$work/err" || grep -q "needs the name" "$work/err" ||
    fail "--edit \"$bad\": no message: $(cat "$work/err")"
done
[ ! -e "$levels" ] || fail "a refused name made a file: $(ls -R "$work/data")"

# A new level: DOWN and ENTER choose the cave look; F9 adds map 2 (the
# editor goes to it), F7 goes back to map 1, CONTROL+RIGHT makes it a column
# wider, F4 saves.
edit mine 60 <<'SCRIPT' || fail "the run ended with status $?: $(cat "$work/err")"
3 DOWN
5
7 ENTER
9
20 F9
22
30 F7
32
40 LCONTROL RIGHT
42
50 F4
52
SCRIPT
file="$levels/mine.lv2"
[ -f "$file" ] || fail "no level file: $(cat "$work/out")"
grep -q "^number of maps: 2.$" "$file" || fail "not two maps: $(grep 'number of maps' "$file")"
[ "$(map_field "$file" 1 width)" = 41 ] || fail "map 1 is $(map_field "$file" 1 width) wide, expected 41"
[ "$(map_field "$file" 2 width)" = 40 ] || fail "map 2 is $(map_field "$file" 2 width) wide, expected 40"
grep -q "cave" "$file" || fail "the level is not in the cave look"
"$game" --check-level "$file" >"$work/check" || fail "the new level has problems: $(cat "$work/check")"
cp "$file" "$work/first.lv2"

# Opened again: F8 to map 2, CONTROL+SHIFT+LEFT held makes it wider at the
# left many times over (one step), F4 saves; CONTROL+Z then undoes the
# whole resize and F4 saves the first file again, byte for byte.
edit mine 200 <<'SCRIPT' || fail "the second run ended with status $?: $(cat "$work/err")"
10 F8
12
20 LCONTROL LSHIFT LEFT
80
90 F4
92
100 LCONTROL Z
102
110 F4
112
SCRIPT
[ "$(grep -c "saved" "$work/out")" -eq 2 ] || fail "expected two saves: $(cat "$work/out")"
cmp -s "$file" "$work/first.lv2" || fail "undoing the resize did not give the first file back: $(diff "$work/first.lv2" "$file" | head)"

edit mine 120 <<'SCRIPT' || fail "the third run ended with status $?: $(cat "$work/err")"
10 F8
12
20 LCONTROL LSHIFT LEFT
80
85 F4
87
SCRIPT
wide=$(map_field "$file" 2 width)
[ "$wide" -gt 45 ] || fail "a held CONTROL+SHIFT+LEFT should widen map 2 many times, it is $wide wide"
cp "$work/first.lv2" "$file"

# An added map undone is gone again: the save is the first file.
edit mine 80 <<'SCRIPT' || fail "the fourth run ended with status $?: $(cat "$work/err")"
10 F9
12
20 LCONTROL Z
22
30 F4
32
SCRIPT
cmp -s "$file" "$work/first.lv2" || fail "undoing an added map left the file changed: $(diff "$work/first.lv2" "$file" | head)"
echo PASS
