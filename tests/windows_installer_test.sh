#!/bin/sh
# The Windows installer (make windows) under Wine, in a fresh prefix of its
# own, as a user would run it silently:
#   1. setup.exe /S puts the programs under Program Files, the Start menu
#      entry and the .zra file type in place;
#   2. the installed editor answers --version; on a private X server its
#      first start asks for the ZORBIC folder, takes the stand-in's, shows
#      the window with its title, takes a typed program, checks it with F4
#      (the stand-in run, its log beside the source), and File > Quit
#      chosen in the menu by keys ends it with status 0, the text kept with
#      CR LF line ends;
#   3. uninstall.exe /S takes away all of that, Program Files, the Start
#      menu and the machine's registry as they were before, and leaves the
#      user's files (ide.ini, the scratch file).
# Usage: windows_installer_test.sh WINDOWS_BUILD_DIR VERSION
# Exit status 77: skipped, the reason on the output.
set -u
windows_dir=$1
version=$2
setup="$windows_dir/zorbicide-$version-windows-x64-setup.exe"
title="ZORBIC V1.13 WINDOWS EDITOR"
folder_title="Please select ZORBIC directory."

. "$(dirname "$0")/wine_desktop.sh"
require_tools wine wineboot wineserver Xvfb xdotool iconv
[ -f "$setup" ] || skip "no $setup: make windows makes it once the editor is cross-built"

# A fresh prefix in the work folder.
prefix=""
wine_session
prefix="$work/prefix"
export WINEPREFIX="$prefix"
env -u DISPLAY wineboot -i >"$work/wineboot.log" 2>&1 || fail "the Wine prefix could not be made"
drive="$WINEPREFIX/drive_c"
installed="$drive/Program Files/ZORBICIDE"
user_folders="$drive/users/$(id -un)/AppData"

# What the machine holds: the files outside the users' folders (Wine's own
# temporary files aside), and the machine's registry.
snapshot() {
  wineserver -w
  (cd "$drive" && find . -path ./users -prune -o -print | sort) >"$work/$1.files"
  wine reg export 'HKLM\Software' "$work/$1.reg" /y >/dev/null 2>&1 ||
    fail "the registry could not be exported"
  iconv -f UTF-16 -t UTF-8 "$work/$1.reg" | tr -d '\r' >"$work/$1.registry"
}
snapshot before

# 1. The silent installation.
env -u DISPLAY wine "$setup" /S >"$work/setup.log" 2>&1 || fail "setup.exe /S failed"
wineserver -w
for file in zorbicide.exe zorbic-format.exe zorbic-memblock.exe standin/zr.exe README.txt \
  COPYING.txt zra.ico uninstall.exe; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ -f "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/ZORBICIDE.lnk" ] ||
  fail "no Start menu entry"
types=$(wine reg query 'HKLM\Software\Classes\.zra' 2>/dev/null | tr -d '\r')
printf "%s\n" "$types" | grep -q 'ZORBICIDE.Source' || fail ".zra is not the editor's: $types"
open=$(wine reg query 'HKLM\Software\Classes\ZORBICIDE.Source\shell\open\command' 2>/dev/null | tr -d '\r')
printf "%s\n" "$open" | grep -qF '"C:\Program Files\ZORBICIDE\zorbicide.exe" "%1"' ||
  fail ".zra does not open in the editor: $open"
icon=$(wine reg query 'HKLM\Software\Classes\ZORBICIDE.Source\DefaultIcon' 2>/dev/null | tr -d '\r')
printf "%s\n" "$icon" | grep -qF 'C:\Program Files\ZORBICIDE\zra.ico' || fail "no icon for .zra: $icon"

# 2. The installed editor.
editor='C:\Program Files\ZORBICIDE\zorbicide.exe'
said=$(env -u DISPLAY wine "$editor" --version 2>"$work/version.log" | tr -d '\r')
[ "$said" = "zorbicide $version" ] || fail "--version said \"$said\""
wineserver -k 2>/dev/null
start_display
window() {  # the visible window of that title, if any
  window_named "$1"
}
await() {  # TITLE: waits up to 30 s for its window
  i=0
  while [ -z "$(window "$1")" ]; do
    i=$((i + 1))
    kill -0 "$pid" 2>/dev/null || fail "the editor ended before \"$1\" showed"
    [ "$i" -le 1200 ] || { editor_stacks; fail "no window titled \"$1\" within 120 s"; }
    sleep 0.1
  done
  window "$1"
}
wine "$editor" >"$work/editor.log" 2>&1 &
pid=$!
# No window manager: a click gives a window the keys.
id=$(await "$folder_title") || { echo "$id"; exit 1; }
xdotool windowraise "$id" windowfocus "$id" sleep 0.3 \
  type --delay 10 'C:\Program Files\ZORBICIDE\standin' 2>/dev/null
xdotool key Return 2>/dev/null
id=$(await "$title") || { echo "$id"; exit 1; }
xdotool windowraise "$id" mousemove --window "$id" 300 300 click 1 sleep 0.3 2>/dev/null
for line in 'for i=1 to 3' '  print i' 'next i' 'next i'; do
  xdotool type --delay 20 "$line" 2>/dev/null
  xdotool key Return 2>/dev/null
done
# The check saves the text, runs the stand-in and shows its verdict in a
# box (the line is selected meanwhile: the window tests see that).
xdotool key F4 2>/dev/null
box=$(await "MESSAGE !") || { echo "$box"; exit 1; }
# An installed copy's scratch file lies in the user's AppData.
scratch=$(find "$user_folders" -name default.tmp | head -1)
xdotool windowfocus "$box" key Return sleep 0.5 2>/dev/null
# File > Quit through the menu: Alt+F opens it, Up wraps to its last item.
xdotool windowfocus "$id" key alt+f sleep 0.5 key Up sleep 0.2 key Return 2>/dev/null
wait_for '! kill -0 "$pid" 2>/dev/null' 150 || fail "the editor did not end within 15 s of File > Quit"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "the editor ended with status $status"
kept=$(od -An -c "$scratch" 2>/dev/null | tr -s ' \n' ' ')
expected=' F O R i = 1 T O 3 \r \n P R I N T i \r \n N E X T i \r \n N E X T i \r \n '
[ "$kept" = "$expected" ] || fail "the scratch file holds:$kept"
user_files=$(cd "$user_folders" && find . -name ide.ini -o -name default.tmp | sort)

# 3. The silent uninstallation: it runs a copy of itself from the
# temporary folder, which the server's wait outlasts.
env -u DISPLAY wine "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1 ||
  fail "uninstall.exe /S failed"
snapshot after
diff "$work/before.files" "$work/after.files" >"$work/files.log" ||
  fail "the files outside the users' folders differ after the uninstallation"
diff "$work/before.registry" "$work/after.registry" >"$work/registry.log" ||
  fail "the machine's registry differs after the uninstallation"
left=$(cd "$user_folders" && find . -name ide.ini -o -name default.tmp | sort)
if [ -z "$user_files" ] || [ "$left" != "$user_files" ]; then
  fail "the user's files were not left: before \"$user_files\", after \"$left\""
fi
echo "passed"
