#!/usr/bin/env bash
# Runs one command in a private X server (Xvfb, on a display it picks itself) under the
# openbox window manager, then stops both. With --no-wm the display has no window
# manager; with --fluxbox, fluxbox manages it instead. The command sees
# ZK_X11_WM=openbox, fluxbox or none.
set -uo pipefail

wm=openbox
case "${1:-}" in
  --no-wm) wm=none; shift ;;
  --fluxbox) wm=fluxbox; shift ;;
esac

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
# The number comes as soon as the server listens; a loaded machine may still keep a
# first client waiting. Clients start once one has been answered.
for _ in $(seq 200); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.05
done
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
export ZK_X11_WM=$wm

if [ "$wm" != none ]; then
  if [ "$wm" = openbox ]; then
    XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/wm.log" 2>&1 &
  else
    # A private home for its settings; no wallpaper, whose setter would open a window
    # to complain that it has no image viewer.
    mkdir -p "$work/wmhome/.fluxbox"
    printf 'background: none\n' >"$work/wmhome/.fluxbox/overlay"
    printf 'session.styleOverlay: %s\n' "$work/wmhome/.fluxbox/overlay" >"$work/wmhome/.fluxbox/init"
    HOME="$work/wmhome" fluxbox -rc "$work/wmhome/.fluxbox/init" >"$work/wm.log" 2>&1 &
  fi
  wm_pid=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "$wm did not start:" >&2
    cat "$work/wm.log" >&2
    exit 1
  fi
fi

"$@"
