#!/usr/bin/env bash
# Builds the Linux program, installs it for the current user (program, menu entry,
# icon under ~/.local) and starts it in the current folder.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
cmake --preset linux >/dev/null
cmake --build --preset linux --target zerkane
prefix=${ZERKANE_PREFIX:-$HOME/.local}
cmake --install build/linux --prefix "$prefix" >/dev/null
command -v update-desktop-database >/dev/null && update-desktop-database -q "$prefix/share/applications" || true
echo "installed: $prefix/bin/zerkane, its menu entry and icon"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start a desktop session, or run: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
cd "$here"
exec "$prefix/bin/zerkane" "$@"
