#!/bin/sh
# Runs the cross-built core tests under Wine, in a Wine prefix of the build
# folder's own: made on the first run (a few seconds), reused after that.
# No Mono or Gecko is offered and no display is needed.
set -e
dir=$(cd "${1:-build-windows}" && pwd)
export WINEPREFIX="$dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
fi
cd "$dir"
echo "Windows core tests under Wine"
# One process for all tests: each Wine start costs more than most tests.
wine ./zorbic_core_tests.exe --gtest_brief=1
