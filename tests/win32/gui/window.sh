#!/usr/bin/env bash
# window.sh PREFIX ZERKANE_EXE WORKDIR GRAB_WATCH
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
prefix=$(abs "$1") exe=$(abs "$2") work=$(abs "$3") grab_watch=$(abs "$4")

rm -rf "$work"
mkdir -p "$work/root/work/dossier"
printf 'x' > "$work/root/work/dossier/lettre.txt"

start_x wm || exit 1
trap 'stop_x "$prefix"' EXIT
start_zerkane "$prefix" "$exe" "$work/root" || exit 1

# The keyboard reaches the program from its start, before any click: End and Enter in
# the folder list, which has the focus, open "dossier", and File1 shows its files.
active=$(xprop -root _NET_ACTIVE_WINDOW)
check "the main window is the active one at start ($active)" \
  grep -qi "$(printf '0x%x' "$zk_win")\$" <<<"$active"
files_shot() { import -silent -window root -crop "209x188+$((zk_x + 232))+$((zk_y + 80))" +repage "$1"; }
files_shot "$work/files-before.png"
xdotool key End Return
files_changed() {
  files_shot "$work/files-after.png"
  changed=$(compare -metric AE "$work/files-before.png" "$work/files-after.png" null: 2>&1 || true)
  test "${changed%%.*}" -gt 100 2>/dev/null
}
until_true 50 files_changed
check "keys typed at start open a folder (${changed:-0} pixels of File1 change)" files_changed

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
"$grab_watch" "$zk_win" >"$work/grab" &
grab_pid=$!
until_true 50 grep -q ready "$work/grab"
xdotool mousedown 1
# Moves made before the window manager takes the pointer for the move would be lost.
until_true 100 grep -q taken "$work/grab"
check "the window manager takes the pointer for the move" grep -q taken "$work/grab"
kill "$grab_pid" 2>/dev/null
for _ in 1 2 3 4 5; do xdotool mousemove_relative --sync 8 6; done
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
