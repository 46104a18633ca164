#!/usr/bin/env bash
# zip_test.sh BUILD VERSION: the Windows zip holds Zerkane.exe, the program built, and
# the French read-me, which says how to add it to "Envoyer vers".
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
check "exactly Zerkane.exe and LISEZMOI.txt" "[ \"\$(cd '$work/x' && ls -A | sort | tr '\n' ' ')\" = 'LISEZMOI.txt Zerkane.exe ' ]"
check "Zerkane.exe is the program built" "cmp -s '$work/x/Zerkane.exe' '$build/bin/Zerkane.exe'"
check "the read-me tells how to add it to Envoyer vers" "grep -q 'shell:sendto' '$work/x/LISEZMOI.txt' && grep -q 'Envoyer vers' '$work/x/LISEZMOI.txt'"
check "the read-me has Windows line ends" "[ \"\$(grep -c \$'\\r\$' '$work/x/LISEZMOI.txt')\" = \"\$(wc -l <'$work/x/LISEZMOI.txt')\" ]"
if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
