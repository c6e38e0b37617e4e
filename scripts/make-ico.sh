#!/bin/sh
# Writes OUT.ico, a Windows icon file holding the given PNG images as they
# are (Windows Vista and later read PNG icons), one entry per image, its
# size taken from the PNG's header. The Windows build links the program's
# icon into zorbicide.exe with it, and the installer takes the file type's.
# Usage: make-ico.sh OUT.ico IMAGE.png...
set -e
[ $# -ge 2 ] || { echo "usage: $0 OUT.ico IMAGE.png..."; exit 2; }
out=$1
shift
# The bytes are made as octal escapes in printf's format, on purpose.
# shellcheck disable=SC2059
byte() { printf "\\$(printf %03o $(($1 & 255)))"; }
le16() { byte "$1"; byte $(($1 >> 8)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# The width and height of a PNG, from its IHDR chunk (big-endian, bytes 16
# to 23).
png_size() {
  signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || { echo "$1 is no PNG image" >&2; exit 1; }
  # shellcheck disable=SC2046
  set -- $(od -An -tu1 -j16 -N8 "$1")
  echo $(($1 << 24 | $2 << 16 | $3 << 8 | $4)) $(($5 << 24 | $6 << 16 | $7 << 8 | $8))
}
set_size() { width=$1 height=$2; }
for png in "$@"; do
  [ -f "$png" ] || { echo "no icon $png (the Linux build draws it: make build)"; exit 1; }
  size=$(png_size "$png") || exit 1
  # shellcheck disable=SC2086
  set_size $size
  if [ "$width" -lt 1 ] || [ "$width" -gt 256 ] || [ "$height" -lt 1 ] || [ "$height" -gt 256 ]; then
    echo "$png: $width x $height pixels, an icon is 1 to 256 each way"
    exit 1
  fi
done
tmp="$out.tmp"
{
  le16 0  # reserved
  le16 1  # an icon, not a cursor
  le16 $#
  offset=$((6 + 16 * $#))
  for png in "$@"; do
    # shellcheck disable=SC2046
    set_size $(png_size "$png")
    bytes=$(wc -c <"$png")
    # Width and height in a byte each, 0 meaning 256; no palette.
    byte "$width"
    byte "$height"
    le16 0
    le16 1   # planes
    le16 32  # bits per pixel
    le32 "$bytes"
    le32 "$offset"
    offset=$((offset + bytes))
  done
  cat "$@"
} >"$tmp"
mv "$tmp" "$out"
