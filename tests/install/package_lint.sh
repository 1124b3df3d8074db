#!/usr/bin/env bash
# The .deb a packager would ship: cpack builds it from the build folder,
# lintian finds no error and no warning in it, the game is in /usr/games,
# and the copyright file, changelog and compressed manual page are there.
# Usage: package_lint.sh BUILD_DIR
set -u
build=${1:?usage: package_lint.sh BUILD_DIR}
work=$(mktemp -d /tmp/pawbrawl_package_XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { echo "FAIL: cpack: $(tail -20 "$work/cpack.log")"; exit 1; }
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: cpack made no .deb: $(tail -20 "$work/cpack.log")"; exit 1; }

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for f in ./usr/games/pawbrawl ./usr/share/doc/pawbrawl/copyright ./usr/share/doc/pawbrawl/changelog.gz \
  ./usr/share/man/man6/pawbrawl.6.gz; do
  grep -qx "$f" "$work/files" || fail "not in the package: $f"
done
grep -q '^\./usr/bin/' "$work/files" && fail "the package still has /usr/bin: $(grep '^\./usr/bin/' "$work/files")"

if command -v lintian >/dev/null; then
  # Run as root in CI containers: lintian then asks to be told it is fine.
  lintian --allow-root --info --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
  status=$?
  cat "$work/lintian.log"
  [ "$status" -eq 0 ] || fail "lintian found errors or warnings (status $status)"
  grep -E '^(E|W): ' "$work/lintian.log" && fail "lintian reported the lines above"
else
  fail "lintian is missing (tools/install_deps.sh installs it)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "PASS"
