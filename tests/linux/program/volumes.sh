#!/usr/bin/env bash
# volumes.sh ZERKANE LOOK BELLS FAILURES
#
# The zerkane program, run by with_x11.sh (Xvfb, openbox), on two volumes a user's
# folders may lie on, each mounted inside the user's home: a btrfs image on a loop
# device and a tmpfs. On btrfs the file system writes the spaces beside the old
# blocks: the label must say the file was emptied but its old content may stay on
# the disk, with a beep, and the emptied file goes to that volume's own Trash. A
# tmpfs takes no Trash: the emptied file is removed for good, the label says so,
# and no emptied file is left anywhere. On an overlay, a file of the lower layer is
# refused untouched and one of the upper layer only is destroyed. Driven by real pointer input; the label is
# read from the screen against the backend's own drawing of the expected text, the
# bells are counted. Needs root (loop device, mounts); skipped with the reason
# otherwise. The program runs as an ordinary user.
set -uo pipefail
zerkane=$1 look=$2 bells=$3 failures=$4

. "$(dirname "$0")/scene.sh"
[ "$(id -u)" -eq 0 ] || skip "not root: loop devices cannot be attached nor volumes mounted"
[ -e /dev/loop-control ] || skip "no loop devices (/dev/loop-control)"
PATH=$PATH:/usr/sbin:/sbin
for tool in losetup mount umount mkfs.btrfs setpriv; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
grep -qw btrfs /proc/filesystems || modprobe btrfs 2>/dev/null ||
  skip "this kernel has no btrfs"

mounts=()   # mount points, innermost last
loop=""     # the loop device attached
before_removal() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"
  done
  [ -n "$loop" ] && losetup -d "$loop"
}

# ---- the user, the home and the volumes ----

user=65534
as_user=(setpriv --reuid=$user --regid=$user --clear-groups --)
needs_for "the ordinary user $user" "${as_user[@]}"
home=$root/home
data=$home/.local/share
trash=$data/Trash
desk=$home/bureau          # the folder the program is started in
cow=$desk/disque           # the btrfs volume
ram=$desk/memoire          # the tmpfs
mkdir -p "$data" "$cow" "$ram" "$root/run"

# 120 MiB: about the least mkfs.btrfs accepts; the image file stays sparse.
truncate -s 120M "$root/btrfs.img" || fail "cannot make the image file"
out=$(mkfs.btrfs -q "$root/btrfs.img" 2>&1) || fail "mkfs.btrfs: $out"
loop=$(losetup --find --show "$root/btrfs.img" 2>&1) || { loop=""; skip "no free loop device: $loop"; }
out=$(mount "$loop" "$cow" 2>&1) || fail "cannot mount the btrfs image: $out"
mounts+=("$cow")
# noswap (Linux 6.4 on): with swap on, a tmpfs page may have left a copy in swap, and
# the label would say so instead.
out=$(mount -t tmpfs -o size=8m,mode=755,noswap zerkane-test "$ram" 2>&1) ||
  out=$(mount -t tmpfs -o size=8m,mode=755 zerkane-test "$ram" 2>&1) || fail "cannot mount a tmpfs: $out"
mounts+=("$ram")
[ "$(stat -f -c %T "$cow")" = btrfs ] || fail "$cow is $(stat -f -c %T "$cow"), not btrfs"
[ "$(stat -f -c %T "$ram")" = tmpfs ] || fail "$ram is $(stat -f -c %T "$ram"), not tmpfs"

# Lines found nowhere else, so that a copy of the old content would show.
unique() {  # path tag
  local i
  for i in $(seq 2000); do printf 'zerkane %s %s ligne %05d\n' "$2" "$$" "$i"; done >"$1"
}
unique "$cow/compte.txt" btrfs
unique "$ram/secret.txt" tmpfs
length_cow=$(stat -c %s "$cow/compte.txt")
cp "$ram/secret.txt" "$root/secret.kept"
chown -R $user:$user "$home" "$root/run"
chmod 700 "$root/run"
"${as_user[@]}" test -w "$cow" -a -w "$ram" || fail "the ordinary user cannot write into the volumes"

user_env=(env HOME="$home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$root/run")

watch_bells
open_folder() {  # from to row
  point_row Dir1 --path "$1" --row "$3"
  xdotool click --repeat 2 --delay 60 1
  shows Dir1 --path "$2"
  shows File1 --path "$2"
}
# The file clicked in File1, Détruire, OUI; the label then reads TEXT.
destroy() {  # folder name text bells
  point_row File1 --path "$1" --row "$2"
  click
  shows File1 --path "$1" --select "$2"
  point 20 20
  point 337 327
  shows ImaDetruit2 --hide ImaDetruit1
  click
  shows Frame1 --panel
  point 396 304  # OUI
  click
  label_reads "$3"
  shows File1 --path "$1"
  expect_bells "$4" "destroying $2"
  up "destroying $2"
}

cd "$desk" || fail "no folder $desk"
start "${as_user[@]}" "${user_env[@]}" "$zerkane"
shows Dir1 --path "$desk"
label_reads
expect_bells 0 "the start"

# ---- btrfs: emptied, but the old blocks may survive ----

open_folder "$desk" "$cow" disque
destroy "$cow" compte.txt \
  "compte.txt a été vidé, mais btrfs écrit ailleurs : l'ancien contenu peut rester sur le disque" 1
ok "btrfs: Label1 says the old content may stay on the disk, with one beep"
holds "$cow" .Trash-$user
bin=$cow/.Trash-$user
[ "$(stat -c '%u %a' "$bin")" = "$user 700" ] || fail "$bin: owner and mode $(stat -c '%u %a' "$bin")"
holds "$bin/files" a1
holds "$bin/info" a1.trashinfo
spaces "$bin/files/a1" "$length_cow"
# In a volume's own Trash the path is told from the volume's top.
grep -qx 'Path=a1' "$bin/info/a1.trashinfo" || fail "a1.trashinfo: $(cat "$bin/info/a1.trashinfo")"
[ ! -e "$trash" ] || [ -z "$(ls -A "$trash/files" 2>/dev/null)" ] || fail "the home Trash holds $(ls -A "$trash/files")"
ok "btrfs: the file is a1 of spaces in the volume's Trash, the home Trash is untouched"

# ---- tmpfs: no Trash, deleted for good ----

open_folder "$cow" "$desk" bureau
open_folder "$desk" "$ram" memoire
destroy "$ram" secret.txt \
  "secret.txt a été détruit et supprimé définitivement (aucune corbeille possible sur ce volume)" 0
ok "tmpfs: Label1 says the file was deleted for good, no beep"
holds "$ram"
[ -z "$(find "$root" "$cow" "$ram" -name a2 2>/dev/null)" ] || fail "an a2 is left: $(find "$root" -name a2)"
[ ! -e "$trash" ] || [ -z "$(ls -A "$trash/files" 2>/dev/null)" ] || fail "the home Trash holds $(ls -A "$trash/files")"
holds "$bin/files" a1
# Nothing of the old content was copied anywhere the user can reach.
copies=$(grep -rlF "$(sed -n 7p "$root/secret.kept")" "$home" 2>/dev/null)
[ -z "$copies" ] || fail "the old content of secret.txt is in $copies"
ok "tmpfs: no a2 in the folder, in either Trash or anywhere in the home"

# ---- overlay: a file of the lower layer is refused untouched, an upper one goes ----

if grep -qw overlay /proc/filesystems; then
  lay=$desk/couches
  mkdir -p "$root/bas/docs" "$root/haut" "$lay"
  out=$(mount -t tmpfs -o size=8m,mode=755 zerkane-haut "$root/haut" 2>&1) || fail "cannot mount a tmpfs: $out"
  mounts+=("$root/haut")
  mkdir "$root/haut/up" "$root/haut/work"
  unique "$root/bas/docs/ancien.txt" lower
  chown -R $user:$user "$root/bas" "$root/haut/up"
  kept=$(sha256sum <"$root/bas/docs/ancien.txt")
  out=$(mount -t overlay zerkane-couches \
    -o "lowerdir=$root/bas,upperdir=$root/haut/up,workdir=$root/haut/work" "$lay" 2>&1) ||
    fail "cannot mount the overlay: $out"
  mounts+=("$lay")
  unique "$lay/docs/nouveau.txt" upper
  chown $user:$user "$lay/docs/nouveau.txt"
  [ -f "$root/haut/up/docs/nouveau.txt" ] || fail "nouveau.txt is not in the upper layer"

  open_folder "$ram" "$desk" bureau
  open_folder "$desk" "$lay" couches
  open_folder "$lay" "$lay/docs" docs
  # As destroy does, but the file stays, chosen.
  point_row File1 --path "$lay/docs" --row ancien.txt
  click
  point 20 20
  point 337 327
  shows ImaDetruit2 --hide ImaDetruit1
  click
  shows Frame1 --panel
  point 396 304  # OUI
  click
  label_reads "ancien.txt n'a pas été détruit : il est dans une couche en lecture seule : on n'en viderait qu'une copie"
  shows File1 --path "$lay/docs" --select ancien.txt
  expect_bells 1 "refusing ancien.txt"
  up "refusing ancien.txt"
  [ "$(sha256sum <"$root/bas/docs/ancien.txt")" = "$kept" ] || fail "the lower layer's ancien.txt changed"
  [ ! -e "$root/haut/up/docs/ancien.txt" ] || fail "ancien.txt was copied up into the upper layer"
  [ "$(sha256sum <"$lay/docs/ancien.txt")" = "$kept" ] || fail "ancien.txt reads otherwise through the overlay"
  ok "overlay: a lower layer's file is refused with the reason, untouched, nothing copied up"

  # As destroy does, from the list with ancien.txt still chosen.
  point_row File1 --path "$lay/docs" --select ancien.txt --row nouveau.txt
  click
  shows File1 --path "$lay/docs" --select nouveau.txt
  point 20 20
  point 337 327
  shows ImaDetruit2 --hide ImaDetruit1
  click
  shows Frame1 --panel
  point 396 304  # OUI
  click
  # No Trash on the overlay here; the upper layer's tmpfs overwrites in place.
  label_reads "nouveau.txt a été détruit et supprimé définitivement (aucune corbeille possible sur ce volume)"
  expect_bells 0 "destroying nouveau.txt"
  up "destroying nouveau.txt"
  holds "$lay/docs" ancien.txt
  copies=$(grep -rlF "zerkane upper $$ " "$root/haut" "$home" 2>/dev/null)
  [ -z "$copies" ] || fail "the old content of nouveau.txt is in $copies"
  ok "overlay: a file of the upper layer only is destroyed, judged by that layer's volume"
else
  echo "SKIPPED: overlay: this kernel has no overlay file system"
fi

up "the last file"
echo "1 passed, 0 failed"
