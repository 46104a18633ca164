#!/usr/bin/env bash
# live.sh ZERKANE LOOK BELLS LIVE COVER SLOWFS FAILURES
#
# The program while it overwrites, run by with_x11.sh (Xvfb, openbox), as whoever
# runs the tests. Its file lies on a slow volume (SLOWFS, over FUSE: 8 MiB a second)
# so that a run lasts seconds, with the home and its Trash on that volume too.
# - Every thread of the program holds SIGTERM, SIGHUP and SIGINT blocked.
# - Each of the three sent in the middle of a run: the program lives on until the
#   run is over (the file all spaces, in the Trash, nothing left under aN), then
#   exits with 128 + the signal's number. Outside a run it ends at once.
# - Covered by another window and uncovered during a run, the window shows itself
#   whole again (no pixel of the cover, the bar as it is drawn in full); the window
#   manager's ping is answered within a second; a click on "A lire" and the window
#   manager's close do nothing, during the run or after it.
set -uo pipefail
zerkane=$1 look=$2 bells=$3 live=$4 cover=$5 slowfs=$6 failures=$7

. "$(dirname "$0")/scene.sh"

[ -n "$slowfs" ] || skip "no slow volume: the build found no libfuse3 (libfuse3-dev)"
[ -c /dev/fuse ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "no /dev/fuse to mount the slow volume"
command -v fusermount3 >/dev/null || skip "no fusermount3 (fuse3)"

backing=$root/backing
mnt=$root/slow
mkdir -p "$backing" "$mnt"
"$slowfs" "$backing" "$mnt" $((8 * 1048576)) >"$root/slowfs.log" 2>&1 &
slowfs_pid=$!
started+=("$slowfs_pid")
for _ in $(seq 100); do mountpoint -q "$mnt" && break; sleep 0.05; done
mountpoint -q "$mnt" || { cat "$root/slowfs.log" >&2; skip "the slow volume does not mount here"; }
before_removal() { fusermount3 -u "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null; }

home=$mnt/home
data=$home/.local/share
trash=$data/Trash
desk=$home/bureau
mkdir -p "$desk" "$data" "$root/run"
chmod 700 "$root/run"
user_env=(env HOME="$home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$root/run")
size=$((48 * 1048576))  # six seconds of the volume

watch_bells

# A file of SIZE random bytes in the folder, written to the backing folder at its
# full speed.
put_big() {  # name
  head -c "$size" /dev/urandom >"$backing/home/bureau/$1"
}

threads_hold() {  # when
  local task mask n=0
  for task in /proc/"$pid"/task/*; do
    mask=$(awk '/^SigBlk:/ { print $2 }' "$task/status" 2>/dev/null) || continue
    [ -n "$mask" ] || continue
    n=$((n + 1))
    # SIGHUP 1, SIGINT 2, SIGTERM 15: bits 0, 1 and 14.
    (( (16#$mask & 0x4003) == 0x4003 )) ||
      fail "$1: thread $(basename "$task") ($(cat "$task/comm")) has SigBlk $mask: not all of HUP, INT, TERM"
  done
  [ $n -gt 1 ] || fail "$1: only $n thread seen: the toolkit's threads are missing"
  ok "$1: all $n threads hold SIGTERM, SIGHUP and SIGINT"
}

# Starts the program on the file, its window found; Détruire, then OUI.
start_on() {  # name
  cd "$desk" || fail "no folder $desk"
  start "${user_env[@]}" "$zerkane" "$1"
  up "the start on $1"
  shows File1 --path "$desk" --select "$1" >/dev/null
}
destroy() {
  point 20 20
  point 337 327
  shows ImaDetruit2 --hide ImaDetruit1 >/dev/null
  click
  shows Frame1 --panel >/dev/null
  point 396 304  # OUI
  click
  # Under way: the file is under a1 and the bar is up.
  for _ in $(seq 200); do [ -e "$desk/a1" ] && break; sleep 0.02; done
  [ -e "$desk/a1" ] || fail "the run did not start"
}
running() { [ -e "$desk/a1" ] && kill -0 "$pid" 2>/dev/null; }
# The run is over and the program ended: the file all spaces, in the Trash alone.
destroyed() {  # what
  [ ! -e "$desk/a1" ] || fail "$1: a1 is left in the folder"
  holds "$desk"
  holds "$trash/files" a1
  spaces "$trash/files/a1" "$size"
}
fresh() {
  rm -rf "$trash" "$desk"/*
}

# ---- the signals ----

for sig in TERM HUP INT; do
  fresh
  put_big "zk-$sig.bin"
  start_on "zk-$sig.bin"
  threads_hold "at rest"
  destroy
  threads_hold "during a run"
  kill -s "$sig" "$pid"
  running || fail "SIG$sig: the run was over before the signal came: the volume is too fast"
  # It lives as long as the run does.
  while [ -e "$desk/a1" ]; do
    kill -0 "$pid" 2>/dev/null || fail "SIG$sig ended the program in the middle of the run"
    sleep 0.05
  done
  status=0
  timeout 10 tail --pid="$pid" -f /dev/null || fail "SIG$sig: the program still runs after the run"
  wait "$child" || status=$?
  want=$((128 + $(kill -l "$sig")))
  [ $status -eq $want ] || fail "SIG$sig: exit status $status after the run, not $want"
  destroyed "SIG$sig"
  ok "SIG$sig in the middle of a run: it ended after the run, the file destroyed"
done

fresh
put_big zk-rest.bin
start_on zk-rest.bin
threads_hold "at rest"
kill -s TERM "$pid"
timeout 2 tail --pid="$pid" -f /dev/null || fail "SIGTERM outside a run did not end the program at once"
status=0
wait "$child" || status=$?
[ $status -eq 143 ] || fail "SIGTERM outside a run: exit status $status, not 143"
[ -f "$desk/zk-rest.bin" ] || fail "the file went away without a run"
ok "SIGTERM outside a run ended the program at once"

# ---- the window during a run ----

fresh
put_big zk-window.bin
start_on zk-window.bin
eval "$(xdotool getwindowgeometry --shell "$win")"
destroy
# The bar is drawn whole as it shows, not only where its fill's end has passed.
ZK_LIVE_SAVE=$failures/bar-start.png "$live" bar "$X" "$Y" 1 ||
  fail "the window is not whole at the start of the run"
running || fail "the run was over before the bar was seen: the volume is too fast"
"$live" ping "$win" >/dev/null || fail "no answer to the window manager's ping during the run"
running || fail "the run was over before the ping was answered: the volume is too fast"
ok "the window manager's ping answered during the run"
"$cover" "$X" "$Y" "$WIDTH" "$HEIGHT" 300 || fail "cannot cover the window"
running || fail "the run was over before the window was uncovered: the volume is too fast"
ZK_LIVE_SAVE=$failures/bar.png "$live" bar "$X" "$Y" 1 ||
  fail "covered and uncovered during the run, the window did not repaint itself whole"
running || fail "the run was over before the repaint was seen: the volume is too fast"
ok "covered and uncovered during the run, the window repainted itself"
# "A lire", pointed at (which would light it) and clicked: no About window, during
# the run or after it. The ping after the click is answered once the program has
# seen the click.
others() {  # the program's shown windows besides the main one
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$w" = "$win" ] || echo "$w"
  done
}
point 20 20
point 90 47
click
# And the window manager's close: refused, the program stays.
"$live" close "$win" || fail "cannot ask the window to close"
"$live" ping "$win" >/dev/null || fail "no answer to the window manager's ping after a click"
running || fail "the run was over before the click was seen: the volume is too fast"
while [ -e "$desk/a1" ]; do
  kill -0 "$pid" 2>/dev/null || fail "the program ended during the run"
  [ -z "$(others)" ] || fail "a click during the run opened a window"
  sleep 0.05
done
done_text="zk-window.bin a été vidé ; le système ne dit pas si l'ancien contenu a quitté le disque"
"$look" "$X" "$Y" Label1 --caption "$done_text" --save "$failures" >/dev/null || {
  kill -0 "$pid" 2>/dev/null || fail "the program ended after the run: the close asked for during it was carried out"
  fail "Label1 does not read: $done_text"
}
up "the run"
[ -z "$(others)" ] || fail "a click during the run opened a window after it"
ok "a click and a close during the run did nothing"
destroyed "the window's run"
expect_bells 0 "the window's run"

echo "1 passed, 0 failed"
