# Sourced by the program's window tests, with `look` (the drawing program), `bells`
# (the bell watcher) and `failures` (where a failing screen is kept) set. Gives them
# a private folder `root`, the end of every process they start, the X bells counted,
# the window found and driven by real pointer input, and the checks of files.
# A script that needs more done before `root` goes (volumes to unmount) defines
# before_removal.

root=$(mktemp -d)
chmod 755 "$root"
started=()  # pids of the processes this run started
passed=0
before_removal() { :; }
scene_end() {
  local p
  for p in "${started[@]}"; do kill "$p" 2>/dev/null; done
  # A process still in a folder of root could hold a volume mounted there.
  for p in "${started[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
  done
  before_removal
  rm -rf "$root"
}
trap scene_end EXIT

fail() {
  echo "FAIL: $*" >&2
  mkdir -p "$failures" && import -silent -window root "$failures/screen.png" 2>/dev/null &&
    echo "screen: $failures/screen.png" >&2
  [ -s "$root/log" ] && { echo "program's output:" >&2; cat "$root/log" >&2; }
  exit 1
}
ok() { echo "ok: $*"; passed=$((passed + 1)); }
skip() { echo "SKIPPED: $*"; exit 77; }

# needs_for WHO [WORDS...]: what of the machine outside the sandbox the program and
# these scripts use, checked for the user WORDS run a command as (none: this user):
# the null and random devices and the display. Skips, saying what is missing.
needs_for() {
  local who=$1
  shift
  "$@" test -c /dev/null -a -w /dev/null ||
    skip "$who cannot write to /dev/null ($(ls -l /dev/null 2>&1))"
  "$@" test -c /dev/urandom -a -r /dev/urandom ||
    skip "$who cannot read /dev/urandom ($(ls -l /dev/urandom 2>&1))"
  "$@" xprop -root >/dev/null 2>&1 || skip "$who cannot reach the display $DISPLAY"
}
needs_for "this user ($(id -un))"

# ---- the bells ----

watch_bells() {
  "$bells" watch >"$root/bells" &
  started+=($!)
  for _ in $(seq 100); do grep -q ready "$root/bells" && break; sleep 0.05; done
  grep -q ready "$root/bells" || fail "cannot watch the bells"
  marks=0
}
# The bells rung since the last call: a marked bell closes the count, and the server
# lists every bell rung before it first.
expect_bells() {  # count after-what
  "$bells" mark || fail "cannot ring the marker bell"
  marks=$((marks + 1))
  for _ in $(seq 200); do
    [ "$(grep -c mark "$root/bells")" -ge $marks ] && break
    sleep 0.05
  done
  local n
  n=$(awk -v m=$marks '$0 == "mark" { n++; next } n == m - 1 && $0 == "bell" { c++ } END { print c + 0 }' \
        "$root/bells")
  [ "$n" -eq "$1" ] || fail "$2: $n bells instead of $1"
}

# ---- the window ----

pid=""    # the program's process
child=""  # what the script started for it: the program itself, or its launcher
win=""
X=0 Y=0
start() {  # the command that starts the program, run in the current folder
  "$@" >"$root/log" 2>&1 &
  child=$!
  started+=("$child")
  win=$(timeout 10 xdotool search --sync --name '^Form1$' | head -1) || fail "no window for: $*"
  pid=$(xprop -id "$win" _NET_WM_PID | awk '{ print $3 }')
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || fail "no process behind the window"
  started+=("$pid")
  eval "$(xdotool getwindowgeometry --shell "$win")"
}
up() {  # after what
  kill -0 "$pid" 2>/dev/null || fail "the program ended after $1"
  xwininfo -id "$win" 2>/dev/null | grep -q 'Map State: IsViewable' || fail "the window is gone after $1"
}

# The window's CONTROL shows as it should.
shows() {  # control [options of LOOK]
  "$look" "$X" "$Y" "$@" --save "$failures" >/dev/null || fail "$1 does not show as it should ($*)"
}
label_reads() {  # text; nothing or an empty text: the label hidden
  if [ $# -eq 0 ] || [ -z "$1" ]; then shows Label1; else shows Label1 --caption "$1"; fi
}
point() { xdotool mousemove $((X + $1)) $((Y + $2)); }
# To the middle of a row of a list that shows as it should.
point_row() {  # control options-of-LOOK... (with --row)
  local at
  at=$("$look" "$X" "$Y" "$@" --save "$failures") || fail "$1 does not show as it should ($*)"
  xdotool mousemove $at
}
click() { xdotool click 1; }

# ---- checks of files ----

spaces() {  # path length
  [ -f "$1" ] || fail "no file $1"
  [ "$(stat -c %s "$1")" -eq "$2" ] || fail "$1 has $(stat -c %s "$1") bytes, not $2"
  [ "$2" -eq 0 ] || [ "$(tr -d ' ' <"$1" | head -c 1 | wc -c)" -eq 0 ] || fail "$1 is not all spaces"
}
holds() {  # folder names...: exactly these entries, in any order
  local folder=$1
  shift
  local want got
  want=$(printf '%s\n' "$@" | LC_ALL=C sort)
  got=$(ls -A "$folder" | LC_ALL=C sort)
  [ "$got" = "$want" ] || fail "$folder holds [$(echo $got)] instead of [$(echo $want)]"
}
