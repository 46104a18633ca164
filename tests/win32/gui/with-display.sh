#!/usr/bin/env bash
# with-display.sh PREFIX PROGRAM [ARGS...]
# Runs a Windows test program under Wine on a private X server and passes its exit
# code through.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
. "$here/xsession.sh"

prefix=$1
shift
start_x wm || exit 1
prepare_prefix "$prefix"
"$root/scripts/wine-run" "$prefix" "$@"
rc=$?
stop_x "$prefix"
exit $rc
