#!/usr/bin/env bash
# delivery.sh ZERKANE_EXE OBJDUMP WORKDIR
# The file that is delivered: one 32-bit Windows GUI program whose imports are system
# DLLs only, with no DLL beside it; copied alone into a Wine prefix made for this
# check, with nothing else installed, it starts, destroys a file and quits.
# (Its version information and icon are read back by the GUI tests.)
set -uo pipefail
. "$(dirname "$0")/scenario.sh"
exe=$(abs "$1") objdump=$2
mkdir -p "$3"
work=$(abs "$3")
prefix=$work/prefix

# --- The file itself.
echo "Zerkane.exe: $exe"
headers=$("$objdump" -f "$exe" 2>&1)
private=$("$objdump" -p "$exe" 2>&1)
check "a PE file for i386" grep -q 'file format pei-i386' <<<"$headers"
check "its architecture is i386" grep -q '^architecture: i386' <<<"$headers"
check "a 32-bit optional header (PE32)" grep -Eq '^Magic[[:space:]]+010b' <<<"$private"
check "the Windows GUI subsystem" grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' <<<"$private"
flags=$(sed -n 's/^Characteristics[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p' <<<"$private" | head -1)
flags=$((16#${flags:-0}))
check "an executable image for a 32-bit machine, not a DLL (characteristics $(printf 0x%04x "$flags"))" \
  test $((flags & 0x0002)) -ne 0 -a $((flags & 0x0100)) -ne 0 -a $((flags & 0x2000)) -eq 0

mapfile -t dlls < <(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$private" | tr -d '\r')
echo "imports: ${dlls[*]}"
check "it imports from KERNEL32" grep -qix 'kernel32.dll' < <(printf '%s\n' "${dlls[@]}")
# Only DLLs that every Windows has: no C++ runtime, libgcc or winpthread beside it.
system_dll() {
  case "${1,,}" in
    kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | shell32.dll | msvcrt.dll | advapi32.dll | \
      ole32.dll | oleacc.dll | oleaut32.dll)
      return 0 ;;
  esac
  return 1
}
for dll in "${dlls[@]}"; do check "$dll is a system DLL" system_dll "$dll"; done
beside=$(cd "$(dirname "$exe")" && ls -A | grep -iE '\.dll$' | tr '\n' ' ')
check "no DLL beside it in the build's output (${beside:-none})" test -z "$beside"

# --- A prefix with nothing in it but what Wine makes, Zerkane.exe copied alone.
[ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
rm -rf "$work"
mkdir -p "$work"
start_x wm || exit 1
trap 'stop_x "$prefix"' EXIT
"$zk_root/scripts/wine-run" "$prefix" cmd /c exit >/dev/null 2>&1
check "a fresh Wine prefix" test -f "$prefix/system.reg"
folder="$prefix/drive_c/Program Files/Zerkane"
mkdir -p "$folder"
cp "$exe" "$folder/Zerkane.exe"
listing() { (cd "$1" && ls -A | sort | tr '\n' '|'); }
check "its folder holds Zerkane.exe alone" test "$(listing "$folder")" = "Zerkane.exe|"

# The user's folder: C:\essai\Documents\note.txt.
docs=$prefix/drive_c/essai/Documents
mkdir -p "$docs"
note="rendez-vous jeudi à 10 h"
printf '%s' "$note" > "$docs/note.txt"
bytes=$(stat -c %s "$docs/note.txt")

(cd "$prefix/drive_c/essai" &&
  exec "$zk_root/scripts/wine-run" "$prefix" 'C:\Program Files\Zerkane\Zerkane.exe' >/dev/null 2>&1) &
zk_pid=$!
zk_win=
for _ in $(seq 300); do
  zk_win=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -1 || true)
  [ -n "$zk_win" ] && break
  kill -0 "$zk_pid" 2>/dev/null || break
  sleep 0.1
done
check "it starts: its main window shows" test -n "$zk_win"
if [ -z "$zk_win" ]; then
  echo "$failures failed"
  exit 1
fi
zk_wait_shown
eval "$(xdotool getwindowgeometry --shell "$zk_win")"
check "the window is 469 x 379 (${WIDTH}x$HEIGHT)" test "${WIDTH}x$HEIGHT" = 469x379
check "its background shows: the silver face at the bare surface" \
  test "$(zk_pixel $((zk_x + 20)) $((zk_y + 200)))" = c0c0c0

# It runs: C:\, essai, Documents; note.txt; Destroy; OUI.
trash=$prefix/xdg-data/Trash
zk_double_click $(zk_dir_row 2)
zk_choose 0
zk_open_panel
zk_click $ZK_OUI
until_true 200 test -f "$trash/info/a1.trashinfo"
check "note.txt left its folder" test ! -e "$docs/note.txt"
check "the Trash holds a1" test -f "$trash/files/a1"
check "a1 keeps the length ($bytes)" test "$(stat -c %s "$trash/files/a1" 2>/dev/null)" = "$bytes"
check "a1 is all spaces" cmp -s "$trash/files/a1" <(head -c "$bytes" /dev/zero | tr '\0' ' ')
check "the program is still up" kill -0 "$zk_pid"
check "it wrote nothing beside itself" test "$(listing "$folder")" = "Zerkane.exe|"
check "nor in the user's folders" test "$(listing "$prefix/drive_c/essai")|$(listing "$docs")" = "Documents||"

quit_ends_it

echo "$failures failed"
[ "$failures" -eq 0 ]
