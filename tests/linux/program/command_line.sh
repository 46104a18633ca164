#!/usr/bin/env bash
# command_line.sh BUILD ZERKANE LOOK BELLS FAILURES
#
# zerkane started on a path, run by with_x11.sh (Xvfb, openbox), as a terminal, the
# menu entry and the file managers' actions start it: installed into a home of its
# own as the run command installs it, then started with a folder, with files whose
# names have blanks, accents, non-UTF-8 bytes or a leading dash, and with paths it
# must refuse (missing, a pipe, a device, a link to a file elsewhere, a hidden file).
# Each time the lists, the selection and the status label are read from the screen
# against the backend's own drawing, and the beeps counted through the X bell. A
# file chosen from the command line is destroyed by real pointer clicks on Détruire
# and OUI, and only then. --help, --version and a wrong option run with no display.
set -uo pipefail
build=$1 zerkane=$2 look=$3 bells=$4 failures=$5

. "$(dirname "$0")/scene.sh"

# ---- without a display ----
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY)
out=$("${nodisplay[@]}" "$zerkane" --help 2>"$root/err") || fail "--help exited with $?"
grep -q '^Utilisation : zerkane \[OPTION\] \[--\] \[CHEMIN\]$' <<<"$out" && [ ! -s "$root/err" ] ||
  fail "--help printed [$out] [$(cat "$root/err")]"
ok "--help prints its text on standard output with no display, exit 0"
out=$("${nodisplay[@]}" "$zerkane" --version 2>"$root/err") || fail "--version exited with $?"
grep -Eqx 'zerkane [0-9]+\.[0-9]+\.[0-9]+' <<<"$out" && [ ! -s "$root/err" ] || fail "--version printed [$out]"
ok "--version prints the version with no display, exit 0"
for bad in "-x" "--detruire" "un deux -x"; do
  status=0
  # shellcheck disable=SC2086
  out=$("${nodisplay[@]}" "$zerkane" $bad 2>"$root/err") || status=$?
  [ $status -eq 2 ] || fail "zerkane $bad exited with $status, not 2"
  [ -z "$out" ] && [ "$(wc -l <"$root/err")" -eq 1 ] && grep -q '^zerkane: ' "$root/err" ||
    fail "zerkane $bad: [$out] [$(cat "$root/err")]"
done
ok "a wrong option: one line on standard error, exit 2"
for display in none :99999; do
  status=0
  if [ $display = none ]; then
    out=$("${nodisplay[@]}" "$zerkane" 2>"$root/err") || status=$?
  else
    out=$(env -u WAYLAND_DISPLAY DISPLAY=$display "$zerkane" "$root" 2>"$root/err") || status=$?
  fi
  [ $status -eq 3 ] || fail "with display $display: exit $status, not 3 [$(cat "$root/err")]"
  [ -z "$out" ] && [ "$(wc -l <"$root/err")" -eq 1 ] &&
    grep -q '^zerkane : aucun affichage graphique ne répond' "$root/err" ||
    fail "with display $display: [$out] [$(cat "$root/err")]"
done
ok "no display, or DISPLAY pointing nowhere: one French line on standard error, exit 3"

# ---- the home, installed as the run command installs ----
home=$root/home
data=$home/.local/share
trash=$data/Trash
desk=$home/bureau one=$desk/premier two=$desk/second outside=$root/ailleurs
mkdir -p "$one" "$two" "$outside" "$root/run"
chmod 700 "$root/run"
HOME=$home cmake --install "$build" --prefix "$home/.local" >/dev/null || fail "cmake --install"
latin1=$(printf 'caf\xe9.txt')
for f in "$desk/notes.txt" "$one/rapport.doc" "$one/relevé.pdf" "$one/$latin1" "$one/.cache" \
         "$two/lettre à Paul.odt" "$two/-brouillon.txt" "$two/budget.ods" "$outside/cible.txt"; do
  head -c 777 /dev/urandom >"$f"
done
hostile=$one/"l'été \"x\" \$(touch pris) ;&.txt"
head -c 100 /dev/urandom >"$hostile"
mkfifo "$desk/tube"
ln -s "$outside/cible.txt" "$desk/lien"
# PATH without ~/.local/bin: the installed entries must not need it.
user_env=(env HOME="$home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$root/run")

watch_bells

stop() {
  kill "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  for _ in $(seq 40); do xdotool search --name '^Form1$' >/dev/null 2>&1 || break; sleep 0.05; done
}
# What the window shows after its start: the lists' folder, the file chosen (or
# none), the label's text (or hidden) and the beeps.
opens() {  # folder selected label bells what
  shows Dir1 --path "$1"
  if [ -n "$2" ]; then shows File1 --path "$1" --select "$2"; else shows File1 --path "$1"; fi
  label_reads "$3"
  expect_bells "$4" "$5"
  ok "$5"
}

# A file by its absolute path from another folder: chosen, then destroyed by the
# pointer, through Détruire and OUI.
cd "$desk" || fail "no $desk"
start "${user_env[@]}" "$home/.local/bin/zerkane" "$two/lettre à Paul.odt"
opens "$two" "lettre à Paul.odt" "" 0 "a file with blanks and accents opens chosen in its folder"
[ -e "$two/lettre à Paul.odt" ] && [ ! -e "$trash/files" ] || fail "something was destroyed at the start"
point 20 20
point 337 327
click
shows Frame1 --panel
point 396 304
click
label_reads "lettre à Paul.odt a été détruit"
expect_bells 0 "the destruction"
[ ! -e "$two/lettre à Paul.odt" ] || fail "the file is still in its folder"
[ "$(ls -A "$trash/files")" = a1 ] || fail "the Trash holds [$(ls -A "$trash/files")]"
[ "$(stat -c %s "$trash/files/a1")" -eq 777 ] && [ -z "$(tr -d ' ' <"$trash/files/a1" | head -c 1)" ] ||
  fail "a1 in the Trash is not 777 spaces"
grep -qx "Path=$(printf '%s' "$two" | sed 's/ /%20/g')/a1" "$trash/info/a1.trashinfo" ||
  fail "a1.trashinfo: $(cat "$trash/info/a1.trashinfo")"
ok "Détruire then OUI: the file is a1 of spaces in the Trash"
stop

cd "$two" || fail "no $two"
start "${user_env[@]}" "$home/.local/bin/zerkane" -- -brouillon.txt
opens "$two" "-brouillon.txt" "" 0 "a name with a leading dash after --"
stop

start "${user_env[@]}" "$home/.local/bin/zerkane" "$one/$latin1"
opens "$one" "$latin1" "" 0 "a name that is not UTF-8"
stop

start "${user_env[@]}" "$home/.local/bin/zerkane" "$one"
opens "$one" "" "" 0 "a folder opens in all lists, nothing chosen"
point 20 20
point 337 327
click
label_reads "Vous devez choisir un fichier"
expect_bells 1 "Détruire with nothing chosen"
stop

# Several files: none is taken; one window says why.
several="Zerkane détruit un seul fichier à la fois : choisissez-en un"
cd "$desk" || fail "no $desk"
start "${user_env[@]}" "$home/.local/bin/zerkane" "$one/rapport.doc" "$two/budget.ods"
opens "$desk" "" "$several" 1 "two files on the command line: the current folder, none chosen, a beep and why"
stop

refusals=(
  "$desk/absent.txt|Le chemin donné au démarrage est introuvable|a missing path"
  "$desk/tube|Le chemin donné au démarrage n'est ni un dossier ni un fichier ordinaire|a pipe"
  "/dev/null|Le chemin donné au démarrage n'est ni un dossier ni un fichier ordinaire|a device"
  "$desk/lien|Le chemin donné au démarrage est un lien : choisissez le fichier lui-même|a link to a file elsewhere"
)
for r in "${refusals[@]}"; do
  IFS='|' read -r path text what <<<"$r"
  start "${user_env[@]}" "$home/.local/bin/zerkane" "$path"
  opens "$desk" "" "$text" 1 "$what: the current folder, a beep and why"
  stop
done
start "${user_env[@]}" "$home/.local/bin/zerkane" "$one/.cache"
opens "$one" "" "Ce fichier est caché : il n'est pas dans la liste" 1 "a hidden file: its folder, a beep and why"
stop
[ -e "$outside/cible.txt" ] && [ -p "$desk/tube" ] && [ -e "$one/.cache" ] || fail "a refused path was touched"

# ---- as the desktop and the file managers start it ----
cd "$home" || fail "no home"
start "${user_env[@]}" PATH=/usr/bin:/bin gio launch "$data/applications/zerkane.desktop" "$two/budget.ods"
opens "$two" "budget.ods" "" 0 "the menu entry with a file (gio launch), without ~/.local/bin on PATH"
stop

# Each started program of this home, counted once its window shows.
instances() { pgrep -c -f "^$home/.local/bin/zerkane( |\$)" || true; }

start "${user_env[@]}" PATH=/usr/bin:/bin gio launch "$data/applications/zerkane.desktop" \
  "$one/rapport.doc" "$two/budget.ods"
opens "$home" "" "$several" 1 "the menu entry with two files (gio launch): one window, none chosen"
[ "$(instances)" -eq 1 ] || fail "gio launch started $(instances) programs for two files"
stop

# The file managers' actions, their Exec lines expanded as each file manager does.
action_argv="$(dirname "$0")/action_argv.py"
actions=(
  "kio|$data/kio/servicemenus/zerkane-detruire.desktop|Desktop Action detruire|Dolphin's action"
  "shell|$data/nemo/actions/zerkane.nemo_action|Nemo Action|Nemo's action"
  "shell|$data/file-manager/actions/zerkane-detruire.desktop|X-Action-Profile un-fichier-local|the file-manager action (Caja, PCManFM-Qt)"
)
for a in "${actions[@]}"; do
  IFS='|' read -r style file group what <<<"$a"
  for chosen in "$one/relevé.pdf" "$hostile" "$one/$latin1"; do
    mapfile -d '' -t cmd < <(/usr/bin/python3 "$action_argv" "$style" "$file" "$group" "$chosen") ||
      fail "$what: cannot read $file"
    start "${user_env[@]}" "${cmd[@]}"
    opens "$one" "${chosen##*/}" "" 0 "$what on [${chosen##*/}]: the file chosen"
    stop
  done
  mapfile -d '' -t cmd < <(/usr/bin/python3 "$action_argv" "$style" "$file" "$group" "$one/relevé.pdf" "$hostile")
  start "${user_env[@]}" "${cmd[@]}"
  opens "$PWD" "" "$several" 1 "$what on two files: none chosen, and why"
  [ "$(instances)" -eq 1 ] || fail "$what started $(instances) programs for two files"
  stop
done
[ ! -e "$one/pris" ] && [ ! -e "$home/pris" ] || fail "a name was run as a command"

# Nautilus runs a script in the folder it shows, with the chosen names as arguments.
cd "$one" || fail "no $one"
start "${user_env[@]}" NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$one/rapport.doc"$'\n' \
  "$data/nautilus/scripts/Détruire avec Zerkane" rapport.doc
opens "$one" "rapport.doc" "" 0 "the Nautilus script 'Détruire avec Zerkane' on a file"
stop
start "${user_env[@]}" "$data/nautilus/scripts/Détruire avec Zerkane" rapport.doc "${hostile##*/}"
opens "$one" "" "$several" 1 "the Nautilus script on two files: none chosen, and why"
stop

[ "$(ls -A "$trash/files")" = a1 ] || fail "the Trash holds [$(ls -A "$trash/files")]"
echo "$passed passed, 0 failed"
