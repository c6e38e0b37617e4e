# What the tests that run the Windows editor under Wine share, sourced by
# them: the skip and failure reports, a work folder with a private home that
# goes at the end with the Wine session and the X server, and a private X
# server. The caller sets `prefix` (its Wine prefix) before wine_session.

skip() {
  echo "skipped: $*"
  exit 77
}
# TOOL...: skips when one is not installed.
require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool not found (scripts/install-deps.sh installs it)"
  done
}
# Names the failure, shows the end of every log in the work folder and, with
# ZORBIC_SHOT set, leaves a picture of the screen there.
fail() {
  printf "FAILED: %s\n" "$*"
  [ -n "${ZORBIC_SHOT:-}" ] && import -window root "$ZORBIC_SHOT" 2>/dev/null
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tr -d '\r' <"$log" | tail -40; }
  done
  exit 1
}
# The work folder, a private home in it (so that nothing Wine makes reaches
# the user's) and Wine's settings for the prefix `prefix`.
wine_session() {
  work=$(mktemp -d)
  server=""
  trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
  mkdir -p "$work/home"
  export HOME="$work/home" WINEPREFIX="$prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
  unset WAYLAND_DISPLAY
}
# A private X server, which picks a free display itself; DISPLAY names it.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  i=0
  while ! grep -q . "$work/display" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -le 100 ] || fail "Xvfb did not start"
    sleep 0.1
  done
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}
# The stacks of the threads of every zorbicide.exe of the Wine session,
# into $work/stacks.log for the failure's report (its first 40 lines: the
# main thread's stack first).
editor_stacks() {
  timeout 60 winedbg --command "bt all" 2>&1 | tr -d '\r' |
    awk '/^Backtracing for thread/ { shown = /zorbicide\.exe/ } shown' | head -40 >"$work/stacks.log"
}
# Waits up to $2 tenths of a second for the shell test $1 to hold.
wait_for() {
  i=0
  while ! eval "$1"; do
    i=$((i + 1))
    [ "$i" -le "$2" ] || return 1
    sleep 0.1
  done
}
# A visible window titled exactly $1, if any.
window_named() {
  xdotool search --all --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}
