# Sourced by the whole-program tests of Zerkane.exe: the X session, the scene and the
# checks, then what those tests share. Needs `work` (their folder) set.
#   watch_bells BELL_WATCH       counts the X bells from now on: bells, check_bells N WHY
#   check_label KEY TEXT         Label1 on the screen against the drawing
#                                $work/expected/KEY.png
#   zk_launch FOLDER PREFIX EXE [ARG...]  Zerkane.exe started in FOLDER; as start_zerkane
#   quit_ends_it                 Quit clicked: the process ends with exit code 0
#   make_drawings DRAWINGS EXE KEY...  the label's expected drawings made from
#                                $work/expected/list.txt, as $work/expected/KEY.png
#   fresh_work DIR               work (DIR), prefix and root beneath it, made afresh
zk_program=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$zk_program/../gui/xsession.sh"
. "$zk_program/../gui/scene.sh"
. "$zk_program/../gui/checks.sh"

# fresh_work DIR: the test's folder, absolute, as `work`, with `prefix` and `root`
# beneath it; nothing left from an earlier run, its Wine server ended.
fresh_work() {
  mkdir -p "$1"
  work=$(abs "$1")
  prefix=$work/prefix
  root=$work/root
  [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}

bells_pid=
watch_bells() {
  "$1" > "$work/bells.txt" &
  bells_pid=$!
  until_true 100 grep -q ready "$work/bells.txt"
}
bells() { grep -c '^bell$' "$work/bells.txt"; }
check_bells() {  # check_bells N WHY
  [ "$1" -gt 0 ] && until_true 50 test "$(bells)" -ge "$1"
  check "$2 (beeps so far: $(bells), expected $1)" test "$(bells)" = "$1"
}

# label_diff KEY: the top 32 rows of Label1 on the screen (below them the title starts)
# against the expected drawing.
label_diff() {
  zk_where
  import -silent -window root -crop "401x32+$((zk_x + 40))+$((zk_y + 272))" +repage "$work/shown/$1.png"
  compare -metric AE "$work/shown/$1.png" "$work/expected/$1.png" null: 2>&1 || true
}
label_is() { [ "$(label_diff "$1")" = 0 ]; }
check_label() {  # check_label KEY TEXT
  until_true 150 label_is "$1"
  check "Label1 reads \"$2\" ($(label_diff "$1") pixels differ)" label_is "$1"
}

quit_ends_it() {
  zk_reach quit
  xdotool click 1
  until_true 200 bash -c "! kill -0 $zk_pid 2>/dev/null"
  check "Quit ends the program" bash -c "! kill -0 $zk_pid 2>/dev/null"
  if kill -0 "$zk_pid" 2>/dev/null; then
    check "with exit code 0" false
  else
    wait "$zk_pid"
    check "with exit code 0" test $? = 0
  fi
}

# The label drawn for each text of the list by the exe's own code, its top 32 rows kept.
make_drawings() {
  local drawings=$1 exe=$2 k
  shift 2
  zk_as_user "$zk_root/scripts/wine-run" "$prefix" "$drawings" "$(winepath_of "$exe")" \
    "$(winepath_of "$work/expected/list.txt")" "$(winepath_of "$work/expected")" >/dev/null 2>&1
  for k in "$@"; do
    convert "$work/expected/$k.bmp" -crop 401x32+0+0 +repage "$work/expected/$k.png" 2>/dev/null
  done
}
