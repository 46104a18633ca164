#!/usr/bin/env bash
# package_test.sh BUILD VERSION
#
# Builds zerkane_VERSION_amd64.deb from BUILD with CPack into a folder of its own,
# checks its control data and its files (lintian, appstreamcli, desktop-file-validate,
# man), installs it with dpkg, runs the installed program without a display, and
# removes the package, leaving the machine as it was.
set -uo pipefail
build=$1 version=$2

work=$(mktemp -d)
installed=0
cleanup() {
  [ $installed -eq 1 ] && dpkg -P zerkane >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
skip() { echo "SKIPPED: $*"; echo "0 passed, 0 failed, 1 skipped"; exit 0; }

for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup.sh installs it)"
done

# ---- build ----
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$work/out/zerkane_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $deb"; exit 1; }
echo "ok: cpack built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package, Version and Architecture" \
  "[ '$(field Package)/$(field Version)/$(field Architecture)' = 'zerkane/$version/amd64' ]"
depends=$(field Depends)
check "the Wayland platform is recommended" "grep -qw qt6-wayland <<<'$(field Recommends)'"
check "no homepage field (the project has no site of its own)" "[ -z '$(field Homepage)' ]"
for lib in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libxcb1; do
  check "the dependencies computed from the program name $lib" "grep -q '\\b$lib\\b' <<<'$depends'"
done

dpkg-deb -x "$deb" "$work/root"
r=$work/root/usr
check "the program" "[ -x '$r/bin/zerkane' ] && file '$r/bin/zerkane' | grep -q 'ELF 64-bit.*stripped' && ! file '$r/bin/zerkane' | grep -q 'not stripped'"
check "the menu entry is valid" "desktop-file-validate '$r/share/applications/zerkane.desktop'"
check "the menu entry starts the installed program on the files" \
  "grep -qx 'Exec=/usr/bin/zerkane %F' '$r/share/applications/zerkane.desktop'"
# Control-flow protection is left out: Debian 12's start files carry no CET note, so
# no program linked there can have it.
if command -v hardening-check >/dev/null; then
  check "the program is built with the distribution's hardening (hardening-check)" \
    "hardening-check --nocfprotection '$r/bin/zerkane' >'$work/hardening.log' 2>&1 || { cat '$work/hardening.log'; false; }"
else
  echo "SKIPPED: hardening-check is missing (devscripts)"
fi
menu=$r/share/kio/servicemenus/zerkane-detruire.desktop
check "Dolphin's action is a service menu on files" \
  "grep -qx 'Type=Service' '$menu' && grep -qx 'X-KDE-ServiceTypes=KonqPopupMenu/Plugin' '$menu' && grep -qx 'MimeType=all/allfiles;' '$menu' && grep -qx 'Name=Détruire avec Zerkane' '$menu'"
check "Dolphin's action starts the installed program on the files, local ones only" \
  "grep -qx 'Exec=/usr/bin/zerkane -- %F' '$menu' && grep -qx 'X-KDE-Protocols=file' '$menu'"
check "Nemo's action and the file-manager action (Caja, PCManFM-Qt)" \
  "grep -qx 'Exec=/usr/bin/zerkane -- %F' '$r/share/nemo/actions/zerkane.nemo_action' && grep -qx 'Exec=/usr/bin/zerkane -- %F' '$r/share/file-manager/actions/zerkane-detruire.desktop'"
for size in 16 32 48 64 128 256; do
  icon=$r/share/icons/hicolor/${size}x${size}/apps/zerkane.png
  check "a ${size}x${size} icon" "file '$icon' | grep -q 'PNG image data, $size x $size'"
done
check "the AppStream metainfo is valid" \
  "appstreamcli validate --no-net '$r/share/metainfo/io.github.zerkane.Zerkane.metainfo.xml' >'$work/as.log' 2>&1 || { cat '$work/as.log'; false; }"
manual=$(MANWIDTH=80 man -l "$r/share/man/man1/zerkane.1.gz" 2>/dev/null | tr -s ' ')
warnings=$(MANWIDTH=80 man --warnings -l "$r/share/man/man1/zerkane.1.gz" 2>&1 >/dev/null)
check "the manual page reads without warnings" '[ -z "$warnings" ] && grep -q "zerkane - rend un fichier" <<<"$manual" && grep -q -- "--version" <<<"$manual"'
check "the copyright file: MIT, Atelier Zerkane" \
  "grep -q '^Files: \\*' '$r/share/doc/zerkane/copyright' && grep -qx 'License: MIT' '$r/share/doc/zerkane/copyright' && grep -qx 'Copyright: 2026 Atelier Zerkane' '$r/share/doc/zerkane/copyright'"
check "the AppStream licence is MIT" "grep -q '<project_license>MIT</project_license>' '$r/share/metainfo/io.github.zerkane.Zerkane.metainfo.xml'"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1
lint=$?
grep -v 'running with root privileges' "$work/lintian.log"
check "lintian finds no error" "[ $lint -eq 0 ] && ! grep -q '^E:' '$work/lintian.log'"

# ---- install, run, remove ----
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing with dpkg needs root (CI runs as root)"
elif dpkg-query -W -f='${Status}' zerkane 2>/dev/null | grep -q 'installed'; then
  echo "SKIPPED: a zerkane package is already installed here; it is left alone"
else
  # dpkg waits for no one: another install on the machine holds its lock a while.
  dpkg_() {
    local i
    for i in $(seq 120); do
      "$@" >>"$work/dpkg.log" 2>&1 && return 0
      tail -5 "$work/dpkg.log" | grep -q 'lock' || return 1
      sleep 1
    done
    return 1
  }
  if dpkg_ dpkg -i "$deb"; then
    installed=1
    echo "ok: dpkg -i"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/zerkane --version 2>&1)
    check "the installed program tells its version without a display" '[ "$out" = "zerkane $version" ]'
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH=/usr/bin:/bin zerkane --help 2>&1)
    check "the installed program is on the system's PATH" 'grep -q "^Utilisation : zerkane" <<<"$out"'
    env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/zerkane >/dev/null 2>"$work/nodisplay.log"
    status=$?
    check "the installed program without a display: exit 3 and one French line" \
      "[ $status -eq 3 ] && [ \$(wc -l <'$work/nodisplay.log') -eq 1 ] && grep -q '^zerkane : aucun affichage' '$work/nodisplay.log'"
    check "dpkg lists the program as the package's" "dpkg -S /usr/bin/zerkane | grep -q '^zerkane:'"
    if dpkg_ dpkg -r zerkane && dpkg_ dpkg -P zerkane; then
      installed=0
      check "dpkg -r removes every file" \
        "[ ! -e /usr/bin/zerkane ] && [ ! -e /usr/share/applications/zerkane.desktop ] && [ ! -e /usr/share/icons/hicolor/256x256/apps/zerkane.png ]"
      check "the package is gone" "! dpkg-query -W -f='\${Status}' zerkane 2>/dev/null | grep -q installed"
    else
      cat "$work/dpkg.log"
      check "dpkg -r" false
    fi
  else
    cat "$work/dpkg.log"
    check "dpkg -i" false
  fi
fi

if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
