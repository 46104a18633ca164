#!/usr/bin/env bash
# zip_test.sh BUILD VERSION: the Windows zip holds Zerkane.exe, the program built, the
# French read-me, which says how to add it to "Envoyer vers", and the licence.
set -uo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
zip=$work/out/Zerkane-$version-win32.zip
[ -f "$zip" ] || { echo "FAIL: no $zip"; exit 1; }
mkdir "$work/x" && (cd "$work/x" && cmake -E tar xf "$zip") || { echo "FAIL: cannot unpack"; exit 1; }
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
check "exactly Zerkane.exe, LISEZMOI.txt and LICENCE.txt" "[ \"\$(cd '$work/x' && ls -A | sort | tr '\n' ' ')\" = 'LICENCE.txt LISEZMOI.txt Zerkane.exe ' ]"
check "the licence: MIT, Atelier Zerkane, Windows line ends" "grep -q '^MIT License' '$work/x/LICENCE.txt' && grep -q 'Copyright (c) 2026 Atelier Zerkane' '$work/x/LICENCE.txt' && [ \"\$(grep -c \$'\\r\$' '$work/x/LICENCE.txt')\" = \"\$(wc -l <'$work/x/LICENCE.txt')\" ]"
check "Zerkane.exe is the program built" "cmp -s '$work/x/Zerkane.exe' '$build/bin/Zerkane.exe'"
check "the read-me tells how to add it to Envoyer vers" "grep -q 'shell:sendto' '$work/x/LISEZMOI.txt' && grep -q 'Envoyer vers' '$work/x/LISEZMOI.txt'"
check "the read-me has Windows line ends" "[ \"\$(grep -c \$'\\r\$' '$work/x/LISEZMOI.txt')\" = \"\$(wc -l <'$work/x/LISEZMOI.txt')\" ]"
if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
