#!/usr/bin/env bash
# accessibility.sh ZERKANE LOOK BELLS FAILURES
#
# zerkane as a screen reader meets it, run by with_x11.sh (Xvfb, openbox) inside a
# session bus of its own: the program's accessibility tree read through AT-SPI
# (pyatspi), every control a person uses named in French with its role; Détruire
# activated through its action as a screen reader does it, which says why with
# nothing chosen (the status bar's new text announced) and opens the panel with a
# file chosen, the file untouched until OUI; A lire opens the About window, whose
# link and texts read.
set -uo pipefail
zerkane=$1 look=$2 bells=$3 failures=$4

. "$(dirname "$0")/scene.sh"

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "pyatspi is missing (python3-pyatspi)"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || skip "no session bus (run under dbus-run-session)"
atspi=(/usr/bin/python3 "$(dirname "$0")/atspi.py")

home=$root/home docs=$root/home/docs
mkdir -p "$docs" "$root/run"
chmod 700 "$root/run"
head -c 500 /dev/urandom >"$docs/lettre.odt"
cp "$docs/lettre.odt" "$root/kept"
user_env=(env HOME="$home" XDG_RUNTIME_DIR="$root/run" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
stop() {
  kill "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
}
has() {  # tree line...
  local line
  for line in "$@"; do grep -Fqx -- "$line" "$root/tree" || fail "the tree has no [$line]: $(cat "$root/tree")"; done
}

watch_bells
cd "$docs" || fail "no folder"
start "${user_env[@]}" "$zerkane"
"${atspi[@]}" tree >"$root/tree" || fail "cannot read the accessibility tree"
has "frame|Zerkane|showing" "push button|Détruire|showing" "push button|A lire|showing" \
    "push button|Quitter|showing" "list|Dossiers|showing" "list|Fichiers|showing" \
    "status bar||hidden" "panel|ATTENTION !|hidden" "push button|OUI|hidden" "push button|NON|hidden" \
    "label|Etes-vous toujours d'accord pour détruire ce fichier définitivement ?|hidden"
[ "$(grep -c '^label|Zerkane|' "$root/tree")" -eq 1 ] || fail "the title reads more than once"
ok "the tree: the commands, lists, status bar, panel, buttons and question, named in French"

"${atspi[@]}" press-hear Détruire "Vous devez choisir un fichier" || fail "no announcement"
label_reads "Vous devez choisir un fichier"
expect_bells 1 "Détruire with nothing chosen"
ok "Détruire through its action with nothing chosen: the beep, and the status bar's text announced"
stop

start "${user_env[@]}" "$zerkane" "$docs/lettre.odt"
shows File1 --path "$docs" --select lettre.odt
"${atspi[@]}" press Détruire || fail "cannot press Détruire"
shows Frame1 --panel
"${atspi[@]}" tree >"$root/tree" || fail "cannot read the accessibility tree"
has "panel|ATTENTION !|showing" "push button|OUI|showing" "push button|NON|showing" \
    "label|Etes-vous toujours d'accord pour détruire ce fichier définitivement ?|showing"
cmp -s "$docs/lettre.odt" "$root/kept" || fail "the file changed before OUI"
ok "Détruire through its action with a file chosen: the panel and its question, the file untouched"
"${atspi[@]}" press NON || fail "cannot press NON"
shows Frame1
cmp -s "$docs/lettre.odt" "$root/kept" || fail "the file changed after NON"
ok "NON through its action closes the panel; nothing destroyed"

"${atspi[@]}" press "A lire" || fail "cannot press A lire"
for _ in $(seq 100); do
  "${atspi[@]}" tree >"$root/tree" 2>/dev/null
  grep -q '^frame|A propos de Zerkane|showing$' "$root/tree" && break
  sleep 0.1
done
has "frame|A propos de Zerkane|showing" "link|zerkane.example|showing" \
    "label|Ce logiciel est libre de droit|showing" "label|Que fait \"Zerkane\" ?|showing"
ok "A lire through its action: the About window, its link and its texts"
echo "$passed passed, 0 failed"
