#!/usr/bin/env bash
# command_line.sh ZERKANE_EXE BELL_WATCH WORKDIR
# Zerkane.exe started on a path as Explorer's "Send To" starts it: the file's full
# path in one quoted argument with blanks and accents (ANSI code page), under Wine in
# Xvfb with openbox. It opens with the file chosen: nothing happens until Détruire
# and OUI, clicked with the real pointer, make it a1 of spaces in the Trash. A path
# that names nothing opens the window with one beep and destroys nothing.
set -uo pipefail
. "$(dirname "$0")/scenario.sh"
exe=$(abs "$1") bell_watch=$(abs "$2")
mkdir -p "$3"
work=$(abs "$3")
prefix=$work/prefix
[ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
rm -rf "$work"
root=$work/root
folder=$root/work/dossier
mkdir -p "$folder" "$root/work/ailleurs"
trash=$prefix/xdg-data/Trash
head -c 3000 /dev/urandom > "$folder/lettre à Paul.doc"
printf 'à garder' > "$folder/garder.txt"
cp "$folder/garder.txt" "$work/garder.kept"

start_x wm || exit 1
trap 'kill $bells_pid 2>/dev/null; stop_x "$prefix"' EXIT
zk_drive_e "$prefix" "$root"

watch_bells "$bell_watch"

start_on() {  # start_on PATH: Zerkane.exe PATH, from another folder than the file's
  zk_launch "$root/work/ailleurs" "$prefix" "$exe" "$1" || { echo "FAIL: $1" >&2; exit 1; }
}
quit() {
  zk_move $ZK_SURFACE
  zk_click $ZK_QUIT
  until_true 100 eval '! kill -0 $zk_pid 2>/dev/null'
  check "Quit ends the program" eval '! kill -0 $zk_pid 2>/dev/null'
}

start_on 'E:\work\dossier\lettre à Paul.doc'
sleep 1
check "at start nothing is destroyed" test -f "$folder/lettre à Paul.doc"
check "no beep at start" test "$(bells)" = 0
zk_move $ZK_SURFACE
zk_move $ZK_DESTROY
xdotool click 1
panel_open() { test "$(zk_pixel $((zk_x + 100)) $((zk_y + 340)))" = e0e0e0; }
until_true 50 panel_open
check "Détruire opens the panel" panel_open
check "Détruire alone destroys nothing (the panel asks first)" test -f "$folder/lettre à Paul.doc"
zk_click $ZK_OUI
until_true 100 test -f "$trash/info/a1.trashinfo"
check "after OUI the file has left its folder" test ! -e "$folder/lettre à Paul.doc"
check "a1 is in the Trash, 3000 bytes" test "$(stat -c %s "$trash/files/a1" 2>/dev/null)" = 3000
check "a1 is all spaces" cmp -s "$trash/files/a1" <(head -c 3000 /dev/zero | tr '\0' ' ')
check "the file chosen was the one given, not its neighbour" cmp -s "$folder/garder.txt" "$work/garder.kept"
check "Destroy and OUI with the file chosen from the command line: no beep" test "$(bells)" = 0
quit

start_on 'E:\work\dossier\absent.txt'
until_true 50 test "$(bells)" -ge 1
check "a path that names nothing: one beep at start" test "$(bells)" = 1
check "and nothing else is touched" cmp -s "$folder/garder.txt" "$work/garder.kept"
quit

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed ($failures checks)"; fi
[ "$failures" -eq 0 ]
