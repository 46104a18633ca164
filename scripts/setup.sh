#!/usr/bin/env bash
# Brings a Debian 12 machine to a state where both builds compile and every test runs.
# With --run, only what the Linux program needs to build and run (scripts/run.sh).
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

run_pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-wayland
  libxcb1-dev desktop-file-utils fonts-liberation
)
test_pkgs=(
  git libx11-dev dbus-daemon e2fsprogs mount btrfs-progs xfsprogs dosfstools fusefat ntfs-3g exfatprogs exfat-fuse fuse2fs attr dmsetup libfuse3-dev fuse3
  googletest libgtest-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
  wine wine32:i386
  xvfb xauth x11-utils xdotool openbox fluxbox imagemagick fonts-wine
  fonts-dejavu-core
  python3 python3-pil
  dpkg-dev lintian appstream file man-db weston xwayland
  libglib2.0-dev libglib2.0-bin gvfs
  nsis qt6ct at-spi2-core python3-pyatspi devscripts
)

pkgs=("${run_pkgs[@]}")
what="build and test tools"
if [ "${1:-}" = "--run" ]; then
  what="packages the program needs"
else
  pkgs+=("${test_pkgs[@]}")
fi

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  # Installing needs root; an ordinary user without sudo is told what to ask for.
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "setup: ${#missing[@]} packages are missing and only root can install them: ${missing[*]}" >&2
    echo "setup: run scripts/setup.sh once as root, then the tests as this user" >&2
    exit 1
  fi
  echo "setup: installing ${#missing[@]} packages with apt-get: ${missing[*]}"
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_ dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  # apt's own lines show the progress of what may take minutes.
  sudo_ apt-get update
  sudo_ apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" != "--run" ]; then
  # The posix-thread variant of the cross compiler is the one the toolchain file names.
  test -x /usr/bin/i686-w64-mingw32-g++-posix
fi
echo "setup: all $what present"
