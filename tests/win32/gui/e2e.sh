#!/usr/bin/env bash
# e2e.sh PREFIX ZERKANE_EXE PROBE_EXE WORKDIR
# Zerkane.exe under Wine in Xvfb with openbox, driven by real pointer input: open a
# folder, click a file, reach and click Destroy, click OUI; the file is then in the
# Trash as a1, all spaces, and the status label reads its name and " a été détruit".
# Then the window's drag and topmost placement, and Quit.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
. "$here/scene.sh"

. "$here/checks.sh"
mkdir -p "$1" "$4"
prefix=$(abs "$1") exe=$(abs "$2") probe=$(abs "$3") work=$(abs "$4")

rm -rf "$work"
mkdir -p "$work/root/work/dossier"
secret="confidentiel: ne pas lire"
printf '%s' "$secret" > "$work/root/work/dossier/secret.txt"
printf 'autre' > "$work/root/work/dossier/zz.txt"
trash=$prefix/xdg-data/Trash
rm -rf "$trash/files/a1" "$trash/info/a1.trashinfo"

start_x wm || exit 1
trap 'stop_x "$prefix"' EXIT
start_zerkane "$prefix" "$exe" "$work/root" || exit 1

# The keyboard reaches the program from its start, before any click: End and Enter in
# the folder list, which has the focus, open "dossier", and File1 shows its files.
active=$(xprop -root _NET_ACTIVE_WINDOW)
check "the main window is the active one at start ($active)" \
  grep -qi "$(printf '0x%x' "$zk_win")\$" <<<"$active"
files_shot() { import -window root -crop "209x188+$((zk_x + 232))+$((zk_y + 80))" +repage "$1"; }
files_shot "$work/files-before.png"
xdotool key End Return
sleep 0.8
files_shot "$work/files-after.png"
changed=$(compare -metric AE "$work/files-before.png" "$work/files-after.png" null: 2>&1 || true)
check "keys typed at start open a folder ($changed pixels of File1 change)" test "${changed%%.*}" -gt 100 2>/dev/null

# Open the folder again, by the pointer: "e:\", "work", then "dossier".
zk_double_click $(zk_dir_row 2)
zk_click $(zk_file_row 0)
zk_move $ZK_SURFACE
zk_move $ZK_DESTROY
zk_click $ZK_DESTROY
zk_click $ZK_OUI
for _ in $(seq 100); do [ -f "$trash/files/a1" ] && break; sleep 0.1; done

check "the file left its folder" test ! -e "$work/root/work/dossier/secret.txt"
check "the Trash holds a1" test -f "$trash/files/a1"
check "a1 keeps the length" test "$(stat -c %s "$trash/files/a1" 2>/dev/null)" = "${#secret}"
check "a1 is all spaces" test -z "$(tr -d ' ' < "$trash/files/a1" 2>/dev/null)"
check "the other file stays" test -f "$work/root/work/dossier/zz.txt"

# The status label, as the screen shows it, against the expected text drawn alone.
sleep 0.5
"$zk_root/scripts/wine-run" "$prefix" "$probe" "$(winepath_of "$exe")" secret.txt \
  "$(winepath_of "$work/expected.bmp")" >/dev/null 2>&1
zk_where
import -window root -crop "401x32+$((zk_x + 40))+$((zk_y + 272))" +repage "$work/shown.png"
convert "$work/expected.bmp" -crop 401x32+0+0 +repage "$work/expected.png" 2>/dev/null
diff_pixels=$(compare -metric AE "$work/shown.png" "$work/expected.png" null: 2>&1 || true)
check "Label1 reads \"secret.txt a été détruit\" ($diff_pixels pixels differ)" test "$diff_pixels" = 0

# Another window over the main window; a right press on the bare surface neither
# moves the window nor lifts it above the other one.
xmessage -geometry 200x120+$((zk_x + 250))+$((zk_y + 120)) -name zkother "autre fenêtre" &
other_pid=$!
sleep 1.5
other=$(xdotool search --onlyvisible --classname zkother | head -1)
ox=$((zk_x + 300)) oy=$((zk_y + 180))   # inside both windows: File1's dark ground
check "the other window covers the list" test "$(zk_pixel $ox $oy)" != 404040
x0=$zk_x y0=$zk_y
zk_move $ZK_SURFACE
xdotool mousedown 3
xdotool mousemove_relative --sync 40 30
xdotool mouseup 3
sleep 0.5
zk_where
check "a right drag does not move the window" test "$zk_x,$zk_y" = "$x0,$y0"
zk_click $ZK_SURFACE 3
xdotool windowactivate --sync "$other" 2>/dev/null; xdotool windowraise "$other"
sleep 0.5
check "after a right press the other window still covers" test "$(zk_pixel $ox $oy)" != 404040

# A left drag moves the window and puts it above the other one for good.
zk_move $ZK_SURFACE
xdotool mousedown 1
sleep 0.3
for _ in 1 2 3 4 5; do xdotool mousemove_relative --sync 8 6; sleep 0.1; done
xdotool mouseup 1
sleep 0.7
zk_where
check "a left drag moves the window by the pointer's way ($x0,$y0 -> $zk_x,$zk_y)" \
  test "$((zk_x - x0)),$((zk_y - y0))" = "40,30"
xdotool windowactivate --sync "$other" 2>/dev/null; xdotool windowraise "$other"
sleep 0.7
check "the main window stays above the other one" test "$(zk_pixel $((zk_x + 300)) $((zk_y + 180)))" = 404040
kill "$other_pid" 2>/dev/null

# Quit ends the program.
zk_move $ZK_SURFACE
zk_move $ZK_QUIT
zk_click $ZK_QUIT
for _ in $(seq 50); do kill -0 "$zk_pid" 2>/dev/null || break; sleep 0.1; done
check "Quit ends the program" bash -c "! kill -0 $zk_pid 2>/dev/null"

echo "$failures failed"
[ "$failures" -eq 0 ]
