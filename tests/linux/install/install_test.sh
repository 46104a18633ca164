#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop menu needs.
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

entry=$prefix/share/applications/zerkane.desktop
check "the program is installed and runnable" "[ -x '$prefix/bin/zerkane' ]"
check "the menu entry is valid" "desktop-file-validate '$entry'"
check "the menu entry starts the program by name" "grep -qx 'Exec=zerkane' '$entry'"
check "the menu entry names the installed icon" "grep -qx 'Icon=zerkane' '$entry'"
for size in 16 32; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/zerkane.png
  check "a ${size}x${size} PNG icon" "file '$icon' | grep -q 'PNG image data, $size x $size'"
done
exit $fail
