#!/usr/bin/env bash
# Brings a Debian 12 machine to a state where both builds compile and every test runs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

pkgs=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libglib2.0-dev libglib2.0-bin libxcb1-dev libx11-dev
  gvfs dbus-daemon e2fsprogs mount
  googletest libgtest-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
  wine wine32:i386
  xvfb xauth x11-utils xdotool openbox fluxbox imagemagick fonts-wine
  fonts-liberation fonts-dejavu-core desktop-file-utils
  python3 python3-pil
)

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_ dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  sudo_ apt-get update -qq
  sudo_ apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The posix-thread variant of the cross compiler is the one the toolchain file names.
test -x /usr/bin/i686-w64-mingw32-g++-posix
echo "setup: all build and test tools present"
