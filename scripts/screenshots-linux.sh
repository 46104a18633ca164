#!/usr/bin/env bash
# Takes the Linux screenshots of the README: the zerkane program in a private X server
# under openbox, driven by xdotool through a destruction and the About window.
#   docs/screenshots/linux-main.png   the main window at rest
#   docs/screenshots/linux-panel.png  the confirmation panel open
#   docs/screenshots/linux-done.png   after the run
#   docs/screenshots/linux-about.png  the About window, with its frame
# The program is taken from ZK_BUILD_DIR (default: build/linux, built here if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${ZK_BUILD_DIR:-build/linux}
if [ ! -x "$build/zerkane" ]; then
  cmake --preset linux >/dev/null
  cmake --build "$build" --target zerkane
fi
bin=$(cd "$build" && pwd)/zerkane
out=$top/docs/screenshots
mkdir -p "$out"

if [ -z "${ZK_X11_WM:-}" ]; then
  exec bash tests/linux/qt/with_x11.sh bash "$0"
fi

root=$(mktemp -d -t zerkane-demo.XXXX)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$root"
}
trap cleanup EXIT

# A folder as a user might have one.
docs=$root/Documents
mkdir -p "$root/home/.local/share" "$docs/Archives" "$docs/Photos" "$docs/Factures"
printf 'Objet : candidature\n' >"$docs/lettre.doc"
printf 'Budget 2024;12000\n' >"$docs/budget.xls"
printf 'Rapport annuel, confidentiel.\n' >"$docs/rapport.doc"
printf 'notes\n' >"$docs/notes.txt"
printf 'JFIF' >"$docs/vacances.jpg"
cd "$docs"
HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" "$bin" 2>/dev/null &
pid=$!

win=$(timeout 10 xdotool search --sync --name '^Form1$' | head -1)
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.3; }
shot() { import -window root -crop 469x379+"$X"+"$Y" +repage "$out/$1"; }

xdotool mousemove 1000 740
sleep 0.3
shot linux-main.png

# rapport.doc is the fourth file of the sorted list (rows of 13 pixels).
at 260 $((82 + 3 * 13 + 6))
xdotool click 1
at 20 20
at 337 327
xdotool click 1
sleep 0.5
at 340 220
shot linux-panel.png

at 396 304
xdotool click 1
sleep 1
at 20 20
xdotool mousemove 1000 740
sleep 0.5
shot linux-done.png

at 20 20
at 90 47
xdotool click 1
sleep 0.8
about=""
for w in $(xdotool search --onlyvisible --class zerkane); do
  [ "$w" != "$win" ] && about=$w
done
xdotool mousemove 1000 740
sleep 0.3
read -r l r t b < <(xprop -id "$about" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
eval "$(xwininfo -id "$about" | awk '/Absolute upper-left X/{print "AX=" $4} /Absolute upper-left Y/{print "AY=" $4} /Width/{print "AW=" $2} /Height/{print "AH=" $2}')"
import -window root -crop $((AW + l + r))x$((AH + t + b))+$((AX - l))+$((AY - t)) +repage "$out/linux-about.png"
echo "screenshots written to $out"
