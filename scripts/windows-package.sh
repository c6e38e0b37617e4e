#!/bin/sh
# What the Windows build ships, made from its programs:
#   zorbicide-VERSION-windows-x64.zip        a portable folder to unpack anywhere
#   zorbicide-VERSION-windows-x64-setup.exe  an installer (NSIS), /S for a silent one
# Both hold zorbicide.exe, zorbic-format.exe and zorbic-memblock.exe
# stripped, the stand-in compiler in standin\zr.exe (a folder of its own,
# so that the first start still asks for a real ZORBIC folder, and the
# stand-in is one answer), README.txt and COPYING.txt with Windows line
# ends. The file type's and the program's icons are the ICO files the
# Windows build made (icons/zra.ico, icons/zorbicide.ico, the one linked
# into zorbicide.exe).
# Usage: windows-package.sh WINDOWS_BUILD_DIR
set -e
dir=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cached() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
[ -n "$version" ] || { echo "no project version in $dir/CMakeCache.txt"; exit 1; }
for program in zorbicide zorbic-format zorbic-memblock zr; do
  [ -f "$dir/$program.exe" ] || { echo "No $dir/$program.exe: the Windows packages are left out"; exit 0; }
done
for icon in zorbicide zra; do
  [ -f "$dir/icons/$icon.ico" ] || { echo "No $dir/icons/$icon.ico (the Windows build makes it)"; exit 1; }
done
for tool in x86_64-w64-mingw32-strip zip makensis; do
  command -v "$tool" >/dev/null ||
    { echo "$tool not found (scripts/install-deps.sh --windows installs it)"; exit 1; }
done
name=zorbicide-$version-windows-x64
work="$dir/package"
stage="$work/$name"
rm -rf "$work"
mkdir -p "$stage/standin"

for program in zorbicide zorbic-format zorbic-memblock; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$dir/$program.exe"
done
x86_64-w64-mingw32-strip -o "$stage/standin/zr.exe" "$dir/zr.exe"
# Notepad before Windows 10 shows LF-only text as one line.
crlf() { sed 's/\r$//; s/$/\r/' "$1"; }
crlf "$root/README.md" >"$stage/README.txt"
{
  sed -e "s|@ZORBIC_AUTHOR_NAME@|$(cached ZORBIC_AUTHOR_NAME)|g" \
    -e "s|@ZORBIC_CONTACT_EMAIL@|$(cached ZORBIC_CONTACT_EMAIL)|g" -e '/^Source: /d' \
    -e '/On Debian systems/,$d' "$root/packaging/copyright"
  echo
  cat /usr/share/common-licenses/GPL-3
} >"$work/COPYING"
crlf "$work/COPYING" >"$stage/COPYING.txt"

cp "$dir/icons/zra.ico" "$stage/zra.ico"

rm -f "$dir/$name.zip"
(cd "$work" && zip -q -r -X "$dir/$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$dir/icons/zorbicide.ico" \
  -DOUTFILE="$dir/$name-setup.exe" "$root/packaging/windows/zorbicide.nsi"
echo "Windows packages: $dir/$name.zip ($(($(wc -c <"$dir/$name.zip") / 1024)) KiB)," \
  "$dir/$name-setup.exe ($(($(wc -c <"$dir/$name-setup.exe") / 1024)) KiB)"
