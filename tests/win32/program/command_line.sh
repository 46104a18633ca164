#!/usr/bin/env bash
# command_line.sh ZERKANE_EXE DRAWINGS_EXE BELL_WATCH WORKDIR
# Zerkane.exe started on a path as Explorer's "Send To" or a terminal starts it, under
# Wine in Xvfb with openbox, as an ordinary user (when run as root) in a prefix of that
# user's own. A file opens chosen: nothing happens until Détruire and OUI, clicked
# with the real pointer, make it a1 of spaces in the Trash; that holds for the file's
# full path with blanks and accents, a name typed in another letter case, a path
# longer than MAX_PATH and a read-only file. A path the system would read as another
# name (a trailing dot or space, beside its twin), a name that several entries match
# but for the letter case, a pipe, a link to a file and a path that names nothing open
# the window with a beep and the reason, and Détruire has nothing to destroy; a link
# to a folder opens the folder it leads to. Every case hashes the whole sandbox
# before and after.
set -uo pipefail
. "$(dirname "$0")/scenario.sh"
exe=$(abs "$1") drawings=$(abs "$2") bell_watch=$(abs "$3")
mkdir -p "$4"
work=$(abs "$4")
prefix=$work/prefix
if [ "$(id -u)" -eq 0 ]; then
  zk_user=65534
  zk_user_home=$work/home
fi
[ -d "$prefix" ] && WINEPREFIX=$prefix zk_as_user wineserver -k >/dev/null 2>&1
rm -rf "$work"
root=$work/root
folder=$root/work/dossier
deep=$root/work/$(printf 'p%.0s' $(seq 150))/$(printf 'q%.0s' $(seq 120))
mkdir -p "$folder" "$root/work/ailleurs" "$root/work/jumeaux" "$root/work/casse" "$deep" \
  "$work/expected" "$work/shown" "$work/home"
trash=$prefix/xdg-data/Trash
head -c 3000 /dev/urandom > "$folder/lettre à Paul.doc"
printf 'à garder' > "$folder/garder.txt"
head -c 1234 /dev/urandom > "$folder/Rapport.txt"
printf 'ne pas modifier' > "$folder/lecture seule.txt"
chmod 444 "$folder/lecture seule.txt"
mkfifo "$folder/tube"
ln -s garder.txt "$folder/lien.txt"
ln -s dossier "$root/work/raccourci"
printf 'point' > "$root/work/jumeaux/x.txt."
printf 'espace' > "$root/work/jumeaux/x.txt "
printf 'jumeau' > "$root/work/jumeaux/x.txt"
printf 'un' > "$root/work/casse/Note.txt"
printf 'deux' > "$root/work/casse/NOTE.txt"
head -c 777 /dev/urandom > "$deep/loin.txt"
mkdir "$root/work/occupe"
printf 'déjà là' > "$root/work/occupe/a1"
printf 'protégé' > "$root/work/occupe/protege.txt"
chmod 444 "$root/work/occupe/protege.txt"
long='E:\work\'$(printf 'p%.0s' $(seq 150))'\'$(printf 'q%.0s' $(seq 120))'\loin.txt'
[ -n "${zk_user:-}" ] && chown -R "$zk_user:$zk_user" "$work"
check "the path given is longer than MAX_PATH (${#long} characters)" test "${#long}" -gt 260

printf '%s\t%s\n' \
  hidden "" \
  choose "Vous devez choisir un fichier" \
  lettre "lettre à Paul.doc a été détruit" \
  rapport "Rapport.txt a été détruit" \
  loin "loin.txt a été détruit" \
  seule "lecture seule.txt a été détruit" \
  missing "Le chemin donné au démarrage est introuvable" \
  badname "Le chemin donné au démarrage est inaccessible : nom impossible à transmettre au système" \
  ambiguous "Plusieurs fichiers portent ce nom, aux majuscules près : choisissez-le dans la liste" \
  special "Le chemin donné au démarrage n'est ni un dossier ni un fichier ordinaire" \
  link "Le chemin donné au démarrage est un lien : choisissez le fichier lui-même" \
  garder "garder.txt a été détruit" \
  occupe "protege.txt n'a pas été détruit : le nom temporaire a1 est déjà pris dans le dossier" \
  > "$work/expected/list.txt"
[ -n "${zk_user:-}" ] && chown "$zk_user:$zk_user" "$work/expected/list.txt"

start_x wm || exit 1
trap 'kill $bells_pid 2>/dev/null; stop_x "$prefix"' EXIT
zk_drive_e "$prefix" "$root"
keys="hidden choose lettre rapport loin seule missing badname ambiguous special link garder occupe"
# shellcheck disable=SC2086
make_drawings "$drawings" "$exe" $keys
check "the expected drawings are made" test -s "$work/expected/link.png"

watch_bells "$bell_watch"

# Every name, kind, mode, link target and content under the sandbox.
snapshot() {
  (cd "$root" && LC_ALL=C find . -printf '%p %y %m %l\n' | LC_ALL=C sort &&
    LC_ALL=C find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum)
}
# The snapshot's lines of one file.
lines_of() { (cd "$root" && find "./$1" -printf '%p %y %m %l\n' && sha256sum "./$1"); }

start_on() {  # start_on PATH: Zerkane.exe PATH, from another folder than the file's
  zk_launch "$root/work/ailleurs" "$prefix" "$exe" "$1" || { echo "FAIL: $1" >&2; exit 1; }
}
quit() {
  zk_reach quit
  xdotool click 1
  until_true 100 eval '! kill -0 $zk_pid 2>/dev/null'
  check "Quit ends the program" eval '! kill -0 $zk_pid 2>/dev/null'
}
panel_open() { test "$(zk_pixel $((zk_x + 100)) $((zk_y + 340)))" = e0e0e0; }
press_destroy() {
  zk_reach destroy
  xdotool click 1
}

# focus_shown ROW: Dir1's row ROW (its folder) has the focus rectangle, dotted across
# its top edge in another colour than the row's own.
focus_shown() {
  local top=$((112 + 2 + $1 * 16)) fill dotted
  zk_where
  fill=$(zk_pixel $((zk_x + 200)) $((zk_y + top + 4)))
  dotted=$(import -silent -window root -crop "160x1+$((zk_x + 45))+$((zk_y + top))" -depth 8 txt:- 2>/dev/null |
    tail -n +2 | grep -vic "#$fill")
  [ "$dotted" -ge 40 ]
}

# destroyed PATH REL KEY TEXT ROW [FILE_ROW]: started on PATH, the file REL of the
# sandbox is chosen (by a click on File1's row FILE_ROW where PATH is its folder);
# Détruire and OUI send it to the Trash as a1, all spaces, and nothing else changes.
# The focus has gone from OUI to Dir1, whose row ROW shows it at once.
destroyed() {
  local path=$1 rel=$2 key=$3 text=$4 row=$5 click=${6:-} length beeps
  local before file=$root/$2
  length=$(stat -c %s "$file")
  before=$(snapshot | grep -vxF -f <(lines_of "$rel"))
  beeps=$(bells)
  start_on "$path"
  # Nothing may ring at the start: time for a wrong beep to come before counting.
  sleep 1
  check "$path: opens with no beep" test "$(bells)" = "$beeps"
  check "$path: at start nothing is destroyed" test -f "$file"
  [ -n "$click" ] && zk_choose "$click"
  press_destroy
  until_true 50 panel_open
  check "$path: Détruire opens the panel" panel_open
  zk_click $ZK_OUI
  until_true 150 test -f "$trash/info/a1.trashinfo"
  check_label "$key" "$text"
  check "$path: Dir1 shows the focus after OUI, with no repaint asked" focus_shown "$row"
  check "$path: the file has left its folder" test ! -e "$file"
  check "$path: a1 is in the Trash, $length bytes" test "$(stat -c %s "$trash/files/a1" 2>/dev/null)" = "$length"
  check "$path: a1 is all spaces" cmp -s "$trash/files/a1" <(head -c "$length" /dev/zero | tr '\0' ' ')
  check "$path: nothing else in the sandbox changed" test "$(snapshot)" = "$before"
  check "$path: no beep" test "$(bells)" = "$beeps"
  quit
  rm -rf "$trash/files/"* "$trash/info/"*
}

# refused PATH KEY TEXT: started on PATH, the window says why with one beep; nothing
# is chosen, so Détruire asks for a file; nothing in the sandbox changes.
refused() {
  local path=$1 key=$2 text=$3 before beeps
  before=$(snapshot)
  beeps=$(bells)
  start_on "$path"
  check_bells $((beeps + 1)) "$path: one beep at start"
  check_label "$key" "$text"
  press_destroy
  check_label choose "Vous devez choisir un fichier"
  check_bells $((beeps + 2)) "$path: Détruire beeps, nothing is chosen"
  check "$path: nothing in the sandbox changed" test "$(snapshot)" = "$before"
  check "$path: nothing in the Trash" test -z "$(ls -A "$trash/files")"
  quit
}

destroyed 'E:\work\dossier\lettre à Paul.doc' "work/dossier/lettre à Paul.doc" lettre \
  "lettre à Paul.doc a été détruit" 2
destroyed 'E:\work\dossier\RAPPORT.TXT' work/dossier/Rapport.txt rapport "Rapport.txt a été détruit" 2
destroyed "$long" "${deep#"$root"/}/loin.txt" loin "loin.txt a été détruit" 3
destroyed 'E:\work\dossier\lecture seule.txt' "work/dossier/lecture seule.txt" seule \
  "lecture seule.txt a été détruit" 2

refused 'E:\work\jumeaux\x.txt.' badname \
  "Le chemin donné au démarrage est inaccessible : nom impossible à transmettre au système"
refused 'E:\work\jumeaux\x.txt ' badname \
  "Le chemin donné au démarrage est inaccessible : nom impossible à transmettre au système"
refused 'E:\work\casse\note.txt' ambiguous \
  "Plusieurs fichiers portent ce nom, aux majuscules près : choisissez-le dans la liste"
refused 'E:\work\dossier\tube' special \
  "Le chemin donné au démarrage n'est ni un dossier ni un fichier ordinaire"
refused 'E:\work\dossier\lien.txt' link \
  "Le chemin donné au démarrage est un lien : choisissez le fichier lui-même"
refused 'E:\work\dossier\absent.txt' missing "Le chemin donné au démarrage est introuvable"

# A read-only file that cannot take the name a1 keeps its name, its bytes and its mode:
# its attributes, cleared for the run, are given back.
before=$(snapshot)
beeps=$(bells)
start_on 'E:\work\occupe\protege.txt'
press_destroy
until_true 50 panel_open
zk_click $ZK_OUI
check_label occupe "protege.txt n'a pas été détruit : le nom temporaire a1 est déjà pris dans le dossier"
check_bells $((beeps + 1)) "a file kept whole: one beep"
check "the read-only file is read-only again, and nothing in the sandbox changed" \
  test "$(snapshot)" = "$before"
quit

# A link to a folder opens the folder it leads to, where a click chooses and holds a file
# (its first row: garder.txt, before lien.txt and tube).
destroyed 'E:\work\raccourci' work/dossier/garder.txt garder "garder.txt a été détruit" 2 0

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed ($failures checks)"; fi
[ "$failures" -eq 0 ]
