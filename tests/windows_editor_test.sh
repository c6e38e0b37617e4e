#!/bin/sh
# The cross-built editor (zorbicide.exe of the Windows build) under Wine, in
# a Wine prefix of this build folder's own, made by the first run:
#   1. --version answers without a display;
#   2. on a private X server, with the Windows platform, its window shows
#      with its title, takes typed text, and File > Quit (Ctrl+Q) ends it
#      with status 0, the text kept in default.tmp with CR LF line ends;
#   3. with QT_QPA_PLATFORM=offscreen (set in the prefix's registry: Wine
#      drops every variable whose name starts with QT_) it runs with no
#      window on the display. No end request reaches an offscreen editor on
#      Windows yet, so the test stops that run.
# Usage: windows_editor_test.sh WINDOWS_BUILD_DIR WINE_PREFIX VERSION
# Exit status 77: skipped, the reason on the output.
set -u
windows_dir=$1
prefix=$2
version=$3
title="ZORBIC V1.13 WINDOWS EDITOR"

. "$(dirname "$0")/wine_desktop.sh"
require_tools wine wineboot wineserver Xvfb xdotool
[ -f "$windows_dir/zorbicide.exe" ] ||
  skip "no $windows_dir/zorbicide.exe: the Windows editor is built by make windows once Qt is cross-built (make windows-qt)"

wine_session
if [ ! -f "$prefix/system.reg" ]; then
  env -u DISPLAY wineboot -i >"$work/wineboot.log" 2>&1 || fail "the Wine prefix $prefix could not be made"
fi
# A copy as in a build folder: settings and scratch file beside it, the
# stand-in compiler found there.
program="$work/program"
mkdir -p "$program"
cp "$windows_dir/zorbicide.exe" "$windows_dir/zr.exe" "$program/" || fail "no zr.exe beside zorbicide.exe"
: >"$program/CMakeCache.txt"
environment='HKCU\Environment'
wine reg delete "$environment" /v QT_QPA_PLATFORM /f >/dev/null 2>&1

# 1. No display.
said=$(env -u DISPLAY wine "$program/zorbicide.exe" --version 2>"$work/version.log" | tr -d '\r')
[ "$said" = "zorbicide $version" ] || fail "--version said \"$said\""
# Wine's session keeps the display it started with: the next one gets one.
wineserver -k 2>/dev/null

# 2. The window on a private X server.
start_display
window() {  # the editor's visible window, if any
  window_named "$title"
}
started=$(date +%s.%N)
wine "$program/zorbicide.exe" >"$work/editor.log" 2>&1 &
editor=$!
i=0
while [ -z "$(window)" ]; do
  i=$((i + 1))
  kill -0 "$editor" 2>/dev/null || fail "the editor ended before its window showed"
  [ "$i" -le 1200 ] || fail "no window titled \"$title\" within 120 s"
  sleep 0.1
done
echo "window after $(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $started }") s"
id=$(window)
# No window manager: a click into the text makes the window the active one.
xdotool windowraise "$id" mousemove --window "$id" 300 300 click 1 sleep 0.3 \
  type --delay 20 'print "hello"' 2>/dev/null
xdotool key Return sleep 0.3 key ctrl+q 2>/dev/null
wait_for '! kill -0 "$editor" 2>/dev/null' 150 || fail "the editor did not end within 15 s of Ctrl+Q"
wait "$editor"
status=$?
[ "$status" = 0 ] || fail "the editor ended with status $status"
kept=$(od -An -c "$program/default.tmp" 2>/dev/null | tr -s ' ')
[ "$kept" = ' P R I N T " h e l l o " \r \n' ] || fail "default.tmp holds:$kept"

# 3. Offscreen: it runs, holds its scratch file, and shows nothing on the
# display it has.
wine reg add "$environment" /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1 ||
  fail "QT_QPA_PLATFORM could not be set in the prefix"
rm -f "$program/default.tmp"
wine "$program/zorbicide.exe" >"$work/offscreen.log" 2>&1 &
editor=$!
i=0
while [ ! -f "$program/.default.tmp.lock" ]; do
  i=$((i + 1))
  kill -0 "$editor" 2>/dev/null || fail "the offscreen editor ended at its start"
  [ "$i" -le 300 ] || fail "the offscreen editor took no scratch file within 30 s"
  sleep 0.1
done
# Longer than the window took to show above.
sleep 3
kill -0 "$editor" 2>/dev/null || fail "the offscreen editor ended by itself"
[ -z "$(window)" ] || fail "the offscreen editor showed its window on the X display"
wineserver -k
wine reg delete "$environment" /v QT_QPA_PLATFORM /f >/dev/null 2>&1
echo "passed"
