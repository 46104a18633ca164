#!/usr/bin/env bash
# Builds the Linux program, installs it for the current user (program, menu entry,
# file managers' actions and icons under ~/.local) and starts it in the current
# folder, on the path given if any.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
echo "run: checking the packages the program needs (apt-get installs the missing ones)"
bash scripts/setup.sh --run
echo "run: configuring and building zerkane (the first build takes a minute or two)"
cmake --preset linux >/dev/null
cmake --build --preset linux --target zerkane zk_manual zk_changelog
prefix=${ZERKANE_PREFIX:-$HOME/.local}
echo "run: installing into $prefix"
cmake --install build/linux --prefix "$prefix" >/dev/null
command -v update-desktop-database >/dev/null && update-desktop-database -q "$prefix/share/applications" || true
echo "run: installed $prefix/bin/zerkane, its menu entry, icons and file manager actions"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start a desktop session, or run: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
cd "$here"
echo "run: starting zerkane"
exec "$prefix/bin/zerkane" "$@"
