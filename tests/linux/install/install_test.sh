#!/usr/bin/env bash
# Installs the build as the run command does, into a fresh home's ~/.local, and
# checks what a desktop and the file managers need: the entries name the installed
# program by its absolute path, since ~/.local/bin is on PATH only after the next
# login. Then once more into a system-like prefix, which gets no per-user script.
set -euo pipefail
build=$1 root=$2
rm -rf "$root"
home=$root/home with_blank="$root/autre prefixe"
mkdir -p "$home"
HOME=$home cmake --install "$build" --prefix "$home/.local" >/dev/null
HOME=$home cmake --install "$build" --prefix "$with_blank" >/dev/null

fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

prefix=$home/.local
entry=$prefix/share/applications/zerkane.desktop
menu=$prefix/share/kio/servicemenus/zerkane-detruire.desktop
script="$prefix/share/nautilus/scripts/Détruire avec Zerkane"
nemo=$prefix/share/nemo/actions/zerkane.nemo_action
fm=$prefix/share/file-manager/actions/zerkane-detruire.desktop
check "the program is installed and runnable" "[ -x '$prefix/bin/zerkane' ]"
check "the menu entry is valid" "desktop-file-validate '$entry'"
# %F: a launcher hands every chosen file to one program, which says it takes one.
check "the menu entry starts the installed program on the files" "grep -qx 'Exec=$prefix/bin/zerkane %F' '$entry'"
check "the menu entry names the installed icon" "grep -qx 'Icon=zerkane' '$entry'"
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/zerkane.png
  check "a ${size}x${size} PNG icon" "file '$icon' | grep -q 'PNG image data, $size x $size'"
done
check "Dolphin's action starts the installed program on the files" "grep -qx 'Exec=$prefix/bin/zerkane -- %F' '$menu'"
check "Dolphin offers the action for local files only" "grep -qx 'X-KDE-Protocols=file' '$menu'"
check "Dolphin offers the action for one file only" "grep -qx 'X-KDE-RequiredNumberOfUrls=1' '$menu'"
check "Nemo's action starts the installed program" "grep -qx 'Exec=$prefix/bin/zerkane -- %F' '$nemo'"
check "Nemo offers it for one file, no folder, local only" \
  "grep -qx 'Selection=s' '$nemo' && grep -qx 'Extensions=nodirs;' '$nemo' && grep -qx 'UriScheme=file' '$nemo'"
check "the file-manager action (Caja, PCManFM-Qt) starts the installed program" \
  "grep -qx 'Exec=$prefix/bin/zerkane -- %F' '$fm'"
check "the file-manager action is offered for one local file" \
  "grep -qx 'SelectionCount==1' '$fm' && grep -qx 'Schemes=file;' '$fm' && grep -qx 'MimeTypes=all/allfiles;' '$fm' && grep -qx 'Type=Action' '$fm'"
check "Dolphin may run the action of a home (executable)" "[ -x '$menu' ]"
check "the Nautilus script is executable" "[ -x '$script' ]"
check "the Nautilus script starts the installed program" "grep -qx \"exec '$prefix/bin/zerkane' -- \\\"\\\$@\\\"\" '$script'"
check "the Nautilus script is a valid shell script" "sh -n '$script'"
check "the AppStream metainfo is valid" "appstreamcli validate --no-net '$prefix/share/metainfo/io.github.zerkane.Zerkane.metainfo.xml' >/dev/null"

entry="$with_blank/share/applications/zerkane.desktop"
check "outside a home: no Nautilus script" "[ ! -e '$with_blank/share/nautilus' ]"
check "a prefix with a blank: the entry stays valid" "desktop-file-validate '$entry'"
check "a prefix with a blank: the program's path is quoted" \
  "grep -qx 'Exec=\"$with_blank/bin/zerkane\" %F' '$entry'"
check "a prefix with a blank: the actions are installed there too" \
  "[ -f '$with_blank/share/nemo/actions/zerkane.nemo_action' ] && [ -f '$with_blank/share/file-manager/actions/zerkane-detruire.desktop' ]"
# The run command's uninstall, on what an install put in the home: the list it keeps
# names every file the install wrote, and the list itself, as scripts/run.sh writes it.
run_sh=$(cd "$(dirname "$0")/../../.." && pwd)/scripts/run.sh
list=$prefix/share/zerkane/installed-files
mkdir -p "$(dirname "$list")"
files=$(find "$prefix" \( -type f -o -type l \) | sort)
{ echo "$files"; echo "$list"; } >"$list"
listed=$(grep -c "^$prefix/" "$list")
# What the uninstall must leave: the user's own file beside the installed ones, and a
# listed path outside the prefix (the list is a file the user may edit).
echo "[Desktop Entry]" >"$prefix/share/applications/mine.desktop"
echo "kept" >"$root/outside.txt"
echo "$root/outside.txt" >>"$list"
out=$(ZERKANE_PREFIX=$prefix bash "$run_sh" --uninstall 2>&1)
check "the uninstall says it removed the $listed files listed ($out)" "[ \"\$out\" = 'run: removed $listed files of zerkane from $prefix' ]"
left=$(find "$prefix" \( -type f -o -type l \) ! -name mine.desktop ! -name mimeinfo.cache | tr '\n' ' ')
check "nothing the install wrote is left (${left:-none})" "[ -z '$left' ]"
check "the user's own file in the same folder stays" "[ -f '$prefix/share/applications/mine.desktop' ]"
check "a listed path outside the prefix stays" "[ \"\$(cat '$root/outside.txt')\" = kept ]"
out=$(ZERKANE_PREFIX=$prefix bash "$run_sh" --uninstall 2>&1)
check "a second uninstall finds nothing ($out)" "[ \"\$out\" = 'run: nothing installed by scripts/run.sh in $prefix' ]"
exit $fail
