#!/usr/bin/env bash
# installer_test.sh INSTALLER ZERKANE_EXE VERB_EXE DRAWINGS BELL_WATCH WORKDIR
# The Windows installer under Wine, in a fresh prefix, as a user without
# administrator rights runs it: installed silently (/S), its files and per-user keys
# read back (wine reg query); the Explorer verb's command run on a file whose name has
# blanks and accents opens Zerkane with the file chosen (Détruire opens the panel,
# nothing is destroyed without OUI); the "Envoyer vers" shortcut's program handed two
# files says it destroys one at a time; the uninstaller run silently leaves no file
# and no key.
set -uo pipefail
. "$(dirname "$0")/scenario.sh"
installer=$(abs "$1") exe=$(abs "$2") verb=$(abs "$3") drawings=$(abs "$4") bell_watch=$(abs "$5")
fresh_work "$6"
mkdir -p "$work/expected" "$work/shown"
folder=$root/work/dossier
mkdir -p "$folder"
head -c 3000 /dev/urandom > "$folder/lettre à Paul.doc"
cp "$folder/lettre à Paul.doc" "$work/lettre.kept"
printf '%s\t%s\n' several "Zerkane détruit un seul fichier à la fois : choisissez-en un" \
  > "$work/expected/list.txt"

wine_() { "$zk_root/scripts/wine-run" "$prefix" "$@" 2>/dev/null | tr -d '\r'; }
# reg_value KEY NAME: the value's data as reg query prints it, in the console's code
# page (850, as for a Western European user), read back as UTF-8.
reg_value() {
  local q
  if [ "$2" = "" ]; then q=(/ve); else q=(/v "$2"); fi
  wine_ reg query "$1" "${q[@]}" | iconv -f CP850 -t UTF-8 | sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -1
}

start_x wm || exit 1
trap 'kill $bells_pid 2>/dev/null; stop_x "$prefix"' EXIT
zk_drive_e "$prefix" "$root"
make_drawings "$drawings" "$exe" several

# ---- silent install ----
wine_ "$installer" /S >/dev/null
WINEPREFIX=$prefix wineserver -w
local_dir=$(wine_ cmd /c echo %LOCALAPPDATA%)
appdata=$(wine_ cmd /c echo %APPDATA%)
unix() { WINEPREFIX=$prefix winepath -u "$1" 2>/dev/null; }
install_win="$local_dir\\Programs\\Zerkane"
install_dir=$(unix "$install_win")
check "the program is installed under %LOCALAPPDATA%\\Programs\\Zerkane" cmp -s "$install_dir/Zerkane.exe" "$exe"
check "with its read-me and licence" test -s "$install_dir/LISEZMOI.txt" -a -s "$install_dir/LICENCE.txt"
check "and its uninstaller" test -s "$install_dir/Désinstaller Zerkane.exe"
check "a Start menu entry" test -s "$(unix "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Zerkane.lnk")"
check "the \"Envoyer vers\" shortcut" test -s "$(unix "$appdata\\Microsoft\\Windows\\SendTo\\Zerkane.lnk")"
check "nothing was written for all users" test ! -e "$prefix/drive_c/Program Files/Zerkane"

verb_key='HKCU\Software\Classes\*\shell\Zerkane'
app_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zerkane'
check "the Explorer verb on files is named \"Détruire avec Zerkane\"" \
  test "$(reg_value "$verb_key" "")" = "Détruire avec Zerkane"
check "it is offered for one file at a time" test "$(reg_value "$verb_key" MultiSelectModel)" = Single
check "its command passes the one file, quoted" \
  test "$(reg_value "$verb_key\\command" "")" = "\"$install_win\\Zerkane.exe\" \"%1\""
check "the uninstaller is registered for the user: name" test "$(reg_value "$app_key" DisplayName)" = Zerkane
check "version" test "$(reg_value "$app_key" DisplayVersion)" = "$(sed -n 's/^project(Zerkane VERSION \([0-9.]*\).*/\1/p' "$zk_root/CMakeLists.txt")"
check "publisher" test "$(reg_value "$app_key" Publisher)" = "Atelier Zerkane"
check "icon" test "$(reg_value "$app_key" DisplayIcon)" = "$install_win\\Zerkane.exe,0"
check "silent uninstall command" \
  test "$(reg_value "$app_key" QuietUninstallString)" = "\"$install_win\\Désinstaller Zerkane.exe\" /S"

# ---- the verb, as Explorer runs it ----
watch_bells "$bell_watch"
zk_launch "$root/work" "$prefix" "$verb" Zerkane 'E:\work\dossier\lettre à Paul.doc' ||
  { check "the verb opens Zerkane" false; exit 1; }
check "the verb opens Zerkane on the file, no beep" test "$(bells)" = 0
zk_reach destroy
xdotool click 1
panel_open() { test "$(zk_pixel $((zk_x + 100)) $((zk_y + 340)))" = e0e0e0; }
until_true 50 panel_open
check "the file is chosen: Détruire opens the panel" panel_open
check "and nothing is destroyed without OUI" cmp -s "$folder/lettre à Paul.doc" "$work/lettre.kept"
zk_reach quit
xdotool click 1
until_true 100 bash -c "! kill -0 $zk_pid 2>/dev/null"
check "the file is still whole after Quit" cmp -s "$folder/lettre à Paul.doc" "$work/lettre.kept"

# "Envoyer vers" with two files hands both to the installed program.
zk_launch "$root/work" "$prefix" "$install_dir/Zerkane.exe" 'E:\work\dossier\lettre à Paul.doc' 'E:\work\dossier\autre.txt' ||
  { check "two files open Zerkane" false; exit 1; }
check_label several "Zerkane détruit un seul fichier à la fois : choisissez-en un"
check_bells 1 "two files: one beep"
zk_reach quit
xdotool click 1
until_true 100 bash -c "! kill -0 $zk_pid 2>/dev/null"

# ---- silent uninstall ----
wine_ "$install_dir/Désinstaller Zerkane.exe" /S >/dev/null
WINEPREFIX=$prefix wineserver -w
check "uninstall removes the program's folder" test ! -e "$install_dir"
check "and the Start menu entry" test ! -e "$(unix "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Zerkane.lnk")"
check "and the \"Envoyer vers\" shortcut" test ! -e "$(unix "$appdata\\Microsoft\\Windows\\SendTo\\Zerkane.lnk")"
check "and the verb's key" bash -c "! '$zk_root/scripts/wine-run' '$prefix' reg query '$verb_key' >/dev/null 2>&1"
check "and the uninstaller's key" bash -c "! '$zk_root/scripts/wine-run' '$prefix' reg query '$app_key' >/dev/null 2>&1"
check "and leaves the user's file alone" cmp -s "$folder/lettre à Paul.doc" "$work/lettre.kept"

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed ($failures checks)"; fi
[ "$failures" -eq 0 ]
