#!/usr/bin/env bash
# palette.sh ZERKANE LOOK BELLS FAILURES
#
# zerkane on a desktop whose Qt colour scheme is dark (qt6ct's "darker" palette, run
# by with_x11.sh in Xvfb under openbox): the design's system colours lie on fixed light
# backgrounds, so every text must keep its dark colour. The confirmation panel is
# compared on the screen with the backend's drawing in the classic palette, and in the
# About window each text of the system's colour must hold near-black pixels.
set -uo pipefail
zerkane=$1 look=$2 bells=$3 failures=$4

. "$(dirname "$0")/scene.sh"

command -v qt6ct >/dev/null && [ -f /usr/share/qt6ct/colors/darker.conf ] ||
  skip "qt6ct and its dark colour scheme are not installed"
# The Debian python3 of the test set, whatever python3 comes first on PATH.
/usr/bin/python3 -c 'import PIL' 2>/dev/null || skip "python3-pil is missing"

home=$root/home
mkdir -p "$home/.config/qt6ct" "$home/docs" "$root/run"
chmod 700 "$root/run"
head -c 100 /dev/urandom >"$home/docs/notes.txt"
cat >"$home/.config/qt6ct/qt6ct.conf" <<'CONF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF
dark=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$root/run"
      QT_QPA_PLATFORMTHEME=qt6ct)

cd "$home/docs" || fail "no folder"
start "${dark[@]}" "$zerkane" "$home/docs/notes.txt"
shows File1 --path "$home/docs" --select notes.txt
point 20 20
point 337 327
click
shows Frame1 --panel
ok "the confirmation panel under a dark palette: its question and buttons as in the classic palette"

point 20 20
point 70 47
click
about=""
for _ in $(seq 100); do
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$w" = "$win" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/A_/')"
    [ "${A_WIDTH:-0}" -eq 560 ] && [ "${A_HEIGHT:-0}" -eq 400 ] && about=$w
  done
  [ -n "$about" ] && break
  sleep 0.1
done
[ -n "$about" ] || fail "no About window"
# Its first paint done: the heading stands where the design has it.
checked=1
for _ in $(seq 50); do
  import -silent -window "$about" "$root/about.png" 2>/dev/null || continue
  /usr/bin/python3 - "$root/about.png" <<'PY' && { checked=0; break; }
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("L")
# (name, left, top, width, height) in twips: the labels drawn in the system's text colour.
labels = [("Label2", 120, 840, 8175, 615), ("Label3", 3480, 1440, 1815, 255),
          ("Label4", 120, 1800, 8055, 855), ("Label5", 120, 2640, 8175, 975),
          ("Label6", 5400, 360, 495, 255), ("Label10", 2880, 4920, 2415, 255),
          ("Label13", 2880, 5160, 2415, 255), ("Label14", 2880, 5400, 2415, 255),
          ("Lblqelvo", 3480, 5640, 1455, 255)]
faint = []
for name, l, t, w, h in labels:
    box = (l // 15, t // 15, (l + w) // 15, (t + h) // 15)
    darkest = min(img.crop(box).getdata())
    if darkest > 60:
        faint.append(f"{name} (darkest {darkest})")
if faint:
    print("faint texts: " + ", ".join(faint))
    sys.exit(1)
PY
  sleep 0.1
done
[ $checked -eq 0 ] || { cp "$root/about.png" "$failures/about.png" 2>/dev/null; fail "the About window's texts fade under a dark palette"; }
ok "the About window under a dark palette: every text of the system's colour stays near black"
echo "$passed passed, 0 failed"
