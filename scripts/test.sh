#!/usr/bin/env bash
# Builds both programs and runs every test of both: the Linux build natively, the
# Windows build under Wine. Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1

status=0
for build in linux windows; do
  echo "== $build: configure and build"
  if cmake --preset "$build" >/dev/null && cmake --build --preset "$build"; then
    echo "== $build: tests"
    ctest --preset "$build" || status=1
  else
    echo "== $build: build failed"
    status=1
  fi
done

if [ $status -eq 0 ]; then echo "== all tests of both builds passed"; else echo "== some tests FAILED"; fi
exit $status
