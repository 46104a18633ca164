#!/usr/bin/env bash
# Takes the README's pictures of the Windows build: Zerkane.exe under Wine in Xvfb
# with openbox, driven by the pointer.
#   scripts/screenshots-windows.sh [BUILD_DIR]   (default build/windows)
# Writes docs/screenshots/windows-{main,panel,done,about}.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(cd "${1:-build/windows}" && pwd)
exe=$build/bin/Zerkane.exe
[ -f "$exe" ] || { echo "no $exe: build the windows preset first" >&2; exit 1; }
. tests/win32/gui/xsession.sh
. tests/win32/gui/scene.sh

prefix=$build/wineprefix-gui
work=$(mktemp -d "$build/shots.XXXXXX")
out=$root/docs/screenshots
mkdir -p "$out" "$work/root/work/Documents" "$work/root/work/Photos"
printf 'Compte rendu de la réunion' > "$work/root/work/Documents/rapport.doc"
printf 'Budget' > "$work/root/work/Documents/budget.xls"
printf 'Notes' > "$work/root/work/Documents/notes.txt"

start_x wm
# The prefix is the GUI tests' own: its drive E: goes with the folder it showed, or
# their drive list would hold a drive that cannot be read.
trap 'stop_x "$prefix"; rm -f "$prefix/dosdevices/e:"; rm -rf "$work"' EXIT
start_zerkane "$prefix" "$exe" "$work/root"

shot() {  # shot NAME X Y W H: a part of the screen
  import -window root -crop "$4x$5+$2+$3" +repage "$out/$1"
  echo "wrote docs/screenshots/$1"
}
main_shot() { zk_where; shot "$1" "$zk_x" "$zk_y" 469 379; }

zk_double_click $(zk_dir_row 2)   # e:\, work, Documents
zk_click $(zk_file_row 2)         # rapport.doc, after budget.xls and notes.txt
zk_move $ZK_SURFACE
main_shot windows-main.png

zk_move $ZK_DESTROY
zk_click $ZK_DESTROY
zk_move 300 316                   # rest on the panel, away from the buttons
main_shot windows-panel.png

zk_click $ZK_OUI
sleep 1
zk_move $ZK_SURFACE
main_shot windows-done.png

zk_move $ZK_ABOUT
zk_click $ZK_ABOUT
sleep 1
about=$(xdotool search --onlyvisible --classname zerkane.exe 2>/dev/null | while read -r w; do
  [ "$w" != "$zk_win" ] && echo "$w"; done | head -1)
eval "$(xdotool getwindowgeometry --shell "$about")"

# The whole window: Wine draws its title bar and border inside its X window.
shot windows-about.png "$X" "$Y" "$WIDTH" "$HEIGHT"
