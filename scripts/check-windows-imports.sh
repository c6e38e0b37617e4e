#!/bin/sh
# Fails unless every given Windows program imports only DLLs that Windows
# itself ships (10 and later). A program that needs any other DLL does not
# start on a PC without it, and Wine hides that: it carries DLLs of its own
# (zlib1.dll among them). A new import here is looked up before it is
# added: a system DLL, or a library to link statically.
set -e
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
command -v "$objdump" >/dev/null || { echo "$objdump not found (Debian: binutils-mingw-w64-x86-64)"; exit 1; }
[ $# -gt 0 ] || { echo "usage: $0 PROGRAM.exe..."; exit 2; }

system_dlls="advapi32 authz comctl32 comdlg32 crypt32 d2d1 d3d11 d3d9 dwmapi dwrite dxgi gdi32 imm32
  kernel32 msvcrt netapi32 ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme
  version winmm winspool ws2_32 wtsapi32
  api-ms-win-core-synch-l1-2-0 api-ms-win-core-winrt-l1-1-0 api-ms-win-core-winrt-string-l1-1-0"

status=0
for program in "$@"; do
  if ! imports=$("$objdump" -p "$program" 2>&1); then
    echo "$program: not a Windows program: $imports"
    status=1
    continue
  fi
  names=$(echo "$imports" | sed -n 's/^[[:space:]]*DLL Name: *//p' | tr -d '\r')
  # Every program imports from KERNEL32 at least; none found is a table not read.
  if [ -z "$names" ]; then
    echo "$program: no import table found"
    status=1
    continue
  fi
  foreign=""
  for name in $names; do
    base=$(echo "$name" | tr '[:upper:]' '[:lower:]' | sed 's/\.\(dll\|drv\)$//')
    case " $(echo $system_dlls) " in
      *" $base "*) ;;
      *) foreign="$foreign $name" ;;
    esac
  done
  if [ -n "$foreign" ]; then
    echo "$program imports DLLs that Windows does not ship:$foreign"
    status=1
  fi
done
[ "$status" = 0 ] && echo "Windows programs import system DLLs only: $(for p in "$@"; do basename "$p"; done | tr '\n' ' ')"
exit "$status"
