# Sourced: what the scripted Windows checks share.
#   abs PATH                     an absolute path for a relative one
#   check "what" CONDITION...    prints ok/FAILED and counts failures in $failures
#   until_true TENTHS CONDITION... waits for a state (not for a time), then tries once more

abs() { (cd "$(dirname "$1")" && printf "%s/%s" "$(pwd)" "$(basename "$1")"); }

failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

until_true() {
  local n=$1
  shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  "$@"
}
