#!/usr/bin/env bash
# Makes the three pictures the desktop's software centres show for the game
# (the AppStream metainfo's screenshots) from scripted runs: the title
# screen, a stomp in Bear Meadow and the results of First Steps, each frame
# a 1280 x 960 PNG (the 320 x 240 picture at 4x, pixels kept square).
# The repository's screenshots/ folder holds copies the metainfo links to;
# the metainfo_screenshots test checks that they match these.
# Usage: make_screenshots.sh GAME SOLUTIONS_DIR OUT_DIR
set -euo pipefail
game=${1:?usage: make_screenshots.sh GAME SOLUTIONS_DIR OUT_DIR}
solutions=${2:?usage: make_screenshots.sh GAME SOLUTIONS_DIR OUT_DIR}
out=${3:?usage: make_screenshots.sh GAME SOLUTIONS_DIR OUT_DIR}
# The runs keep no settings or saves of anyone's.
home=$(mktemp -d "${TMPDIR:-/tmp}/pawbrawl_shots_XXXXXX")
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
mkdir -p "$out"
shot() {
  local name=$1 tick=$2
  shift 2
  "$game" --headless --seed 1 --scale 4 --ticks "$tick" --shot "$tick:$out/$name.png" "$@" >/dev/null
  [ -s "$out/$name.png" ] || { echo "make_screenshots: $name.png was not made" >&2; exit 1; }
}
shot title 390
shot play 360 --level w05_bear_meadow.lv2 --script "$solutions/w05_bear_meadow.keys"
shot results 3600 --level w01_first_steps.lv2 --script "$solutions/w01_first_steps.keys"
