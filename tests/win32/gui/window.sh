#!/usr/bin/env bash
# window.sh PREFIX ZERKANE_EXE WORKDIR
# Zerkane.exe's window under Wine in Xvfb with openbox, moved by real pointer input:
# a right press on the bare surface neither moves the window nor lifts it above
# another one; a left drag moves it by the pointer's way and keeps it above for good.
# (The destruction itself, driven the same way, is the program test's.)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
. "$here/scene.sh"

. "$here/checks.sh"
mkdir -p "$1" "$3"
prefix=$(abs "$1") exe=$(abs "$2") work=$(abs "$3")

rm -rf "$work"
mkdir -p "$work/root/work"

start_x wm || exit 1
trap 'stop_x "$prefix"' EXIT
start_zerkane "$prefix" "$exe" "$work/root" || exit 1

# Another window over the main window.
xmessage -geometry 200x120+$((zk_x + 250))+$((zk_y + 120)) -name zkother "autre fenêtre" &
other_pid=$!
ox=$((zk_x + 300)) oy=$((zk_y + 180))   # inside both windows: File1's dark ground
covered() { test "$(zk_pixel $ox $oy)" != 404040; }
until_true 100 covered
check "the other window covers the list" covered
other=$(xdotool search --onlyvisible --classname zkother | head -1)
x0=$zk_x y0=$zk_y
zk_move $ZK_SURFACE
xdotool mousedown 3
xdotool mousemove_relative --sync 40 30
xdotool mouseup 3
# Nothing may happen here: time for a wrong move to land before looking.
sleep 0.5
zk_where
check "a right drag does not move the window" test "$zk_x,$zk_y" = "$x0,$y0"
zk_click $ZK_SURFACE 3
xdotool windowactivate --sync "$other" 2>/dev/null; xdotool windowraise "$other"
until_true 50 covered
check "after a right press the other window still covers" covered

# A left drag moves the window and puts it above the other one for good.
zk_move $ZK_SURFACE
xdotool mousedown 1
sleep 0.3
for _ in 1 2 3 4 5; do xdotool mousemove_relative --sync 8 6; sleep 0.1; done
xdotool mouseup 1
moved() { zk_where; test "$((zk_x - x0)),$((zk_y - y0))" = "40,30"; }
until_true 70 moved
check "a left drag moves the window by the pointer's way ($x0,$y0 -> $zk_x,$zk_y)" moved
xdotool windowactivate --sync "$other" 2>/dev/null; xdotool windowraise "$other"
# The other window must not come above: time for a wrong raise to land before looking.
sleep 0.7
above() { test "$(zk_pixel $((zk_x + 300)) $((zk_y + 180)))" = 404040; }
check "the main window stays above the other one" above
kill "$other_pid" 2>/dev/null

echo "$failures failed"
[ "$failures" -eq 0 ]
