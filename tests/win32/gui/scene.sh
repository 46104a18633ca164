# Sourced: starts Zerkane.exe under Wine in a folder of its own, seen as drive E:,
# so that the folder list's rows are known: "e:\", "work", then the subfolders.
#   start_zerkane PREFIX EXE ROOT  ->  sets zk_win (X window), zk_x, zk_y (client origin)
#   zk_launch FOLDER PREFIX EXE [ARG...]  the same, started elsewhere or with arguments
#   zk_drive_e PREFIX ROOT         the prefix made, with its drive E: on ROOT
# Needs start_x from xsession.sh first.

# winepath_of PATH: a Unix path as Wine's Z: drive shows it.
winepath_of() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

zk_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
zk_root=$(cd "$zk_here/../../.." && pwd)

# Main window points, in client pixels.
ZK_SURFACE="20 200"
ZK_DESTROY="337 327"
ZK_ABOUT="70 47"
ZK_QUIT="428 47"
ZK_OUI="396 304"
zk_dir_row() { echo "100 $((112 + 2 + $1 * 16 + 8))"; }   # Dir1 row n
zk_file_row() { echo "280 $((80 + 2 + $1 * 13 + 6))"; }   # File1 row n

start_zerkane() {
  local prefix=$1 exe=$2 root=$3
  mkdir -p "$root/work"
  zk_drive_e "$prefix" "$root"
  zk_launch "$root/work" "$prefix" "$exe"
}

# zk_drive_e PREFIX ROOT: the prefix made, and its drive E: on ROOT.
zk_drive_e() {
  local prefix=$1 root=$2
  prepare_prefix "$prefix"
  if [ "$(readlink "$prefix/dosdevices/e:" 2>/dev/null)" != "$root" ]; then
    ln -sfn "$root" "$prefix/dosdevices/e:"
    # A running wineserver keeps the drives it knew; one that starts with the drive
    # already there lists it among the drives.
    WINEPREFIX=$prefix zk_as_user wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$prefix zk_as_user wineserver -w >/dev/null 2>&1 || true
  fi
}

# zk_launch FOLDER PREFIX EXE [ARG...]: Zerkane.exe started in FOLDER, until its main
# window shows; sets zk_pid, zk_win, zk_x, zk_y.
zk_launch() {
  local folder=$1 prefix=$2 exe=$3
  shift 3
  zk_user_command
  (cd "$folder" && exec "${zk_run[@]}" "$zk_root/scripts/wine-run" "$prefix" "$exe" "$@" >/dev/null 2>&1) &
  zk_pid=$!
  zk_win=
  for _ in $(seq 200); do
    zk_win=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -1 || true)
    [ -n "$zk_win" ] && break
    sleep 0.1
  done
  [ -n "$zk_win" ] || { echo "scene: no main window for $exe $*" >&2; return 1; }
  zk_wait_shown || { echo "scene: the main window for $exe $* never showed its background" >&2; return 1; }
}

# zk_wait_shown: waits until the window, where it was placed, shows its background at
# the bare surface (the silver face); zk_x, zk_y are then where it shows.
zk_shown() {
  zk_where
  [ "$(zk_pixel $((zk_x + 20)) $((zk_y + 200)))" = c0c0c0 ]
}
zk_wait_shown() {
  local _i
  for _i in $(seq 100); do zk_shown && return 0; sleep 0.1; done
  zk_shown
}

# Refreshes zk_x, zk_y: the window's place on the screen.
zk_where() {
  eval "$(xdotool getwindowgeometry --shell "$zk_win")"
  zk_x=$X
  zk_y=$Y
}

# zk_move X Y / zk_click X Y [BUTTON]: real pointer input at a client point.
# Wine gives a click or a key to the window under the pointer, or with the focus, as it
# takes the event from the X server, which may be before the program has handled the
# event before: an action that changes what the next one meets is followed by a wait
# for what it shows (zk_wait_shows and the helpers below), never by a pause.
zk_move() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  # --sync waits for the pointer to move, which it never does when already there.
  if [ "$X" -ne $((zk_x + $1)) ] || [ "$Y" -ne $((zk_y + $2)) ]; then
    xdotool mousemove --sync $((zk_x + $1)) $((zk_y + $2))
  fi
}
zk_click() {
  zk_move "$1" "$2"
  xdotool click "${3:-1}"
}
zk_double_click() {
  zk_move "$1" "$2"
  xdotool click --repeat 2 --delay 80 1
}

# What the window shows at some client points.
ZK_CHOSEN=3096fa  # a chosen row's ground in either list (the system's highlight)
ZK_PANEL="100 340 e0e0e0"  # the confirmation panel's ground
zk_file_row_point() { echo "415 $((80 + 2 + $1 * 13 + 6))"; }  # File1 row n, right of its text
zk_dir_row_point() { echo "200 $((112 + 2 + $1 * 16 + 8))"; }  # Dir1 row n, right of its text

# zk_wait_shows X Y COLOUR WHAT: waits (10 s at most) until the client point X Y
# shows COLOUR; else says WHAT did not happen, and fails.
zk_shows() { zk_where; [ "$(zk_pixel $((zk_x + $1)) $((zk_y + $2)))" = "$3" ]; }
zk_wait_shows() {
  local _i
  for _i in $(seq 100); do zk_shows "$1" "$2" "$3" && return 0; sleep 0.1; done
  zk_shows "$1" "$2" "$3" && return 0
  echo "scene: $4 (at $1,$2: $(zk_pixel $((zk_x + $1)) $((zk_y + $2))), not $3)" >&2
  return 1
}
# zk_region X Y W H: a digest of that rectangle of the window as the screen shows it.
zk_region() {
  zk_where
  import -silent -window root -crop "$3x$4+$((zk_x + $1))+$((zk_y + $2))" -depth 8 rgb:- 2>/dev/null | md5sum
}
# zk_wait_changes DIGEST X Y W H WHAT: waits (10 s at most) until the rectangle
# differs from DIGEST (taken before the action); else says WHAT did not happen.
zk_wait_changes() {
  local was=$1 what=$6 _i
  for _i in $(seq 100); do [ "$(zk_region "$2" "$3" "$4" "$5")" != "$was" ] && return 0; sleep 0.1; done
  [ "$(zk_region "$2" "$3" "$4" "$5")" != "$was" ] && return 0
  echo "scene: $what (the window did not change at $2,$3 ${4}x$5)" >&2
  return 1
}

# zk_reach COMMAND: the pointer from the bare surface onto Destroy, Quit or About,
# until its picture lights up.
zk_reach() {
  local at lit
  case $1 in
    destroy) at=$ZK_DESTROY lit=535353 ;;
    quit) at=$ZK_QUIT lit=ffffff ;;
    about) at=$ZK_ABOUT lit=535353 ;;
  esac
  zk_move $ZK_SURFACE
  zk_move $at
  zk_wait_shows $at $lit "$1 does not light up under the pointer"
}
# zk_choose ROW: File1's row ROW clicked, until it shows chosen.
zk_choose() {
  zk_click $(zk_file_row "$1")
  zk_wait_shows $(zk_file_row_point "$1") $ZK_CHOSEN "File1's row $1 was not chosen"
}
# zk_open_panel: Destroy reached and clicked, until the confirmation panel shows.
zk_open_panel() {
  zk_reach destroy || return 1
  xdotool click 1
  zk_wait_shows $ZK_PANEL "Destroy did not open the panel"
}

# zk_pixel X Y: the screen's colour at a screen point, as rrggbb (silent: import
# rings the bell otherwise, which the beep counts would see).
zk_pixel() {
  import -silent -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}
