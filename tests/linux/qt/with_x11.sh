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
# Ends a process: asked first, then forced if it is still there after 5 s, so that no
# window manager or server stuck in its exit holds the test to its time limit.
stop() {
  kill "$1" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  if [ -n "$wm_pid" ]; then stop "$wm_pid"; fi
  if [ -n "$xvfb_pid" ]; then stop "$xvfb_pid"; fi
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

# A command still running after 5 minutes has hung (each of these takes seconds):
# what it and its children wait in is shown, then it is ended.
tree() {
  local child
  ps -o pid=,etimes=,stat=,wchan:32=,args= -p "$1" 2>/dev/null
  for child in $(pgrep -P "$1"); do tree "$child"; done
}
"$@" &
cmd=$!
for _ in $(seq 3000); do
  kill -0 "$cmd" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$cmd" 2>/dev/null; then
  echo "with_x11: $* still ran after 300 s; its processes then:" >&2
  tree "$cmd" >&2
  echo "with_x11: the window manager's log:" >&2
  tail -20 "$work/wm.log" >&2 2>/dev/null
  stop "$cmd"
  exit 124
fi
wait "$cmd"
