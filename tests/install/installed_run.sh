#!/usr/bin/env bash
# The installed game: `cmake --install` into a DESTDIR puts the executable,
# data, desktop entry, metainfo, man page, copyright, changelog and icons in
# place; the desktop entry and metainfo validate; the one version reaches
# --version, the man page, the metainfo and the changelog; the installed
# game, started headless from another working directory, plays the same
# scripted run as the game in the build folder and writes nothing into the
# folder it was started from; and a play session with the editor's F4 leaves
# every file below the prefix as it was, the edit going to the player's
# folder.
# Usage: installed_run.sh BUILD_DIR
set -u
build=${1:?usage: installed_run.sh BUILD_DIR}
work=$(mktemp -d /tmp/pawbrawl_install_XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

prefix=/opt/pawbrawl
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -5 "$work/install.log")"
root="$work/root$prefix"
id=io.github.pawbrawl.Pawbrawl

for f in bin/pawbrawl share/pawbrawl/dat/data_001.dat "share/pawbrawl/levels and maps/world1.gw2" \
  share/pawbrawl/fonts/arialbd.ttf share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/man/man6/pawbrawl.6.gz share/icons/hicolor/scalable/apps/$id.svg \
  share/doc/pawbrawl/copyright share/doc/pawbrawl/changelog.gz; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
[ -e "$root/share/pawbrawl/pawbrawl" ] && fail "the executable was also installed among the data"
for size in 16 24 32 48 64 128 256 512; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
  python3 - "$png" "$size" <<'PY' || fail "icon $size: not a ${size} px PNG"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
w, h = struct.unpack(">II", data[16:24])
assert w == h == int(sys.argv[2]), (w, h)
# The picture data inflates to one filter byte and 4 bytes per pixel a row.
at, idat = 8, b""
while at < len(data):
    n, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT": idat += data[at + 8:at + 8 + n]
    at += 12 + n
raw = zlib.decompress(idat)
assert len(raw) == h * (1 + 4 * w)
assert any(raw[i] == 255 for i in range(4, len(raw), 4)), "all clear"
PY
done

# The desktop files validate (CI installs both validators).
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
else
  fail "desktop-file-validate is missing (tools/install_deps.sh installs it)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/as.log")"
else
  fail "appstreamcli is missing (tools/install_deps.sh installs it)"
fi
man="$work/pawbrawl.6"
gzip -dc "$root/share/man/man6/pawbrawl.6.gz" >"$man" || fail "the man page is not gzip"
grep -q -- '\\-\\-headless' "$man" || fail "the man page lists no options"
grep -q '^\.SH KEYS' "$man" || fail "the man page lists no keys"
if command -v groff >/dev/null; then
  groff -man -Tutf8 -ww -z "$man" 2>"$work/man.log" || fail "the man page does not format"
  [ -s "$work/man.log" ] && fail "the man page has faults: $(cat "$work/man.log")"
fi
grep -q "SIL Open Font License" "$root/share/doc/pawbrawl/copyright" || fail "the copyright file lacks the font's licence"

# One version, set in CMakeLists.txt, everywhere.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build's cache"
[ "$("$root/bin/pawbrawl" --version)" = "pawbrawl $version" ] ||
  fail "--version says \"$("$root/bin/pawbrawl" --version)\", not pawbrawl $version"
grep -q "^\.TH PAWBRAWL 6 .*\"Pawbrawl $version\"" "$man" || fail "the man page's version is not $version"
grep -q "<release version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml" || fail "the metainfo's version is not $version"
gzip -dc "$root/share/doc/pawbrawl/changelog.gz" | head -1 | grep -q "^pawbrawl ($version)" ||
  fail "the changelog's latest version is not $version"

# The same scripted run from the build folder and from the installed game.
cat >"$work/keys.txt" <<'KEYS'
1 RIGHT
60 RIGHT SPACE
80 RIGHT LCONTROL
150
KEYS
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && timeout 60 "$root/bin/pawbrawl" --headless --seed 5 --level level_1.lv2 \
  --script "$work/keys.txt" --ticks 200 --dump "$work/installed.txt" >"$work/out" 2>"$work/err")
status=$?
[ "$status" -eq 0 ] || fail "the installed game ended with status $status: $(cat "$work/err" "$work/out")"
grep -q "message:" "$work/out" && fail "the installed game complained: $(grep message: "$work/out")"
grep -qx "tick 200" "$work/installed.txt" || fail "the installed game did not play 200 ticks"
timeout 60 "$build/game/pawbrawl" --headless --seed 5 --level level_1.lv2 --script "$work/keys.txt" \
  --ticks 200 --dump "$work/built.txt" >/dev/null 2>&1
cmp -s "$work/installed.txt" "$work/built.txt" || fail "the installed and the built game played differently"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the installed game wrote into its working folder: $(ls -A "$work/elsewhere")"

# A play session with the editor: F2, a painted cell, F4. Every folder of
# the install can be written here (a prefix in the player's home, or the
# package run as root); still nothing below the prefix may change.
snapshot() { (cd "$root" && find . -printf '%p %y %m %s\n' | sort && find . -type f -exec sha256sum {} + | sort); }
snapshot >"$work/before.txt"
cat >"$work/edit.txt" <<'KEYS'
1 F2
3
20 MOUSE 24 88 MOUSE_LEFT
21 MOUSE 24 88
30 F4
32
KEYS
(cd "$work/elsewhere" && timeout 60 "$root/bin/pawbrawl" --headless --seed 5 --level level_1.lv2 \
  --script "$work/edit.txt" --ticks 60 >"$work/edit_out" 2>"$work/edit_err")
status=$?
[ "$status" -eq 0 ] || fail "the editing session ended with status $status: $(cat "$work/edit_err")"
snapshot >"$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" ||
  fail "the play session changed the install: $(diff "$work/before.txt" "$work/after.txt" | head -5)"
own="$XDG_DATA_HOME/pawbrawl/levels and maps/level_1.lv2"
[ -f "$own" ] || fail "F4 saved nothing into the player's folder: $(cat "$work/edit_out")"
[ -f "$own" ] && cmp -s "$own" "$root/share/pawbrawl/levels and maps/level_1.lv2" &&
  fail "the level saved into the player's folder has no edit"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "PASS"
