#!/usr/bin/env bash
# Builds the Linux program and starts it in the current folder.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
cmake --preset linux >/dev/null
cmake --build --preset linux --target zerkane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start a desktop session, or run: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
bin=$(pwd)/build/linux/zerkane
cd "$here"
exec "$bin" "$@"
