#!/bin/sh
# The import-table check (scripts/check-windows-imports.sh, which make test
# runs on the Windows build) refuses a program that needs zlib1.dll, the
# fault of MinGW's libz.dll.a, and passes the same program linked with
# libz.a. Exit status 77: skipped, the reason on the output.
set -u
root=$1
cc=x86_64-w64-mingw32-gcc
command -v "$cc" >/dev/null || { echo "skipped: $cc not found (Debian: gcc-mingw-w64-x86-64)"; exit 77; }
[ -f /usr/x86_64-w64-mingw32/include/zlib.h ] || { echo "skipped: no zlib for MinGW (Debian: libz-mingw-w64-dev)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <zlib.h>\nint main(void) { return zlibVersion()[0] == 0; }\n' >"$work/z.c"
"$cc" "$work/z.c" -o "$work/dynamic.exe" -lz || exit 1
"$cc" "$work/z.c" -o "$work/static.exe" -static -lz || exit 1

if sh "$root/scripts/check-windows-imports.sh" "$work/dynamic.exe" >"$work/out" 2>&1; then
  echo "FAILED: a program importing zlib1.dll passed"; cat "$work/out"; exit 1
fi
grep -q "dynamic.exe imports DLLs that Windows does not ship: zlib1.dll$" "$work/out" || {
  echo "FAILED: zlib1.dll not named"; cat "$work/out"; exit 1
}
sh "$root/scripts/check-windows-imports.sh" "$work/static.exe" >"$work/out" 2>&1 || {
  echo "FAILED: the static program was refused"; cat "$work/out"; exit 1
}
# A file that is no program is refused too, not passed for importing nothing.
if sh "$root/scripts/check-windows-imports.sh" "$work/z.c" >"$work/out" 2>&1; then
  echo "FAILED: a C source passed as a Windows program"; cat "$work/out"; exit 1
fi
echo "passed"
