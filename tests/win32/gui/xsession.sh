# Sourced by the backend's test scripts: a private X server (Xvfb on a free display),
# optionally a window manager, and their clean end with the Wine prefix's server.

# start_x [wm]: sets DISPLAY; with "wm", openbox manages the windows. Ends the
# script with 77 (skipped) where the machine lacks what the test's user needs.
start_x() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$fdfile" ]; then
    echo "xsession: Xvfb did not start" >&2
    rm -f "$fdfile"
    return 1
  fi
  export DISPLAY=":$(head -1 "$fdfile")"
  rm -f "$fdfile"
  # Clients start once the server has answered one.
  for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.05
  done
  wm_pid=
  if [ "${1:-}" = wm ]; then
    local wm_log announced=
    wm_log=$(mktemp)
    # Managing once it has announced itself on the root window. On a loaded machine
    # it can give up at its start; it is started again, three times at most.
    for _ in 1 2 3; do
      openbox --sm-disable >"$wm_log" 2>&1 &
      wm_pid=$!
      for _ in $(seq 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
          announced=1
          break
        fi
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
      done
      [ -n "$announced" ] && break
      kill "$wm_pid" 2>/dev/null
    done
    if [ -z "$announced" ]; then
      echo "xsession: openbox did not start:" >&2
      cat "$wm_log" >&2
      rm -f "$wm_log"
      return 1
    fi
    rm -f "$wm_log"
  fi
  # A test run skips (77) where the machine lacks what its user needs.
  if ! zk_needs_for_user; then
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    exit 77
  fi
}

# zk_as_user CMD...: CMD as the ordinary user the Windows programs run as when
# zk_user (a uid, its own gid alike) is set, with zk_user_home as its home; else as
# this user. Wine keeps a prefix to the user who owns it, its server too.
# zk_user_command sets zk_run to the words that start a command so (none without zk_user).
zk_user_command() {
  zk_run=()
  [ -n "${zk_user:-}" ] &&
    zk_run=(setpriv --reuid="$zk_user" --regid="$zk_user" --clear-groups -- env HOME="$zk_user_home")
  return 0
}
zk_as_user() {
  zk_user_command
  "${zk_run[@]}" "$@"
}

# zk_needs_for_user: what of the machine outside the sandbox Wine and the scripts use,
# checked for the user the Windows programs run as: the null and random devices, and
# the display once start_x has made it. Prints what is missing and fails.
zk_needs_for_user() {
  local who="this user ($(id -un))"
  [ -n "${zk_user:-}" ] && who="the ordinary user $zk_user"
  zk_as_user test -c /dev/null -a -w /dev/null ||
    { echo "SKIPPED: $who cannot write to /dev/null ($(ls -l /dev/null 2>&1))"; return 1; }
  zk_as_user test -c /dev/urandom -a -r /dev/urandom ||
    { echo "SKIPPED: $who cannot read /dev/urandom ($(ls -l /dev/urandom 2>&1))"; return 1; }
  [ -z "${DISPLAY:-}" ] || zk_as_user xprop -root >/dev/null 2>&1 ||
    { echo "SKIPPED: $who cannot reach the display $DISPLAY"; return 1; }
}

# stop_x PREFIX: ends the prefix's Wine processes, the window manager and the server.
stop_x() {
  WINEPREFIX=$1 zk_as_user wineserver -k >/dev/null 2>&1 || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
}

# prepare_prefix PREFIX: creates the Wine prefix if needed and gives it Wine's own
# fonts (MS Sans Serif, Marlett for the title-bar buttons) where the system has them.
prepare_prefix() {
  local here_ root_
  here_=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  root_=$(cd "$here_/../../.." && pwd)
  zk_as_user "$root_/scripts/wine-run" "$1" cmd /c exit >/dev/null 2>&1 || true
  local fonts=$1/drive_c/windows/Fonts
  if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ]; then
    for f in /usr/share/wine/fonts/*.ttf; do
      [ -e "$fonts/$(basename "$f")" ] || cp "$f" "$fonts/"
    done
  fi
}
