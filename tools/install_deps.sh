#!/usr/bin/env bash
# Installs the Debian packages the game, its tools, tests and benchmarks need.
# Only missing packages are installed; sudo is used when not root.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  liballegro4-dev libfreetype-dev fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev libgif-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils x11-apps
  desktop-file-utils appstream dpkg-dev lintian
  libpng-dev libx11-dev libxxf86vm-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi
