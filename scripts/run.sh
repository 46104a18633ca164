#!/usr/bin/env bash
# Builds the Linux program, installs it for the current user (program, menu entry,
# file managers' actions and icons under ~/.local) and starts it in the current
# folder, on the path given if any. With --uninstall, removes what it installed.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
prefix=${ZERKANE_PREFIX:-$HOME/.local}
# The files of the last install, as cmake --install listed them.
installed=$prefix/share/zerkane/installed-files

refresh_menus() {
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$prefix/share/applications" || true
  fi
}

if [ "${1:-}" = "--uninstall" ]; then
  if [ ! -f "$installed" ]; then
    echo "run: nothing installed by scripts/run.sh in $prefix"
    exit 0
  fi
  n=0
  while IFS= read -r f || [ -n "$f" ]; do
    # Only what lies in the prefix: the list is a file a user may edit.
    case $f in "$prefix"/*) ;; *) continue ;; esac
    if [ -e "$f" ] || [ -L "$f" ]; then rm -f -- "$f" && n=$((n + 1)); fi
  done <"$installed"
  rm -f -- "$installed"
  rmdir -- "$prefix/share/zerkane" "$prefix/share/doc/zerkane" 2>/dev/null || true
  refresh_menus
  echo "run: removed $n files of zerkane from $prefix"
  exit 0
fi

echo "run: checking the packages the program needs (apt-get installs the missing ones)"
bash scripts/setup.sh --run
echo "run: configuring and building zerkane (the first build takes a minute or two)"
cmake --preset linux >/dev/null
cmake --build --preset linux --target zerkane zk_manual zk_changelog
echo "run: installing into $prefix"
cmake --install build/linux --prefix "$prefix" >/dev/null
mkdir -p "$prefix/share/zerkane"
{ cat build/linux/install_manifest.txt; echo; echo "$installed"; } | sed '/^$/d' >"$installed.new"
mv -f -- "$installed.new" "$installed"
refresh_menus
echo "run: installed $prefix/bin/zerkane, its menu entry, icons and file manager actions"
echo "run: bash scripts/run.sh --uninstall removes them"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start a desktop session, or run: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
cd "$here"
echo "run: starting zerkane"
exec "$prefix/bin/zerkane" "$@"
