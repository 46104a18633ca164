#!/usr/bin/env bash
# palette.sh ZERKANE_EXE WORKDIR
# Zerkane.exe under Wine with a dark colour scheme in the prefix's registry
# (HKCU\Control Panel\Colors: light text on dark faces): the design draws its system
# colours on fixed light backgrounds, so the panel's question and every text of the
# About window must stay near black on their light grey.
set -uo pipefail
. "$(dirname "$0")/scenario.sh"
exe=$(abs "$1")
fresh_work "$2"
mkdir -p "$root/work/dossier"
head -c 100 /dev/urandom > "$root/work/dossier/notes.txt"

start_x wm || exit 1
trap 'stop_x "$prefix"' EXIT
zk_drive_e "$prefix" "$root"
colours=(ButtonFace "32 32 32" ButtonText "255 255 255" Window "16 16 16" WindowText "240 240 240"
         Menu "32 32 32" MenuText "255 255 255" InfoWindow "32 32 32" InfoText "255 255 255"
         ButtonHilight "90 90 90" ButtonShadow "8 8 8" GrayText "160 160 160")
for ((i = 0; i < ${#colours[@]}; i += 2)); do
  "$zk_root/scripts/wine-run" "$prefix" reg add 'HKCU\Control Panel\Colors' /v "${colours[i]}" \
    /t REG_SZ /d "${colours[i + 1]}" /f >/dev/null 2>&1
done
# The colours are read when the prefix's session starts.
WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1

# The darkest grey level (0 to 255) of a rectangle of the screen.
darkest() {  # darkest X Y W H
  import -silent -window root -crop "$3x$4+$1+$2" +repage "$work/crop.png" 2>/dev/null &&
    convert "$work/crop.png" -colorspace Gray -format '%[fx:int(255*minima)]' info: 2>/dev/null
}
dark_text() { local d; d=$(darkest "$@"); [ -n "$d" ] && [ "$d" -le 60 ]; }

zk_launch "$root/work" "$prefix" "$exe" 'E:\work\dossier\notes.txt' || { check "Zerkane starts" false; exit 1; }
zk_reach destroy
xdotool click 1
panel_open() { test "$(zk_pixel $((zk_x + 100)) $((zk_y + 340)))" = e0e0e0; }
until_true 50 panel_open
check "the panel opens on its own light grey" panel_open
# Label2 lies at (32, 16) in the panel, which lies at (40, 280).
check "its question stays dark (darkest $(darkest $((zk_x + 72)) $((zk_y + 296)) 297 41))" \
  dark_text $((zk_x + 72)) $((zk_y + 296)) 297 41
zk_click $((396)) $((322))  # NON
zk_reach about
xdotool click 1
about=
# Wine draws the tool window's frame itself: the X window holds the frame and the
# 560 x 400 client area, framed alike on the left, right and bottom.
for _ in $(seq 100); do
  for w in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    [ "$w" = "$zk_win" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/A_/')"
    [ "${A_WIDTH:-0}" -ge 560 ] && [ "${A_WIDTH:-0}" -le 580 ] && [ "${A_HEIGHT:-0}" -ge 400 ] && about=$w && break
  done
  [ -n "$about" ] && break
  sleep 0.1
done
check "A lire opens the About window" test -n "$about"
if [ -n "$about" ]; then
  eval "$(xdotool getwindowgeometry --shell "$about" | sed 's/^/A_/')"
  edge=$(((A_WIDTH - 560) / 2))
  A_X=$((A_X + edge)) A_Y=$((A_Y + A_HEIGHT - 400 - edge))
  # Its first paint done: the light ground behind its first text shows (a window not
  # painted yet shows black).
  painted() {
    import -silent -window root -crop "545x41+$((A_X + 8))+$((A_Y + 56))" +repage "$work/ground.png" 2>/dev/null &&
      [ "$(convert "$work/ground.png" -colorspace Gray -format '%[fx:int(255*maxima)]' info: 2>/dev/null)" -ge 180 ]
  }
  until_true 100 painted
  # The labels drawn in the system's text colour, in twips of the window's client area.
  for label in "Label2 120 840 8175 615" "Label3 3480 1440 1815 255" "Label4 120 1800 8055 855" \
               "Label5 120 2640 8175 975" "Label6 5400 360 495 255" "Label10 2880 4920 2415 255" \
               "Label13 2880 5160 2415 255" "Label14 2880 5400 2415 255" "Lblqelvo 3480 5640 1455 255"; do
    read -r name l t w h <<<"$label"
    x=$((A_X + l / 15)) y=$((A_Y + t / 15))
    check "About's $name stays dark (darkest $(darkest $x $y $((w / 15)) $((h / 15))))" \
      dark_text $x $y $((w / 15)) $((h / 15))
  done
fi

[ "$failures" -eq 0 ] || import -silent -window root "$work/screen.png" 2>/dev/null
if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed ($failures checks)"; fi
[ "$failures" -eq 0 ]
