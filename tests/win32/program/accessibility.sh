#!/usr/bin/env bash
# accessibility.sh ZERKANE_EXE READER_EXE WORKDIR
# Zerkane.exe read by a screen reader's own process under Wine (zk_reader.exe, through
# the system's accessibility interface): the painted commands, the status text and the
# lists by their French names and roles; the action on Détruire opens the panel, whose
# question and buttons are then read; nothing is destroyed without OUI.
set -uo pipefail
. "$(dirname "$0")/scenario.sh"
exe=$(abs "$1") reader=$(abs "$2")
fresh_work "$3"
mkdir -p "$root/work/dossier"
printf 'garde' >"$root/work/dossier/notes.txt"

start_x wm || exit 1
trap 'stop_x "$prefix"' EXIT
zk_drive_e "$prefix" "$root"
zk_launch "$root/work" "$prefix" "$exe" 'E:\work\dossier\notes.txt' || { check "Zerkane starts" false; exit 1; }

# MSAA roles: 10 client, 23 status bar, 41 static text, 43 push button. Wine's own
# objects give every windowed control the client role.
read_out() { zk_as_user "$zk_root/scripts/wine-run" "$prefix" "$reader" "$@" 2>/dev/null | tr -d '\r'; }
has() { grep -qxF "$1" <<<"$tree"; }
show_tree() { echo "$tree" | sed "s/^/  read: /"; }
tree=$(read_out)
echo "$tree" | sed 's/^/  read: /'
for line in "1 43 Détruire" "1 43 A lire" "1 43 Quitter" "1 41 Zerkane" "1 10 Dossiers" "1 10 Fichiers"; do
  check "read: $line" has "$line"
done
check "read: a status text (role 23)" grep -q '^1 23' <<<"$tree"
check "the panel's question is not read while the panel is closed" \
  test "$(grep -c 'Etes-vous toujours' <<<"$tree")" = 0

check "the reader acts on Détruire" read_out --do "Détruire"
panel_read() {
  tree=$(read_out)
  has "2 41 Etes-vous toujours d'accord pour détruire ce fichier définitivement ?"
}
until_true 50 panel_read
check "then the panel is read: its question" panel_read
check "under its caption" has "1 20 ATTENTION !"
check "and its buttons" has "1 10 OUI"
check "and NON" has "1 10 NON"
check "nothing is destroyed before OUI" test "$(cat "$root/work/dossier/notes.txt")" = garde

[ "$failures" -eq 0 ] || import -silent -window root "$work/screen.png" 2>/dev/null
if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed ($failures checks)"; fi
[ "$failures" -eq 0 ]
