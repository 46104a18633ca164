#!/usr/bin/env bash
# program.sh ZERKANE_EXE DRAWINGS_EXE BELL_WATCH WORKDIR
# The whole program as a user meets it: Zerkane.exe under Wine in Xvfb with openbox,
# in a fresh Wine prefix, driven by real pointer and keyboard input. Six files in
# two folders, one of them read-only; one file that vanishes after it was chosen; one
# that the Recycle Bin, its folders closed, leaves behind.
# After every step: the process is up with its one window and no other, the status
# label shows exactly the expected drawing, the beeps are counted, and the Trash and
# the folders hold exactly what they should.
set -uo pipefail
. "$(dirname "$0")/scenario.sh"
exe=$(abs "$1") drawings=$(abs "$2") bell_watch=$(abs "$3")
# A clean prefix every run: nothing left from an earlier one, in the Trash or elsewhere.
fresh_work "$4"
d1=$root/work/dossier1 d2=$root/work/dossier2
mkdir -p "$d1" "$d2" "$work/expected" "$work/shown" "$work/kept"
trash=$prefix/xdg-data/Trash

# The user's files. Binary content with every byte value, text, a read-only file.
# Every byte value in each run of 256 (131 is odd), none of them in a simple order.
make_bytes() { perl -e 'print pack("C*", map { ($_ * 131 + ($_ >> 8)) & 255 } 0 .. $ARGV[0] - 1)' "$2" > "$1"; }
make_bytes "$d1/budget 2024.xls" 5000
printf 'Cher Paul,\nvoici le code: 1234.\n' > "$d1/lettre à Paul.doc"
printf 'à garder' > "$d1/garder.txt"
make_bytes "$d2/photo.jpg" 70000
printf 'ne pas modifier' > "$d2/lecture seule.txt"
chmod a-w "$d2/lecture seule.txt"
printf 'bientôt disparu' > "$d2/perdu.txt"
printf 'à garder aussi' > "$d2/reste.txt"
printf 'la suite' > "$d2/suite.txt"
printf 'pour une corbeille fermée' > "$d2/zz.txt"
length() { stat -c %s "$1"; }
declare -A size
for f in "$d1"/* "$d2"/*; do size[$(basename "$f")]=$(length "$f"); done
cp -p "$d1/garder.txt" "$d2/reste.txt" "$work/kept/"

# What Label1 must show at each step, drawn from the exe's own background. The texts
# are written here as the user reads them, not taken from the program.
printf '%s\t%s\n' \
  hidden "" \
  choose "Vous devez choisir un fichier" \
  budget "budget 2024.xls a été détruit" \
  lettre "lettre à Paul.doc a été détruit" \
  photo "photo.jpg a été détruit" \
  seule "lecture seule.txt a été détruit" \
  perdu "perdu.txt n'a pas été détruit : fichier introuvable" \
  suite "suite.txt a été détruit" \
  zz "zz.txt a été vidé mais la corbeille ne l'a pas pris ; il reste sous le nom a7" \
  > "$work/expected/list.txt"

start_x wm || exit 1
trap 'kill $bells_pid 2>/dev/null; stop_x "$prefix"' EXIT

zk_drive_e "$prefix" "$root"

keys="hidden choose budget lettre photo seule perdu suite zz"
make_drawings "$drawings" "$exe" $keys
check "the expected drawings are made" test -s "$work/expected/suite.bmp"
# Each drawing tells its text from the others, so a match says which text is shown.
alike=0
for a in $keys; do
  for b in $keys; do
    [ "$a" \< "$b" ] || continue
    n=$(compare -metric AE "$work/expected/$a.png" "$work/expected/$b.png" null: 2>&1 || true)
    [ "$n" = 0 ] && alike=$((alike + 1))
  done
done
check "the expected drawings differ from one another" test "$alike" = 0

watch_bells "$bell_watch"

start_zerkane "$prefix" "$exe" "$root" || exit 1
echo "Zerkane.exe runs as process $zk_pid, window $zk_win"

# The process is up with its main window and no other window: no run-time error
# message, no crash dialog.
up() {
  kill -0 "$zk_pid" 2>/dev/null || return 1
  local w others=0 main=0
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    if [ "$w" = "$zk_win" ]; then main=1
    elif [ "$(xdotool getwindowname "$w")" != Openbox ]; then
      echo "  another window: $(xdotool getwindowname "$w")"
      others=$((others + 1))
    fi
  done
  [ "$main" = 1 ] && [ "$others" = 0 ]
}
# in_trash N NAME FOLDER: aN is in the Trash, as long as NAME was and all spaces, and
# its record points at aN in FOLDER.
in_trash() {
  local n=$1 name=$2 folder=$3 f=$trash/files/a$1 info=$trash/info/a$1.trashinfo
  until_true 100 test -f "$info"
  check "a$n is in the Trash" test -f "$f"
  check "a$n is as long as $name was (${size[$name]})" test "$(length "$f" 2>/dev/null)" = "${size[$name]}"
  check "a$n is all spaces" cmp -s "$f" <(head -c "${size[$name]}" /dev/zero | tr '\0' ' ')
  local path
  path=$(sed -n 's/^Path=//p' "$info" 2>/dev/null)
  path=$(printf '%b' "${path//%/\\x}")
  check "a$n.trashinfo points at a$n in $(basename "$folder") ($path)" \
    test "$(basename "$path")" = "a$n" -a "$(readlink -f "$(dirname "$path")")" = "$(readlink -f "$folder")"
}
listing() { (cd "$1" && ls -A | sort | tr '\n' '|'); }
holds() {  # holds FOLDER NAME...: exactly these names
  local want
  want=$(printf '%s\n' "${@:2}" | sort | tr '\n' '|')
  test "$(listing "$1")" = "$want"
}
# choose_and_confirm ROW: file ROW chosen, Destroy reached and clicked, OUI clicked.
choose_and_confirm() {
  zk_choose "$1" && zk_open_panel && zk_click $ZK_OUI
}

check "at start the program is up" up
check_label hidden ""
# The drive list names the drive it starts on: its text's light cyan in the field.
ink=$(import -silent -window root -crop "177x21+$((zk_x + 40))+$((zk_y + 80))" -depth 8 txt:- 2>/dev/null |
  grep -ci '#C0FFFF')
check "Drive1 shows a drive ($ink pixels of its text)" test "$ink" -gt 0

# Destroy with nothing chosen: a beep and the request to choose a file.
zk_reach destroy
xdotool click 1
check_label choose "Vous devez choisir un fichier"
check_bells 1 "Destroy with no file beeps once"
check "the program is up" up

# The first folder, by a double-click in the folder list: e:\, work, dossier1. The
# message goes.
zk_double_click $(zk_dir_row 2)
check_label hidden ""
check "the program is up after opening dossier1" up

# First file: budget 2024.xls (row 0), all by the pointer.
choose_and_confirm 0
check_label budget "budget 2024.xls a été détruit"
in_trash 1 "budget 2024.xls" "$d1"
check "no beep for a destroyed file" test "$(bells)" = 1
check "the program is up after the first file" up

# Reaching Destroy takes the result off.
zk_reach destroy
check_label hidden ""

# Second file by the keyboard: garder.txt clicked (row 0), Down to lettre à Paul.doc;
# Destroy by the pointer, then Tab to OUI and Enter.
zk_choose 0
xdotool key Down
zk_wait_shows $(zk_file_row_point 1) $ZK_CHOSEN "Down did not choose the next file"
zk_open_panel
# The key goes to the control with the focus when Wine takes it: the focus must have
# moved (the panel's buttons show it) before Enter comes.
buttons=$(zk_region 340 290 100 50)
xdotool key Tab
zk_wait_changes "$buttons" 340 290 100 50 "Tab did not move the focus in the panel"
xdotool key Return
check_label lettre "lettre à Paul.doc a été détruit"
in_trash 2 "lettre à Paul.doc" "$d1"
check "dossier1 holds garder.txt alone" holds "$d1" garder.txt
check "the program is up after the second file" up

# The second folder: "work" opened by a double-click, then Down to dossier1, Down to
# dossier2 and Enter. The result goes.
row3="45 163 150 14"  # Dir1's row 3: empty in dossier1, dossier2 in work
empty_row3=$(zk_region $row3)
zk_double_click $(zk_dir_row 1)
zk_wait_changes "$empty_row3" $row3 "the double click did not open work"
zk_wait_shows $(zk_dir_row_point 1) $ZK_CHOSEN "work is not the current folder"
xdotool key Down
zk_wait_shows $(zk_dir_row_point 2) $ZK_CHOSEN "Down did not reach dossier1"
xdotool key Down
zk_wait_shows $(zk_dir_row_point 3) $ZK_CHOSEN "Down did not reach dossier2"
xdotool key Return
check_label hidden ""
check "the program is up after opening dossier2" up

# Third file: photo.jpg, after lecture seule.txt and perdu.txt.
choose_and_confirm 2
check_label photo "photo.jpg a été détruit"
in_trash 3 photo.jpg "$d2"
check "the program is up after the third file" up

# A read-only file is destroyed all the same.
choose_and_confirm 0
check_label seule "lecture seule.txt a été détruit"
in_trash 4 "lecture seule.txt" "$d2"
# Wine lets root write a read-only file, so the write alone proves little here: the
# attribute the program clears shows in the mode Wine gives the file.
mode=$(stat -c %a "$trash/files/a4" 2>/dev/null || echo 0)
check "a4 is no longer read-only (mode $mode)" test $((8#$mode & 8#200)) -ne 0
check "no beep for the read-only file" test "$(bells)" = 1
check "the program is up after the read-only file" up

# A file that vanishes once chosen: perdu.txt (now row 0) clicked, then deleted from
# outside; Destroy and OUI. The run counts (a5 is used up) but finds no file.
zk_choose 0
rm "$d2/perdu.txt"
zk_open_panel
zk_click $ZK_OUI
check_label perdu "perdu.txt n'a pas été détruit : fichier introuvable"
check_bells 2 "the vanished file beeps once"
check "the program is up after the vanished file" up
check "the Trash holds a1 to a4 and nothing else" holds "$trash/files" a1 a2 a3 a4
check "their records and no other" \
  holds "$trash/info" a1.trashinfo a2.trashinfo a3.trashinfo a4.trashinfo
check "dossier2 holds reste.txt, suite.txt and zz.txt" holds "$d2" reste.txt suite.txt zz.txt

# The next file takes a6: the counter moved at the vanished file.
choose_and_confirm 1
check_label suite "suite.txt a été détruit"
in_trash 6 suite.txt "$d2"
check "no a5 anywhere" test ! -e "$trash/files/a5" -a ! -e "$d2/a5" -a ! -e "$d1/a5"
check "the program is up after the last file" up
check_bells 2 "no beep for the last file"

# What is left: the files not chosen, unchanged; the Trash holds the five destroyed files.
check "the Trash holds a1 to a4 and a6" holds "$trash/files" a1 a2 a3 a4 a6
check "and their records" \
  holds "$trash/info" a1.trashinfo a2.trashinfo a3.trashinfo a4.trashinfo a6.trashinfo
check "dossier1 holds garder.txt alone" holds "$d1" garder.txt
check "dossier2 holds reste.txt and zz.txt" holds "$d2" reste.txt zz.txt
check "work holds the two folders alone" holds "$root/work" dossier1 dossier2
check "garder.txt is unchanged" cmp -s "$d1/garder.txt" "$work/kept/garder.txt"
check "reste.txt is unchanged" cmp -s "$d2/reste.txt" "$work/kept/reste.txt"

# The Recycle Bin's folders closed to writing (immutable, which root obeys too): Wine's
# shell answers success and leaves the file. The label says where it is.
if chattr +i "$trash/files" "$trash/info" 2>/dev/null; then
  choose_and_confirm 1
  # Closed until the run has ended: its words are on the screen.
  check_label zz "zz.txt a été vidé mais la corbeille ne l'a pas pris ; il reste sous le nom a7"
  chattr -i "$trash/files" "$trash/info"
  check_bells 3 "the file the Recycle Bin left beeps once"
  check "dossier2 holds reste.txt and a7" holds "$d2" reste.txt a7
  check "a7 is all spaces" cmp -s "$d2/a7" <(head -c "${size[zz.txt]}" /dev/zero | tr '\0' ' ')
  check "the Trash took nothing" holds "$trash/files" a1 a2 a3 a4 a6
  check "the program is up after the closed Recycle Bin" up
else
  echo "SKIP: this file system cannot make the Trash's folders immutable (chattr +i)"
fi

quit_ends_it

echo "$failures failed"
[ "$failures" -eq 0 ]
