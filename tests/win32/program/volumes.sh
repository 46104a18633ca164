#!/usr/bin/env bash
# volumes.sh ZERKANE_EXE DRAWINGS_EXE BELL_WATCH WORKDIR
# Zerkane.exe under Wine in Xvfb with openbox, on two volumes of the Linux host
# reached through Wine's drive Z: (the host's whole tree): a btrfs image on a loop
# device and a tmpfs, both mounted in the folder the program starts in. The program
# learns the host's file system from its mount table: on btrfs the label must say
# the file was emptied but its old content may stay on the disk, with a beep. On
# tmpfs Wine's Recycle Bin takes the file all the same (into the home Trash): the
# ordinary text, no beep. Driven by real pointer input; the label is compared with
# the expected drawing made from the exe's own background, the beeps counted, and
# the files found where Wine's Recycle Bin puts them. Needs root (loop device,
# mounts); skipped with the reason otherwise.
set -uo pipefail
. "$(dirname "$0")/scenario.sh"

skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "not root: loop devices cannot be attached nor volumes mounted"
[ -e /dev/loop-control ] || skip "no loop devices (/dev/loop-control)"
PATH=$PATH:/usr/sbin:/sbin
for tool in losetup mount umount findmnt mkfs.btrfs; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
grep -qw btrfs /proc/filesystems || modprobe btrfs 2>/dev/null || skip "this kernel has no btrfs"

exe=$(abs "$1") drawings=$(abs "$2") bell_watch=$(abs "$3")
mkdir -p "$4"
work=$(abs "$4")
prefix=$work/prefix

unmount_under() {
  local m
  findmnt -rn -o TARGET | awk -v w="$1/" 'index($0, w) == 1' | sort -r | while read -r m; do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
}
[ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
rm -rf "$work"
mkdir -p "$work/expected" "$work/shown"
# Short, so that Dir1 shows every row at once: z:\, tmp, the folder, its volumes.
root=$(mktemp -d /tmp/zk-volumes.XXXXXX)
cow=$root/disque ram=$root/memoire
mkdir -p "$cow" "$ram"
trash=$prefix/xdg-data/Trash

loop=""
bells_pid=
cleanup() {
  kill $bells_pid 2>/dev/null
  # The program's handles in the volumes go with the Wine server.
  stop_x "$prefix"
  unmount_under "$root"
  [ -n "$loop" ] && losetup -d "$loop"
  rmdir "$cow" "$ram" "$root" 2>/dev/null
}
trap cleanup EXIT

# 120 MiB: about the least mkfs.btrfs accepts; the image file stays sparse.
truncate -s 120M "$work/btrfs.img" || exit 1
out=$(mkfs.btrfs -q "$work/btrfs.img" 2>&1) || { echo "mkfs.btrfs: $out"; exit 1; }
loop=$(losetup --find --show "$work/btrfs.img" 2>&1) || { loop=""; skip "no free loop device: $loop"; }
out=$(mount "$loop" "$cow" 2>&1) || { echo "cannot mount the btrfs image: $out"; exit 1; }
out=$(mount -t tmpfs -o size=8m zerkane-test "$ram" 2>&1) || { echo "cannot mount a tmpfs: $out"; exit 1; }
check "disque is a btrfs volume" test "$(stat -f -c %T "$cow")" = btrfs
check "memoire is a tmpfs" test "$(stat -f -c %T "$ram")" = tmpfs

# Lines found nowhere else, so that a copy of the old content shows.
unique() {  # path tag
  local i
  for i in $(seq 2000); do printf 'zerkane %s %s ligne %05d\r\n' "$2" "$$" "$i"; done >"$1"
}
unique "$cow/compte.txt" btrfs
unique "$ram/secret.txt" tmpfs
length() { stat -c %s "$1"; }
size_cow=$(length "$cow/compte.txt") size_ram=$(length "$ram/secret.txt")
line_ram=$(sed -n 7p "$ram/secret.txt" | tr -d '\r')

printf '%s\t%s\n' \
  hidden "" \
  cow "compte.txt a été vidé, mais btrfs écrit ailleurs : l'ancien contenu peut rester sur le disque" \
  ram "secret.txt a été détruit" \
  forgood "secret.txt a été détruit et supprimé définitivement (aucune corbeille possible sur ce volume)" \
  > "$work/expected/list.txt"

start_x wm || exit 1
prepare_prefix "$prefix"
keys="hidden cow ram forgood"
make_drawings "$drawings" "$exe" $keys
check "the expected drawings are made" test -s "$work/expected/forgood.bmp"
for a in $keys; do
  for b in $keys; do
    [ "$a" \< "$b" ] || continue
    n=$(compare -metric AE "$work/expected/$a.png" "$work/expected/$b.png" null: 2>&1 || true)
    check "the drawings $a and $b differ" test "$n" != 0
  done
done

watch_bells "$bell_watch"

# Started in the folder, which Wine shows on Z: as no other drive holds it.
zk_launch "$root" "$prefix" "$exe" || exit 1
echo "Zerkane.exe runs as process $zk_pid, window $zk_win"

listing() { (cd "$1" && ls -A | sort | tr '\n' '|'); }
holds() {  # holds FOLDER NAME...: exactly these names
  local want
  want=$(printf '%s\n' "${@:2}" | sort | tr '\n' '|')
  test "$(listing "$1")" = "$want"
}
spaces() {  # spaces FILE LENGTH
  test "$(length "$1" 2>/dev/null)" = "$2" && cmp -s "$1" <(head -c "$2" /dev/zero | tr '\0' ' ')
}
points_at() {  # points_at INFO FOLDER NAME: the record's path is NAME in FOLDER
  local path
  path=$(sed -n 's/^Path=//p' "$1" 2>/dev/null)
  path=$(printf '%b' "${path//%/\\x}")
  test "$(basename "$path")" = "$3" -a "$(readlink -f "$(dirname "$path")")" = "$(readlink -f "$2")"
}
choose_and_confirm() {  # ROW
  zk_choose "$1" && zk_open_panel && zk_click $ZK_OUI
}

check_label hidden ""
# Folder rows: z:\, tmp, the folder, disque, memoire.
zk_double_click $(zk_dir_row 3)

# ---- btrfs: emptied, but the old blocks may survive ----
choose_and_confirm 0
check_label cow "compte.txt a été vidé, mais btrfs écrit ailleurs : l'ancien contenu peut rester sur le disque"
check_bells 1 "btrfs: one beep"
until_true 100 test -f "$trash/info/a1.trashinfo"
check "btrfs: compte.txt has left disque" test ! -e "$cow/compte.txt" -a ! -e "$cow/a1"
check "btrfs: a1 is in Wine's Recycle Bin, the home Trash" test -f "$trash/files/a1"
check "btrfs: a1 is as long as compte.txt was, all spaces" spaces "$trash/files/a1" "$size_cow"
check "btrfs: a1.trashinfo points at a1 in disque" points_at "$trash/info/a1.trashinfo" "$cow" a1

# ---- tmpfs: Wine's Recycle Bin copies a file of another volume into the home
# Trash, so the file is in a Recycle Bin and the ordinary text is true ----
zk_double_click $(zk_dir_row 2)
zk_double_click $(zk_dir_row 4)
choose_and_confirm 0
until_true 100 test -f "$trash/info/a2.trashinfo"
check_label ram "secret.txt a été détruit"
check_bells 1 "tmpfs: no beep"
check "tmpfs: memoire is empty" test -z "$(ls -A "$ram")"
check "tmpfs: a2 is in the home Trash, all spaces" spaces "$trash/files/a2" "$size_ram"
check "tmpfs: a2.trashinfo points at a2 in memoire" points_at "$trash/info/a2.trashinfo" "$ram" a2
check "the home Trash holds a1 and a2 alone" holds "$trash/files" a1 a2
check "nothing of secret.txt's old content in the Trash" \
  test -z "$(grep -rlF "$line_ram" "$trash" 2>/dev/null)"
check "the program is up" kill -0 "$zk_pid"

echo "$failures failed"
[ "$failures" -eq 0 ]
