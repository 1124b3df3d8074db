#!/usr/bin/env bash
# A player's first minute on a virtual X display, with real key events:
# the title screen, "new game" into the first level's intro, walking right,
# the pause menu and back, then Shift+ESC. F12 screenshots are checked for
# the scene each step should show, not just for being there.
# Usage: play_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: play_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"

# Takes a screenshot with F12 and keeps it as $work/$1.png.
shot_count() { ls "$shots_dir" 2>/dev/null | grep -c '^pawbrawl-.*\.png$'; }
snap() {
  local before
  before=$(shot_count)
  press F12
  wait_for 30 test "$(shot_count)" -gt "$before" || fail "F12 wrote no screenshot for '$1'"
  sleep 0.2
  cp "$shots_dir/$(ls "$shots_dir" | grep '^pawbrawl-' | sort | tail -1)" "$work/$1.png"
}

start_game "$game"
wait_for 150 game_window || fail "no game window appeared"
sleep 1
press Return                 # ends the start-up wait (as any key does)
sleep 1
snap title

press Return                 # "new game" is the selected entry
sleep 1
snap intro
sleep 2.5                    # the intro countdown (2.6 s) runs out

xdotool keydown Right
sleep 1.5
xdotool keyup Right
sleep 0.3
snap walked

press x
sleep 0.5
snap paused
press x
sleep 0.5
snap resumed

press Shift_L Escape
wait_game_end 100 || fail "Shift+ESC did not end the game"
[ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"

python3 - "$work" "$(dirname "$0")" <<'PY' || fail "the screenshots do not show the expected scenes"
import sys
sys.path.insert(0, sys.argv[2])
import screenshot_png

def load(name):
    # Rows of (r, g, b), row 0 the top of the screen, at the game's 320 x 240.
    return screenshot_png.at_game_size("%s/%s.png" % (sys.argv[1], name))

def brightness(img, top=0, bottom=240):
    return sum(sum(p) for r in img[top:bottom] for p in r) / (3.0 * 320 * (bottom - top))

def differing(a, b):
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if pa != pb) / (320.0 * 240)

def warm(img, top, bottom):  # the title's gold letters: red high, blue low
    return sum(1 for r in img[top:bottom] for (cr, cg, cb) in r if cr > 200 and cg > 120 and cb < 90)

title, intro, walked = load("title"), load("intro"), load("walked")
paused, resumed = load("paused"), load("resumed")
checks = [
    ("title picture at the top of the title screen", warm(title, 0, 60) > 800),
    ("the intro is another scene than the title", differing(title, intro) > 0.2),
    ("no title picture once the level runs", warm(intro, 0, 40) < warm(title, 0, 40) / 4),
    ("walking right moves the scene", differing(intro, walked) > 0.05),
    ("the pause menu darkens the game", brightness(paused) < 0.8 * brightness(walked)),
    ("leaving the pause brings the game back", brightness(resumed) > 0.9 * brightness(walked)),
]
for what, ok in checks:
    print("%-45s %s" % (what, "ok" if ok else "FAILED"))
if not all(ok for _, ok in checks):
    sys.exit(1)
PY
[ -s "$work/messages.log" ] && fail "the game showed message boxes"
echo "PASS"
