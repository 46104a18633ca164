#!/usr/bin/env bash
# live.sh ZERKANE_EXE REQUESTS_EXE COVER SLOWFS WORKDIR
# Zerkane.exe while it overwrites, under Wine in Xvfb with openbox, in a fresh prefix.
# Its file lies on a slow volume of the host (SLOWFS, over FUSE: 8 MiB a second),
# drive E:, so that the run lasts about ten seconds. During the run:
# - a logoff's WM_QUERYENDSESSION is refused, and answered within a second;
# - WM_CLOSE sent and WM_CLOSE posted leave the window and the run alone;
# - the window never counts as hung (IsHungAppWindow: no messages looked at for 5 s);
# - covered by another window and uncovered, it repaints itself.
# After it: the file all spaces, nothing under its name or a1 in the folder; the
# program up with its window; a logoff accepted; Quit ends it.
# What Wine cannot show: the system's own "(Ne répond pas)" ghost window and the
# logoff screen that names a program refusing to end.
set -uo pipefail
. "$(dirname "$0")/scenario.sh"
exe=$(abs "$1") requests=$(abs "$2") cover=$3 slowfs=$4
skip() { echo "SKIPPED: $*"; exit 77; }
[ -n "$slowfs" ] && [ -x "$slowfs" ] || skip "no slow volume: the build found no libfuse3 (libfuse3-dev)"
[ -c /dev/fuse ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "no /dev/fuse to mount the slow volume"
command -v fusermount3 >/dev/null || skip "no fusermount3 (fuse3)"
[ -z "${zk_user:-}" ] || skip "the slow volume is mounted for this user only, not for zk_user"
mkdir -p "$5"
work=$(abs "$5")
prefix=$work/prefix

[ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
[ -d "$work/slow" ] && { fusermount3 -u "$work/slow" 2>/dev/null || umount -l "$work/slow" 2>/dev/null; }
rm -rf "$work"
backing=$work/backing mnt=$work/slow
mkdir -p "$backing/work" "$mnt"
trash=$prefix/xdg-data/Trash
size=$((80 * 1048576))

start_x wm || exit 1
"$slowfs" "$backing" "$mnt" $((8 * 1048576)) >"$work/slowfs.log" 2>&1 &
slowfs_pid=$!
# The volume first: stop_x waits for every process the script started.
ended() {
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  fusermount3 -u "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null
  kill "$slowfs_pid" 2>/dev/null
  stop_x "$prefix"
}
trap ended EXIT
until_true 100 mountpoint -q "$mnt"
mountpoint -q "$mnt" || { cat "$work/slowfs.log" >&2; skip "the slow volume does not mount here"; }

name=zk-live.bin
head -c "$size" /dev/urandom >"$backing/work/$name"
zk_drive_e "$prefix" "$mnt"

ask() { zk_as_user "$zk_root/scripts/wine-run" "$prefix" "$requests" "$@" 2>/dev/null | tr -d '\r'; }
running() { test -e "$backing/work/a1" && kill -0 "$zk_pid" 2>/dev/null; }
window_there() { xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | grep -qx "$zk_win"; }

zk_launch "$work" "$prefix" "$exe" "E:\\work\\$name" || exit 1
echo "Zerkane.exe runs as process $zk_pid, window $zk_win"
zk_open_panel
zk_click $ZK_OUI
until_true 100 test -e "$backing/work/a1"
check "the run is under way (a1 in the folder)" running

ask hung 6500 >"$work/hung.txt" &
hung_pid=$!
# answered WORD [WITHIN_MS]: the last answer was WORD, within that many ms.
answered() {
  local ms=${answer//[^0-9]/}
  [ "${answer%% *}" = "$1" ] && [ "${ms:-0}" -lt "${2:-3000}" ]
}
answer=$(ask query-end)
check "a logoff during the run is refused within a second ($answer)" answered refused 1000
answer=$(ask send-close)
check "WM_CLOSE sent during the run is answered ($answer)" answered done
answer=$(ask post-close)
check "WM_CLOSE posted during the run ($answer)" answered posted
check "the run goes on" running
check "the window stays" window_there
zk_where
"$cover" "$zk_x" "$zk_y" 469 379 300
check "covered and uncovered during the run, the window repaints itself" \
  "$cover" --check "$zk_x" "$zk_y" 469 379 2
check "the repaint came while the run went on" running
wait "$hung_pid"
check "the window never counted as hung ($(cat "$work/hung.txt"))" test "$(cat "$work/hung.txt")" = "never hung"
check "the run was still going after six seconds" running

until_true 300 test ! -e "$backing/work/a1"
until_true 100 test -f "$trash/files/a1"
check "after the run the program is up" kill -0 "$zk_pid"
check "with its window" window_there
check "nothing is left in the folder" test -z "$(ls -A "$backing/work")"
check "a1 is in the Trash, $size bytes" test "$(stat -c %s "$trash/files/a1" 2>/dev/null)" = "$size"
check "a1 is all spaces" cmp -s "$trash/files/a1" <(head -c "$size" /dev/zero | tr '\0' ' ')
answer=$(ask query-end)
check "a logoff after the run is accepted ($answer)" answered accepted
quit_ends_it

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed ($failures checks)"; exit 1; fi
