#!/usr/bin/env bash
# A whole level made with the editor alone, headless, every action a scripted
# key or click: a new meadow level, tiles painted, a wall of boundary codes,
# two bears, the gold key, a lever and its switch block, a locked door to
# map 2, a ramp, map 1's goal taken away (the view scrolled to it), map 2
# added with the door's arrival, a jewel and a door back; saved. The level
# passes --check-level, a run of the real game finishes it (the key opens
# the door, the bear crosses to map 2 and reaches its flag), and opened in
# the editor again and saved it is the same file, byte for byte.
# Usage: editor_whole_level.sh path/to/pawbrawl
set -u
game=${1:?usage: editor_whole_level.sh path/to/pawbrawl}
game=$(readlink -f "$game")
work=$(mktemp -d /tmp/pawbrawl_whole_XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
file="$work/data/pawbrawl/levels and maps/whole.lv2"
fail() { echo "FAIL: $*"; exit 1; }

# The editor's script: cells are clicked through the camera at the map's
# top-left (the world waits, the view stays unless the arrows move it).
python3 - >"$work/make.txt" <<'PY'
lines = []
t = [10]
def at(keys="", mouse=None, buttons=""):
    parts = [str(t[0])]
    if keys: parts.append(keys)
    if mouse: parts.append("MOUSE %d %d" % mouse)
    if buttons: parts.append(buttons)
    lines.append(" ".join(parts))
def step(n=2): t[0] += n
def press(keys, hold=1):
    at(keys); step(hold); at(""); step(2)
def cell(cx, cy): return (cx * 16 + 8, cy * 16 + 8)
def click(cx, cy, button="MOUSE_LEFT"):
    at("", cell(cx, cy)); step(1); at("", cell(cx, cy), button); step(1); at("", cell(cx, cy)); step(2)
def click_at(x, y):
    at("", (x, y)); step(1); at("", (x, y), "MOUSE_LEFT"); step(1); at("", (x, y)); step(2)
def drag(a, b):
    at("", cell(*a)); step(1); at("", cell(*a), "MOUSE_LEFT"); step(2)
    at("", cell(*b), "MOUSE_LEFT"); step(2); at("", cell(*b)); step(2)
# The Objects mode's row of kinds, nine buttons across the screen.
def kind(i): click_at(i * 35 + 12, 212)
BEAR, ITEM, DOOR, ARRIVE, LEVER, BLOCK = range(6)

press("ENTER"); step(10)                 # the look chooser: meadow
# map 1: three tiles in the sky, a wall of code 11 at column 13
press("T")
for x in (4, 5, 6): click(x, 7)
press("B")
for _ in range(11): press("PLUS_PAD")
for y in (10, 11, 12): click(13, y)
press("G")
kind(BEAR); click(18, 12)
press("PGUP"); click(16, 8)              # a bear of the next kind
kind(ITEM); press("PGUP"); click(5, 12)  # item kind 2: the gold key
kind(LEVER); click(12, 12)
kind(BLOCK); click(11, 12)
kind(DOOR); press("PGUP"); press("M"); press("M")   # door 1, locked, to map 2
for y in (10, 11, 12):
    click(9, y); click(10, y)
press("R")
drag((14, 12), (16, 10))                 # a ramp up to the right
# map 1's goal goes: the view scrolls right, the flag's cells are deleted
press("G")
at("RIGHT"); step(80); at(""); step(2)
click(17, 11, "MOUSE_RIGHT"); click(17, 12, "MOUSE_RIGHT")
press("T")
click(17, 11, "MOUSE_RIGHT"); click(17, 12, "MOUSE_RIGHT")
at("LEFT"); step(80); at(""); step(2)
# map 2: door 1 arrives at column 3; a jewel; door 2, normal, back to map 1
press("F9"); step(5)
press("G")
kind(ARRIVE); click(3, 12)
kind(ITEM); press("PGUP"); press("PGUP"); click(10, 12)
kind(DOOR); press("PGDN"); press("N"); press("LSHIFT M")
for y in (10, 11, 12):
    click(6, y); click(7, y)
press("F4"); step(5)
print("\n".join(lines))
print("%d" % (t[0] + 5))
PY
ticks=$(tail -n 1 "$work/make.txt")
sed -i '$d' "$work/make.txt"

timeout 120 "$game" --headless --seed 1 --edit whole --script "$work/make.txt" --ticks "$ticks" >"$work/out" 2>"$work/err" ||
  fail "the editor's run ended with status $?: $(cat "$work/err")"
[ -f "$file" ] || fail "no level was saved: $(cat "$work/out")"
grep -q "question:" "$work/out" && fail "the checker found problems at saving: $(cat "$work/out")"
tr -d '\r' <"$file" >"$work/level.txt"
for want in "number of maps: 2" "type: locked" "new map: 2" "new map: 1" "1 key (" "2 small_jewel (" \
  "yellow bear" "red bear" "[switch 1]" "[ramp 1]"; do
  grep -qF "$want" "$work/level.txt" || fail "the saved level lacks \"$want\""
done
"$game" --check-level "$file" >"$work/check" || fail "--check-level finds problems: $(cat "$work/check")"

# The campaign's engine plays it: right to the key and the door, UP opens
# it with the key, UP again goes through to map 2, right to the flag.
cat >"$work/solution.txt" <<'SCRIPT'
1 RIGHT
316
340 UP
345
400 UP
405
420 RIGHT
SCRIPT
timeout 60 "$game" --headless --seed 1 --level whole.lv2 --script "$work/solution.txt" --ticks 800 --trace 10 \
  >"$work/play" 2>&1 || fail "the run ended with status $?: $(tail -5 "$work/play")"
grep -q "state 1 map 2" "$work/play" || fail "the bear never got to map 2: $(grep ' 4[0-9]0 state' "$work/play")"
grep -q "state 2 map 2" "$work/play" || fail "the level was not finished: $(tail -3 "$work/play")"

# Opened in the editor again and saved: the same file, byte for byte.
cp "$file" "$work/first.lv2"
printf '10 F4\n12\n' >"$work/again.txt"
timeout 60 "$game" --headless --seed 1 --edit whole --script "$work/again.txt" --ticks 30 >"$work/out2" 2>&1 ||
  fail "the second editor run ended with status $?"
grep -q "saved" "$work/out2" || fail "the second run did not save: $(cat "$work/out2")"
cmp -s "$file" "$work/first.lv2" || fail "saving again changed the file: $(diff "$work/first.lv2" "$file" | head)"
echo PASS
