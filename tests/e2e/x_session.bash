# Shared by the end-to-end scripts that run the game on a virtual X display.
# Source it after setting $work (a scratch folder) and, when the default
# 640x480x24 screen will not do, $x_screen (WIDTHxHEIGHTxDEPTH); it starts Xvfb
# on a free display, exports DISPLAY, points XDG_CONFIG_HOME and XDG_DATA_HOME
# into $work (the player's own files stay out of $HOME; $shots_dir is where
# F12 saves), replaces xmessage (Allegro's message boxes) with a
# stand-in that records the text in $work/messages.log and returns at once,
# and cleans everything up on exit. Provides wait_for, press, start_game,
# game_ended and fail. With $KEEP_WORK set, a failing run leaves a copy of
# its scratch folder there.

xvfb_pid=""
game_pid=""
display=""

x_session_cleanup() {
  if [ -n "$game_pid" ]; then
    # The game closes its window on the way out: keep the X server up until
    # it has gone, and never wait on it for ever.
    kill "$game_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$game_pid" 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap x_session_cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- game output ---"; cat "$work/game.log" 2>/dev/null
  echo "--- message boxes ---"; cat "$work/messages.log" 2>/dev/null
  echo "--- X windows ---"; xwininfo -root -tree 2>/dev/null | head -20
  [ -n "${KEEP_WORK:-}" ] && cp -r "$work" "$KEEP_WORK"
  exit 1
}

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 0; }
done

# The player's folders (settings, saves, screenshots) live in the scratch folder.
mkdir -p "$work/bin" "$work/config" "$work/data"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
shots_dir="$XDG_DATA_HOME/pawbrawl/screenshots"
cat >"$work/bin/xmessage" <<STANDIN
#!/bin/sh
for last; do :; done
echo "\$last" >>"$work/messages.log"
STANDIN
chmod +x "$work/bin/xmessage"

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 "${x_screen:-640x480x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  display=$(tr -d '[:space:]' <"$work/display" 2>/dev/null)
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$display"

# Waits up to $1 tenths of a second for the command in the other arguments.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Presses keys like a hand does: down together, held a moment, up in reverse.
# (An instant tap can fall between two looks at the keyboard.)
press() {
  xdotool keydown "$@"
  sleep 0.25
  local keys=("$@") i
  for ((i = ${#keys[@]} - 1; i >= 0; i--)); do xdotool keyup "${keys[i]}"; done
}

# The game's window is there; the pointer is put over it, since without a
# window manager the keys go to the window under the pointer (a window that
# fits the desktop no longer covers all of it).
game_window() {
  local id
  id=$(xdotool search --class pawbrawl 2>/dev/null | head -1)
  [ -n "$id" ] || return 1
  xdotool mousemove --window "$id" 8 8 >/dev/null 2>&1
  return 0
}
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }

# Allegro reads the X pointer as relative motion: into the top-left corner
# first, where the game's mouse stops at (0, 0), then out to a place.
corner() { for _ in 1 2 3; do xdotool mousemove_relative -- -2000 -2000; sleep 0.1; done; }
click_at() {
  corner
  xdotool mousemove_relative "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

# Plays a copy of the game ($game), so saving never touches the build's own
# level files, on level 1 past the start-up wait and the intro, and opens the
# editor (F2). Sets $level to the copy's level file and keeps the level as it
# was in $work/level_before.lv2.
open_editor_on_level_1_copy() {
  cp -r "$(dirname "$game")" "$work/game"
  level="$work/game/levels and maps/level_1.lv2"
  cp "$level" "$work/level_before.lv2"
  start_game "$work/game/pawbrawl" --level level_1.lv2
  wait_for 150 game_window || fail "no game window appeared"
  sleep 1
  press a             # ends the start-up wait
  sleep 3             # the intro countdown runs out
  press F2
  sleep 0.5
}

# In the open editor: paints the palette's first tile, places a yellow bear,
# test-plays from the middle of the screen a moment and returns to the editor.
paint_place_and_test_play() {
  press t           # Tiles: the first picture of the palette is chosen
  sleep 0.3
  click_at 40 60
  press g           # Objects: a yellow bear
  sleep 0.3
  click_at 104 60

  corner
  xdotool mousemove_relative 150 100
  sleep 0.3
  press F5          # test play from the mouse
  sleep 1.5
  press Right
  sleep 0.5
  press Escape      # back to the editor
  sleep 0.5
}

# Starts the executable $1 (more arguments are its options) in the background.
start_game() {
  PATH="$work/bin:$PATH" "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
}

# Waits for the game to end; sets $game_status.
wait_game_end() {
  wait_for "$1" game_ended || return 1
  wait "$game_pid"
  game_status=$?
  game_pid=""
  return 0
}
