#!/usr/bin/env bash
# The window as the desktop sees it: its class is "pawbrawl" (what the
# desktop entry's StartupWMClass names, so a dock matches the two) and it
# carries the bear as its icon at several sizes (_NET_WM_ICON).
# Usage: window_under_x.sh path/to/pawbrawl
set -u
game=${1:?usage: window_under_x.sh path/to/pawbrawl}
game=$(readlink -f "$game")

work=$(mktemp -d /tmp/pawbrawl_e2e_XXXXXX)
source "$(dirname "$0")/x_session.bash"
command -v xprop >/dev/null || { echo "SKIP: xprop not installed"; exit 0; }

printf '1\n800 LSHIFT ESC\n' >"$work/keys.txt"
start_game "$game" --windowed --script "$work/keys.txt"
wait_for 300 game_window || fail "no window of class pawbrawl appeared"
id=$(xdotool search --class pawbrawl | head -1)
xprop -id "$id" WM_CLASS >"$work/class.txt" 2>&1
grep -q '"pawbrawl", "pawbrawl"' "$work/class.txt" || fail "the window's class: $(cat "$work/class.txt")"
# The window manager may read either window; one of them carries the icons.
sizes=""
for w in $id $(xdotool search --class pawbrawl); do
  xprop -id "$w" -notype 32c _NET_WM_ICON >"$work/icon.txt" 2>/dev/null || continue
  sizes=$(python3 - "$work/icon.txt" <<'PY'
import sys
text = open(sys.argv[1]).read()
if "=" not in text:
    sys.exit(0)
values = [int(v) for v in text.split("=", 1)[1].replace("\n", " ").split(",") if v.strip()]
sizes, at = [], 0
while at + 2 <= len(values):
    w, h = values[at], values[at + 1]
    if w <= 0 or w != h or at + 2 + w * h > len(values):
        sys.exit("a damaged icon at value %d" % at)
    pixels = values[at + 2:at + 2 + w * h]
    opaque = sum(1 for p in pixels if (p >> 24) & 0xFF == 0xFF)
    if opaque < w * h // 8:
        sys.exit("the %d px icon is nearly empty" % w)
    sizes.append(w)
    at += 2 + w * h
print(" ".join(map(str, sizes)))
PY
)
  [ -n "$sizes" ] && break
done
for size in 16 32 48; do
  [[ " $sizes " == *" $size "* ]] || fail "no $size px icon on the window (sizes: '$sizes')"
done
wait_game_end 300 || fail "the game did not end"
echo "PASS"
