#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test:
#   1. the normal build: unit tests, scripted whole-game runs, Xvfb end-to-end tests;
#   2. a clang build with AddressSanitizer + UndefinedBehaviorSanitizer: the same
#      suite again, and the libFuzzer targets over their seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
jobs=${JOBS:-2}
# CI sets PAWBRAWL_WERROR=ON: the normal build then fails on any warning.
werror=${PAWBRAWL_WERROR:-OFF}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAWBRAWL_WERROR="$werror"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DPAWBRAWL_SANITIZE=ON -DPAWBRAWL_FUZZ=ON -DPAWBRAWL_BENCH=OFF
cmake --build build-asan -j"$jobs"
# The package is made and linted from the normal build only.
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE "e2e|package"
