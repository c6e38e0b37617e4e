#!/bin/sh
# The resources of the Windows build's programs (make windows), read from
# their resource directories: zorbicide.exe has its icon as its first icon
# group, PNG images of 16 and 256 pixels among them; it, zorbic-format.exe
# and zorbic-memblock.exe have a version resource of the project's version,
# both the numbers Explorer shows as "File version" and the strings. The
# check itself is shown to refuse a program without resources and a wrong
# version.
# Usage: windows_resources_test.sh WINDOWS_BUILD_DIR VERSION
# Exit status 77: skipped, the reason on the output.
# The fields of a listing are split into the arguments on purpose:
# shellcheck disable=SC2046
set -u
dir=$1
version=$2
objdump=x86_64-w64-mingw32-objdump
skip() {
  echo "skipped: $*"
  exit 77
}
for tool in "$objdump" x86_64-w64-mingw32-gcc iconv od; do
  command -v "$tool" >/dev/null || skip "$tool not found (scripts/install-deps.sh --windows installs it)"
done
[ -f "$dir/zorbic-format.exe" ] || skip "no $dir/zorbic-format.exe: make windows builds it"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The leaves of PROGRAM's resource directory, one a line: type, name, the
# data's offset in the file and its size. The directory's levels are told
# apart by their indentation in objdump's listing.
leaves() {
  "$objdump" -p "$1" >"$work/listing" || return 1
  "$objdump" -h "$1" >"$work/sections" || return 1
  base=$(sed -n 's/^ImageBase[[:space:]]*//p' "$work/listing")
  # .rsrc's line: index, name, size, VMA, LMA, file offset.
  set -- $(awk '$2 == ".rsrc" { print $4, $6 }' "$work/sections")
  [ $# = 2 ] || return 0
  rva=$((0x$1 - 0x$base))
  file_offset=$((0x$2))
  awk '/^[0-9a-f]+   Entry: ID:/ { type = $4 }
       /^[0-9a-f]+     Entry: ID:/ { name = $4 }
       /Leaf: Addr:/ { print type, name, $4, $6 }' \
    "$work/listing" | tr -d , | while read -r type name addr size; do
    echo $((type)) $((name)) $((addr - rva + file_offset)) $((size))
  done
}
bytes() {  # FILE OFFSET COUNT: the bytes, in decimal, on one line
  # shellcheck disable=SC2005
  echo $(od -An -tu1 -j"$2" -N"$3" "$1")
}
le16_at() {  # FILE OFFSET
  set -- $(bytes "$1" "$2" 2)
  echo $(($1 | $2 << 8))
}
le32_at() {  # FILE OFFSET
  set -- $(bytes "$1" "$2" 4)
  echo $(($1 | $2 << 8 | $3 << 16 | $4 << 24))
}

# PROGRAM VERSION: its version resource, numbers and strings, or what is wrong.
check_version() {
  program=$1
  expected=$2
  leaves "$program" >"$work/leaves" || { echo "$program: no resource directory read"; return 1; }
  # RT_VERSION is type 16.
  set -- $(awk '$1 == 16 { print $3, $4; exit }' "$work/leaves")
  [ $# = 2 ] || { echo "$program: no version resource"; return 1; }
  offset=$1
  size=$2
  # VS_FIXEDFILEINFO follows the key "VS_VERSION_INFO" (6 + 32 bytes,
  # padded to 40): its signature, then the file version's two halves.
  [ "$(le32_at "$program" $((offset + 40)))" = $((0xFEEF04BD)) ] ||
    { echo "$program: no fixed version information"; return 1; }
  high=$(le32_at "$program" $((offset + 48)))
  low=$(le32_at "$program" $((offset + 52)))
  numbers="$((high >> 16)).$((high & 65535)).$((low >> 16))"
  if [ "$numbers" != "$expected" ] || [ $((low & 65535)) != 0 ]; then
    echo "$program: file version $numbers.$((low & 65535)), not $expected"
    return 1
  fi
  # The strings are UTF-16, each key and value ending in a 0 and padded
  # with 0s: one a line, a key's line ends in the key (the words before it,
  # lengths and type, come out as odd characters).
  dd if="$program" bs=1 skip="$offset" count="$size" 2>/dev/null |
    iconv -c -f UTF-16LE -t UTF-8 | tr -s '\000' '\n' >"$work/strings"
  value() { awk -v key="$1" 'found { print; exit } substr($0, length($0) - length(key) + 1) == key { found = 1 }' \
    "$work/strings"; }
  name=$(basename "$program")
  for pair in "FileVersion=$expected" "ProductVersion=$expected" "ProductName=ZORBICIDE" \
    "OriginalFilename=$name"; do
    key=${pair%%=*}
    [ "$(value "$key")" = "${pair#*=}" ] ||
      { echo "$program: $key is \"$(value "$key")\", not \"${pair#*=}\""; return 1; }
  done
  [ -n "$(value FileDescription)" ] || { echo "$program: no FileDescription"; return 1; }
  case $(value LegalCopyright) in
    "Copyright "[0-9]*) ;;
    *) echo "$program: LegalCopyright is \"$(value LegalCopyright)\""; return 1 ;;
  esac
}

# PROGRAM: its first icon group (RT_GROUP_ICON, type 14), of PNG images
# (RT_ICON, type 3) whose sizes it lists; 16 and 256 pixels among them.
check_icon() {
  program=$1
  leaves "$program" >"$work/leaves" || { echo "$program: no resource directory read"; return 1; }
  set -- $(awk '$1 == 14 { print $3; exit }' "$work/leaves")
  [ $# = 1 ] || { echo "$program: no icon"; return 1; }
  group=$1
  count=$(le16_at "$program" $((group + 4)))
  sizes=""
  i=0
  while [ "$i" -lt "$count" ]; do
    entry=$((group + 6 + 14 * i))
    width=$(bytes "$program" "$entry" 1)
    id=$(le16_at "$program" $((entry + 12)))
    set -- $(awk -v id="$id" '$1 == 3 && $2 == id { print $3; exit }' "$work/leaves")
    [ $# = 1 ] || { echo "$program: the icon's image $id is missing"; return 1; }
    [ "$(bytes "$program" "$1" 4)" = "137 80 78 71" ] ||
      { echo "$program: the icon's image $id is no PNG image"; return 1; }
    sizes="$sizes $((width == 0 ? 256 : width))"
    i=$((i + 1))
  done
  for wanted in 16 256; do
    case "$sizes " in
      *" $wanted "*) ;;
      *) echo "$program: the icon's sizes are$sizes, without $wanted"; return 1 ;;
    esac
  done
  echo "$(basename "$program"): an icon of$sizes pixels"
}

status=0
fail() {
  echo "FAILED: $*"
  status=1
}
for program in zorbic-format zorbic-memblock zorbicide; do
  if [ ! -f "$dir/$program.exe" ]; then
    echo "no $dir/$program.exe (a Windows build without the image libraries or Qt): left unchecked"
    continue
  fi
  out=$(check_version "$dir/$program.exe" "$version") || fail "$out"
done
if [ -f "$dir/zorbicide.exe" ]; then
  if out=$(check_icon "$dir/zorbicide.exe"); then echo "$out"; else fail "$out"; fi
fi

# The check refuses a wrong version, and a program that has no resources.
check_version "$dir/zorbic-format.exe" 0.0.1 >"$work/out" 2>&1 &&
  fail "zorbic-format.exe passed for version 0.0.1"
printf 'int main(void) { return 0; }\n' >"$work/bare.c"
x86_64-w64-mingw32-gcc "$work/bare.c" -o "$work/bare.exe" || fail "no program compiled"
out=$(check_version "$work/bare.exe" "$version") && fail "a program without resources passed: $out"
[ "$out" = "$work/bare.exe: no version resource" ] || fail "unexpected: $out"
out=$(check_icon "$work/bare.exe") && fail "a program without an icon passed: $out"

[ "$status" = 0 ] && echo "passed"
exit "$status"
