#!/usr/bin/env bash
# The zerkane program itself, under a window manager (run by with_x11.sh): its window
# as the desktop sees it, and Quit with the confirmation panel open, which ends the
# process at once and destroys nothing.
set -euo pipefail
bin=$1

root=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$root/home/.local/share" "$root/start"
printf 'garder ceci' >"$root/start/keep.txt"
cd "$root/start"
HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" "$bin" 2>"$root/log" &
pid=$!

win=$(timeout 10 xdotool search --sync --name '^Form1$' | head -1) || fail "no window named Form1"

# shows WHAT COMMAND...: waits (5 s at most) until the command's output holds WHAT.
shows() {
  local what=$1 _
  shift
  for _ in $(seq 50); do "$@" 2>/dev/null | grep -q -- "$what" && return 0; sleep 0.1; done
  "$@" 2>/dev/null | grep -q -- "$what"
}
shows '"Form1"' xprop -id "$win" WM_NAME || fail "WM_NAME"
shows _NET_WM_STATE_SKIP_TASKBAR xprop -id "$win" _NET_WM_STATE || fail "in the task bar"
shows '= 0, 0, 0, 0' xprop -id "$win" _NET_FRAME_EXTENTS || fail "decorated"
shows '32 x 32' xprop -id "$win" _NET_WM_ICON || fail "no 32 x 32 icon"
shows 'Width: 469' xwininfo -id "$win" || fail "width"
shows 'Height: 379' xwininfo -id "$win" || fail "height"
shows "$(printf '0x%x' "$win")" xprop -root _NET_ACTIVE_WINDOW || fail "not active at start"

eval "$(xdotool getwindowgeometry --shell "$win")"
# Each action is followed by a wait for what it shows, not by a pause: the pointer's
# moves and clicks reach the program in the order they are made.
at() { xdotool mousemove $((X + $1)) $((Y + $2)); }
pixel() { import -silent -window root -crop 1x1+$((X + $1))+$((Y + $2)) -depth 8 txt:- 2>/dev/null | tail -1; }
# reads X Y COLOUR WHAT: waits (10 s at most) until the window shows COLOUR at X Y.
reads() {
  local _
  for _ in $(seq 100); do pixel "$1" "$2" | grep -qi "#$3" && return 0; sleep 0.1; done
  pixel "$1" "$2" | grep -qi "#$3" || fail "$4: $(pixel "$1" "$2")"
}

# Choose the file, light the Destroy command, and open the panel.
reads 20 200 C0C0C0 "the window never showed its surface"
at 260 88
xdotool click 1
reads 300 88 000080 "the file's row was not chosen"
at 20 20
at 337 327
reads 337 327 535353 "Détruire does not light up"
xdotool click 1
reads 100 340 E0E0E0 "the panel did not open"

# Quit: the panel is open, nothing is asked, the process ends at once.
at 20 20
at 428 47
reads 428 47 FFFFFF "Quitter does not light up"
xdotool click 1
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then fail "still running after Quit"; fi
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(cat "$root/start/keep.txt")" = 'garder ceci' ] || fail "the file was touched"
[ ! -e "$root/home/.local/share/Trash/files/a1" ] || fail "something went to the Trash"
echo "1 passed, 0 failed"
