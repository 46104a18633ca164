#!/usr/bin/env bash
# program.sh ZERKANE LOOK BELLS DESKTOP_ENTRY FAILURES
#
# The zerkane program as a user meets it, run by with_x11.sh (Xvfb, openbox): a home
# of its own with its own Trash, started from a terminal in a folder of that home,
# driven by real pointer and keyboard input only. Four files of two folders are
# destroyed in a row, a read-only one among them; a file removed behind the
# program's back after it was chosen is refused with a beep and the reason, and one
# more file shows which number that refused run used. After each step: the process
# is up, the status label reads as expected on the screen, the bells rung are
# counted, and the Trash and the folders hold what they should. Then the program is
# started the way the desktop starts it: from its menu entry, in the user's home.
#
# The status label is read from the screen: LOOK draws the window in the state a
# step should leave it in, with the backend's own code, and compares the label's
# rectangle pixel for pixel with what the X server shows. As root the program runs
# as an ordinary user, for whom a read-only file really is read-only.
set -uo pipefail
zerkane=$1 look=$2 bells=$3 desktop_entry=$4 failures=$5

. "$(dirname "$0")/scene.sh"

# ---- the user, the home and the folders ----

if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
else
  as_user=()
fi

home=$root/home
data=$home/.local/share
trash=$data/Trash
desk=$home/bureau  # the folder the program is started in
one=$desk/premier
two=$desk/second
kept=$root/kept         # what each file held, outside the user's reach
mkdir -p "$data/applications" "$home/.local/bin" "$one" "$two" "$kept" "$root/run"
chmod 700 "$root/run"

# A file of random bytes, of which a copy stays in $kept.
put() {  # path length [mode]
  head -c "$2" /dev/urandom >"$1"
  chmod "${3:-644}" "$1"
  cp "$1" "$kept/$(basename "$1")"
}
put "$desk/notes.txt" 300
put "$one/rapport.doc" 29
put "$one/relevé.pdf" $((1048576 + 3))  # one block and a bit
put "$one/garder.txt" 1200
put "$two/photo.jpg" 4096
put "$two/lecture seule.txt" 77 444
put "$two/fantome.txt" 50
put "$two/suivant.txt" 10
put "$two/budget.ods" 2000
put "$home/lettre.odt" 800

# Installed for the user as the run command does: the program and its menu entry.
cp "$zerkane" "$home/.local/bin/zerkane"
cp "$desktop_entry" "$data/applications/zerkane.desktop"
if [ ${#as_user[@]} -gt 0 ]; then
  chown -R 65534:65534 "$home" "$root/run"
  "${as_user[@]}" test -x "$home/.local/bin/zerkane" ||
    fail "the ordinary user cannot reach $home (a temporary folder inside a private one?)"
fi

[ ${#as_user[@]} -eq 0 ] || needs_for "the ordinary user 65534" "${as_user[@]}"
user_env=(env HOME="$home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$root/run"
          PATH="$home/.local/bin:$PATH")

watch_bells

# Quit, from the bare surface onto the lit command; the process ends by itself.
quit() {
  point 20 20
  point 428 47
  shows Imquit2 --hide Imquit1 >/dev/null
  click
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "still running after Quit"
  if [ "$child" = "$pid" ]; then
    local status=0
    wait "$pid" || status=$?
    [ $status -eq 0 ] || fail "exit status $status after Quit"
  fi
}

# ---- checks of files ----

intact() {  # path
  cmp -s "$1" "$kept/$(basename "$1")" || fail "$1 was changed"
}
# The Trash holds exactly these entries, each an emptied file with its record.
trash_holds() {  # "aN folder length"...
  local names=() entry n folder length info path
  for entry in "$@"; do names+=("${entry%% *}"); done
  holds "$trash/files" "${names[@]}"
  holds "$trash/info" "${names[@]/%/.trashinfo}"
  for entry in "$@"; do
    read -r n folder length <<<"$entry"
    spaces "$trash/files/$n" "$length"
    info=$(cat "$trash/info/$n.trashinfo")
    [ "$(sed -n 1p <<<"$info")" = "[Trash Info]" ] || fail "$n.trashinfo: $info"
    path=$(sed -n 's/^Path=//p' <<<"$info")
    [ "$(printf '%b' "${path//%/\\x}")" = "$folder/$n" ] ||
      fail "$n.trashinfo does not point to $folder/$n: $info"
    grep -Eq '^DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$' <<<"$info" ||
      fail "$n.trashinfo has no deletion date: $info"
  done
}
# `gio trash --list`, as the file manager sees the Trash: exactly these entries.
gio_lists() {  # "aN folder"...
  local want="" entry n folder got
  for entry in "$@"; do
    read -r n folder <<<"$entry"
    want+="trash:///$n	$folder/$n"$'\n'
  done
  got=$(cd "$home" && "${as_user[@]}" "${user_env[@]}" dbus-run-session -- gio trash --list 2>&1 |
        grep '^trash:///' | LC_ALL=C sort)
  [ "$got" = "$(printf '%s' "$want" | LC_ALL=C sort)" ] || fail "gio trash --list shows [$got]"
}

# ---- the steps ----

# Destroy, "OUI", and what the user sees then. File1 is left without a selection: the
# file it held has gone.
destroy_selected() {  # folder name what-the-label-reads bells
  point 20 20
  point 337 327
  shows ImaDetruit2 --hide ImaDetruit1 >/dev/null
  label_reads
  click
  shows Frame1 --panel >/dev/null
  point 396 304  # OUI
  click
  label_reads "$3"
  shows File1 --path "$1" >/dev/null
  expect_bells "$4" "destroying $2"
  up "destroying $2"
}

cd "$desk" || fail "no folder $desk"
start "${as_user[@]}" "${user_env[@]}" zerkane
up "the start"
label_reads
shows Dir1 --path "$desk" >/dev/null
shows File1 --path "$desk" >/dev/null
expect_bells 0 "the start"

# The first folder: opened with a double-click in the folder list.
point_row Dir1 --path "$desk" --row premier
xdotool click --repeat 2 --delay 60 1
shows Dir1 --path "$one" >/dev/null
shows File1 --path "$one" >/dev/null
label_reads
up "opening $one"

# Each case: the folder, the file, how it is chosen, its length; it becomes a<row>.
cases=(
  "premier|rapport.doc|click|29"
  "premier|relevé.pdf|key Down from garder.txt|$((1048576 + 3))"
  "second|photo.jpg|click|4096"
  "second|lecture seule.txt|click|77"
)
in_trash=()
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r sub name how length <<<"$c"
  folder=$desk/$sub
  n=$((n + 1))
  if [ "$sub" = second ] && [ "$n" -eq 3 ]; then
    # The second folder: up to the parent with a double-click, then the keyboard.
    point_row Dir1 --path "$one" --row bureau
    xdotool click --repeat 2 --delay 60 1
    shows Dir1 --path "$desk" >/dev/null
    point_row Dir1 --path "$desk" --row second
    click
    xdotool key Return
    shows Dir1 --path "$two" >/dev/null
    shows File1 --path "$two" >/dev/null
    label_reads
    up "opening $two"
  fi
  case $how in
    click)
      point_row File1 --path "$folder" --row "$name"
      click
      ;;
    "key Down from "*)
      point_row File1 --path "$folder" --row "${how#key Down from }"
      click
      shows File1 --path "$folder" --select "${how#key Down from }" >/dev/null
      xdotool key Down
      ;;
  esac
  shows File1 --path "$folder" --select "$name" >/dev/null
  label_reads
  destroy_selected "$folder" "$name" "$name a été détruit" 0
  [ ! -e "$folder/$name" ] || fail "$folder/$name is still there"
  [ ! -e "$folder/a$n" ] || fail "$folder/a$n stayed in the folder"
  in_trash+=("a$n $folder $length")
  trash_holds "${in_trash[@]}"
done
# Made writable to be overwritten: the owner's write bit, nothing else.
[ "$(stat -c %a "$trash/files/a4")" = 644 ] || fail "a4 has mode $(stat -c %a "$trash/files/a4")"

# A file that goes away after it was chosen: refused with a beep and the reason. The
# run had started, so its number is spent.
point_row File1 --path "$two" --row fantome.txt
click
shows File1 --path "$two" --select fantome.txt >/dev/null
label_reads
rm "$two/fantome.txt"
destroy_selected "$two" fantome.txt "fantome.txt n'a pas été détruit : fichier introuvable" 1
trash_holds "${in_trash[@]}"
gio_lists "a1 $one" "a2 $one" "a3 $two" "a4 $two"
holds "$desk" notes.txt premier second
holds "$one" garder.txt
holds "$two" budget.ods suivant.txt
for f in "$desk/notes.txt" "$one/garder.txt" "$two/budget.ods" "$two/suivant.txt"; do intact "$f"; done

# The next file is a6: the refused run used a5, and nothing bears that name.
point_row File1 --path "$two" --row suivant.txt
click
shows File1 --path "$two" --select suivant.txt >/dev/null
label_reads
destroy_selected "$two" suivant.txt "suivant.txt a été détruit" 0
in_trash+=("a6 $two 10")
trash_holds "${in_trash[@]}"
holds "$two" budget.ods

quit

# As the desktop starts it: its menu entry, launched from the user's home. The lists
# show the home, and the status label nothing.
cd "$home" || fail "no home"
start "${as_user[@]}" "${user_env[@]}" gio launch "$data/applications/zerkane.desktop"
launched=0
wait "$child" || launched=$?
[ $launched -eq 0 ] || fail "gio launch exited with $launched"
up "the start from the menu entry"
label_reads
shows Dir1 --path "$home" >/dev/null
shows File1 --path "$home" >/dev/null
quit
trash_holds "${in_trash[@]}"

echo "1 passed, 0 failed"
