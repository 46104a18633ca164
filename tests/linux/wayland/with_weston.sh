#!/usr/bin/env bash
# with_weston.sh [--xwayland] COMMAND...
#
# Runs COMMAND as a client of a private headless Weston, the Wayland compositor, then
# stops it. With --xwayland Weston also runs XWayland and DISPLAY names it; without,
# there is no X server at all. QT_QPA_PLATFORM is unset, as in a desktop session.
# Exits 77 (skipped) when Weston's headless backend cannot start here, saying why.
set -uo pipefail
xwayland=0
if [ "${1:-}" = "--xwayland" ]; then xwayland=1; shift; fi

skip() { echo "SKIPPED: $*"; exit 77; }
command -v weston >/dev/null || skip "weston is not installed (scripts/setup.sh installs it)"
[ $xwayland -eq 0 ] || command -v Xwayland >/dev/null || skip "Xwayland is not installed"

work=$(mktemp -d)
mkdir -m 700 "$work/run"
weston_pid=""
cleanup() {
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/run
socket=zk-wayland
args=(--backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 --width=1024 --height=768
      --log="$work/weston.log")
[ $xwayland -eq 1 ] && args+=(--xwayland)
env -u DISPLAY -u WAYLAND_DISPLAY weston "${args[@]}" >"$work/weston.out" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
  echo "weston's log:"; cat "$work/weston.log" "$work/weston.out" 2>/dev/null
  skip "weston's headless backend did not start (log above)"
fi
export WAYLAND_DISPLAY=$socket
unset QT_QPA_PLATFORM DISPLAY
if [ $xwayland -eq 1 ]; then
  display=""
  for _ in $(seq 200); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | tail -1)
    [ -n "$display" ] && break
    sleep 0.05
  done
  [ -n "$display" ] || { cat "$work/weston.log"; skip "weston started no XWayland server (log above)"; }
  export DISPLAY=$display
fi
"$@"
status=$?
if [ $status -ne 0 ] && [ $status -ne 77 ]; then echo "weston's log:"; tail -30 "$work/weston.log"; fi
exit $status
