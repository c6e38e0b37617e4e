#!/bin/sh
# What the Windows editor (zorbicide.exe of the Windows build) does its own
# Windows way, under Wine on a private X server, in a Wine prefix of the
# build folder's own (made by the first run):
#   compiler: F4 starts the compiler natively, in the source's folder, with
#     the parameter string as the shell hands it ("-c " and the path, blanks
#     as they are, no quotes), and reads its log. zorbic_probe.exe, standing
#     in as zr.exe, notes its command line; the real stand-in's verdict on a
#     faulty source then shows in the message box.
#   session end: wineboot --end-session asks every program, as a logoff
#     does (WM_QUERYENDSESSION, then WM_ENDSESSION), and then ends them;
#     the typed text of a named file is in a recovery copy by then, in
#     %LOCALAPPDATA%\zorbicide, and the file is as it was. The question
#     alone (zorbic_probe.exe --query-end-session) already keeps the text,
#     and the editor then ends by itself with status 0.
#   folders: a copy unpacked into a folder of the user's keeps default.tmp
#     beside itself; a copy under Program Files keeps it in
#     %LOCALAPPDATA%\zorbicide and writes nothing beside itself.
#   shell: F1 hands the help page to the program the registry names for
#     .htm pages (zorbic_probe.exe here), and says so when there is none.
#     (The mail link takes the same road; its menu entry is out of reach
#     of keys without a window manager.)
# Ctrl+C in a console is a console control event; Wine hands a window
# program none, so the core tests drive that handler instead.
# Usage: windows_native_test.sh WINDOWS_BUILD_DIR WINE_PREFIX
# With ZORBIC_SHOT set, a failure leaves a picture of the screen there.
# Exit status 77: skipped, the reason on the output.
set -u
windows_dir=$1
prefix=$2
title="ZORBIC V1.13 WINDOWS EDITOR"

. "$(dirname "$0")/wine_desktop.sh"
require_tools wine wineboot wineserver Xvfb xdotool
for program in zorbicide.exe zr.exe zorbic_probe.exe; do
  [ -f "$windows_dir/$program" ] ||
    skip "no $windows_dir/$program: the Windows editor is built by make windows once Qt is cross-built (make windows-qt)"
done

wine_session
if [ ! -f "$prefix/system.reg" ]; then
  env -u DISPLAY wineboot -i >"$work/wineboot.log" 2>&1 || fail "the Wine prefix $prefix could not be made"
fi
wine reg delete 'HKCU\Environment' /v QT_QPA_PLATFORM /f >/dev/null 2>&1
# Wine's session keeps the display it started with: the editor's gets one.
wineserver -k 2>/dev/null

start_display

# The Windows name of a path of this system (Wine's drive Z: is the root).
windows_name() {
  printf 'Z:%s' "$1" | tr / '\\'
}
editor=""
# Starts the editor copy $1 with the start file $2 (a Windows name, or
# nothing), its output in $3, and waits for its window.
start_editor() {
  if [ -n "$2" ]; then
    wine "$1" "$2" >"$3" 2>&1 &
  else
    wine "$1" >"$3" 2>&1 &
  fi
  editor=$!
  wait_for '[ -n "$(window_named "$title")" ] || ! kill -0 "$editor" 2>/dev/null' 1200 ||
    fail "no window titled \"$title\" within 120 s"
  kill -0 "$editor" 2>/dev/null || fail "the editor ended before its window showed"
  # No window manager: a click into the text makes the window the active one.
  id=$(window_named "$title")
  xdotool windowraise "$id" mousemove --window "$id" 300 300 click 1 sleep 0.3 2>/dev/null
}
# Closes the message box titled $1 with its default button.
close_box() {
  sleep 0.5  # until it has the focus
  xdotool key Return 2>/dev/null
  wait_for '[ -z "$(window_named "$1")" ]' 50 || fail "the box \"$1\" did not close"
}
# File > Quit; the question whether to save the named file is answered Yes.
quit_editor() {
  xdotool key ctrl+q 2>/dev/null
  wait_for '[ -n "$(window_named Confirm)" ]' 100 || fail "no save question within 10 s of Ctrl+Q $1"
  xdotool key Return 2>/dev/null
  editor_status || fail "the editor ended with status $? $1"
}
# Waits for the editor to end by itself; its exit status. One that does
# not end leaves the stacks of its threads in the failure's report.
editor_status() {
  if ! wait_for '! kill -0 "$editor" 2>/dev/null' 600; then
    editor_stacks
    fail "the editor did not end within 60 s"
  fi
  wait "$editor"
}

# The compiler, natively, with its parameter string as it is: a folder
# and a name with blanks, two in a row.
program="$work/program dir"
games="$work/my games"
mkdir -p "$program" "$games"
cp "$windows_dir/zorbicide.exe" "$program/" || fail "zorbicide.exe could not be copied"
cp "$windows_dir/zorbic_probe.exe" "$program/zr.exe" || fail "zorbic_probe.exe could not be copied"
source="$games/level  1.zra"
printf 'PRINT 1\r\n' >"$source"
start_editor "$program/zorbicide.exe" "$(windows_name "$source")" "$work/compiler.log"
xdotool key F4 2>/dev/null
wait_for '[ -f "$program/probe.txt" ]' 600 || fail "F4 started no compiler within 60 s"
expected="\"$(windows_name "$program/zr.exe")\" -c $(windows_name "$source")
$(windows_name "$games/")"
[ "$(tr -d '\r' <"$program/probe.txt")" = "$expected" ] ||
  fail "the compiler got (command line, folder):
$(cat "$program/probe.txt")
instead of:
$expected"
# The editor read the log and removed it.
wait_for '[ ! -f "$games/ZRCompile.log" ]' 50 || fail "the compiler's log was left beside the source"
kill -0 "$editor" 2>/dev/null || fail "the editor ended after the check"
quit_editor "after the check"

# The real stand-in finds the open block; its verdict is the message. (It
# joins its words again with single blanks.)
cp "$windows_dir/zr.exe" "$program/zr.exe" || fail "zr.exe could not be copied"
source="$games/level 2.zra"
printf 'PRINT 1\r\nIF a\r\n' >"$source"
start_editor "$program/zorbicide.exe" "$(windows_name "$source")" "$work/faulty.log"
xdotool key F4 2>/dev/null
wait_for '[ -n "$(window_named "MESSAGE !")" ]' 600 || fail "no verdict shown within 60 s of F4"
[ ! -f "$games/ZRCompile.log" ] || fail "the stand-in's log was left beside the source"
close_box "MESSAGE !"
quit_editor "after the verdict"

# Wine's user folders in the prefix.
appdata=$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)/AppData
[ -d "$appdata" ] || fail "no user folder in the Wine prefix"
local_data="$appdata/Local/zorbicide"

# A logoff while a named file holds typed text.
rm -rf "$local_data"
source="$games/level 3.zra"
printf 'PRINT 1\r\n' >"$source"
start_editor "$program/zorbicide.exe" "$(windows_name "$source")" "$work/session.log"
xdotool key ctrl+End type --delay 20 'print "kept"' 2>/dev/null
sleep 0.3
timeout 60 wineboot --end-session >"$work/wineboot-end.log" 2>&1 || fail "wineboot --end-session failed"
wait_for '! kill -0 "$editor" 2>/dev/null' 100 || fail "the editor outlived the session's end"
copy=$(find "$local_data" -name 'recovered-*-level 3.zra' 2>/dev/null | head -1)
[ -n "$copy" ] || fail "no recovery copy in $local_data after the session's end"
printf 'PRINT 1\r\nprint "kept"' >"$work/expected"
cmp -s "$copy" "$work/expected" || fail "the recovery copy holds:$(od -An -c "$copy")"
printf 'PRINT 1\r\n' >"$work/expected"
cmp -s "$source" "$work/expected" || fail "the file itself was written"
grep -q "the text was kept in C:.*recovered-.*-level 3.zra" "$work/session.log" ||
  fail "the editor did not say where the text was kept"

# The question at a logoff alone: the text is kept while it is asked, the
# answer is yes, and the editor ends by itself with status 0, as at a
# SIGTERM on Linux.
rm -rf "$local_data"
printf 'PRINT 1\r\n' >"$source"
start_editor "$program/zorbicide.exe" "$(windows_name "$source")" "$work/query.log"
xdotool key ctrl+End type --delay 20 'print "asked"' 2>/dev/null
sleep 0.3
answer=$(wine "$windows_dir/zorbic_probe.exe" --query-end-session "$title" 2>"$work/probe-query.log" |
  tr -d '\r')
[ "$answer" = 1 ] || fail "the session's end was answered \"$answer\""
copy=$(find "$local_data" -name 'recovered-*-level 3.zra' 2>/dev/null | head -1)
[ -n "$copy" ] || fail "no recovery copy once WM_QUERYENDSESSION was answered"
printf 'PRINT 1\r\nprint "asked"' >"$work/expected"
cmp -s "$copy" "$work/expected" || fail "the recovery copy holds:$(od -An -c "$copy")"
editor_status || fail "the editor ended with status $? after the session's question"

# Scratch files: beside a portable copy; in the user's data folder for one
# under Program Files, whose folder gets nothing.
installed="$prefix/drive_c/Program Files/zorbicide-test"
rm -rf "$local_data" "$installed"
mkdir -p "$installed"
cp "$windows_dir/zorbicide.exe" "$windows_dir/zr.exe" "$installed/" || fail "no copy under Program Files"
for copy in "$program" "$installed"; do
  rm -f "$copy/default.tmp"
  start_editor "$copy/zorbicide.exe" "" "$work/scratch.log"
  xdotool type --delay 20 'print 2' 2>/dev/null
  xdotool key ctrl+q 2>/dev/null
  editor_status || fail "the editor in $copy ended with status $?"
done
[ -f "$program/default.tmp" ] || fail "the portable copy kept no default.tmp beside itself"
[ -f "$local_data/default.tmp" ] || fail "the installed copy kept no default.tmp in $local_data"
left=$(ls -A "$installed" | grep -v '^zorbicide.exe$\|^zr.exe$')
[ -z "$left" ] || fail "the installed copy wrote beside itself: $left"

# The help page through the shell's association. A new prefix opens no
# .htm page: the user is told so.
classes='HKLM\Software\Classes'
for key in .htm zorbic.page; do
  wine reg delete "$classes\\$key" /f >/dev/null 2>&1
done
mkdir -p "$program/help"
printf '<html></html>' >"$program/help/main.htm"
start_editor "$program/zorbicide.exe" "" "$work/shell.log"
xdotool key F1 2>/dev/null
wait_for '[ -n "$(window_named ERROR)" ]' 150 || fail "F1 without a program for .htm said nothing"
close_box ERROR
cp "$windows_dir/zorbic_probe.exe" "$work/opener.exe" || fail "zorbic_probe.exe could not be copied"
opener="\"$(windows_name "$work/opener.exe")\" \"%1\""
wine reg add "$classes\\.htm" /ve /d zorbic.page /f >/dev/null 2>&1 &&
  wine reg add "$classes\\zorbic.page\\shell\\open\\command" /ve /d "$opener" /f >/dev/null 2>&1 ||
  fail "the associations could not be set"
xdotool key F1 2>/dev/null
wait_for '[ -f "$work/probe.txt" ]' 150 || fail "F1 opened nothing within 15 s"
grep -qF "\"$(windows_name "$program/help/main.htm")\"" "$work/probe.txt" ||
  fail "the help page was not the one opened: $(cat "$work/probe.txt")"
xdotool key ctrl+q 2>/dev/null
editor_status || fail "the editor ended with status $? after the help page"

echo "passed"
