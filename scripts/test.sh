#!/usr/bin/env bash
# Builds both programs and runs every test of both: the Linux build natively, the
# Windows build under Wine. Then the tests that need no display once more, built
# with AddressSanitizer and UndefinedBehaviorSanitizer (preset linux-asan), while
# Wine runs. Exits non-zero when anything fails. ZK_WERROR=ON makes warnings errors.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1

werror="-DZK_WERROR=${ZK_WERROR:-OFF}"
mkdir -p build
asan_log=build/linux-asan.log

# Configures, builds and tests one preset; its own output on stdout.
one() {
  echo "== $1: configure and build"
  if cmake --preset "$1" "$werror" >/dev/null && cmake --build --preset "$1"; then
    echo "== $1: tests"
    ctest --preset "$1" || return 1
  else
    echo "== $1: build failed"
    return 1
  fi
}

status=0
one linux || status=1
# The sanitizer build takes cores Wine leaves idle; its report follows Wine's.
one linux-asan >"$asan_log" 2>&1 &
asan=$!
# The Windows tests that run through the build's emulator share one prefix: one
# wineserver for the whole run, so that none times out and exits while the next
# test connects (that test would die with "Connection reset by peer").
# The prefix is made first: making it waits for its server to end.
shared_prefix=$PWD/build/windows/wineprefix
bash scripts/wine-run "$shared_prefix" cmd /c exit >/dev/null 2>&1 || true
WINEPREFIX=$shared_prefix wineserver -p 2>/dev/null || true
one windows || status=1
WINEPREFIX=$shared_prefix wineserver -k 2>/dev/null || true
wait $asan || status=1
cat "$asan_log"

if [ $status -eq 0 ]; then echo "== all tests of both builds passed"; else echo "== some tests FAILED"; fi
exit $status
