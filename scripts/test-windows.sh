#!/bin/sh
# Checks the import tables of the cross-built programs, then runs the
# cross-built core tests under Wine, in a Wine prefix of the build folder's
# own: made on the first run (a few seconds), reused after that. No Mono or
# Gecko is offered and no display is needed.
set -e
dir=$(cd "${1:-build-windows}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
# What the build made for shipping, and the tests: system DLLs only.
# zorbic-memblock.exe and zorbicide.exe are left out of a build without the
# image libraries or Qt.
programs="$dir/zorbic-format.exe $dir/zr.exe $dir/zorbic_core_tests.exe"
for optional in zorbic-memblock.exe zorbicide.exe; do
  [ -f "$dir/$optional" ] && programs="$programs $dir/$optional"
done
imports=0
# shellcheck disable=SC2086
sh "$root/scripts/check-windows-imports.sh" $programs || imports=1
shards=${JOBS:-4}
# A fixed locale gives the same ANSI code page (1252) on every machine.
export WINEPREFIX="$dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
fi
cd "$dir"
echo "Windows core tests under Wine, in $shards parts at once"
# Each part is one process: a Wine start costs more than most tests.
i=0
pids=""
while [ "$i" -lt "$shards" ]; do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
    wine ./zorbic_core_tests.exe --gtest_brief=1 >"wine-tests-$i.log" 2>&1 &
  pids="$pids $!"
  i=$((i + 1))
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
# gtest's summaries, with the CR that Wine's console adds taken off.
count() {
  n=$(tr -d '\r' <"$2" | sed -n "s/^\[$1\] \([0-9]*\) tests\{0,1\}[ .].*/\1/p" | tail -1)
  echo "${n:-0}"
}
passed=0
failed=0
skipped=0
i=0
while [ "$i" -lt "$shards" ]; do
  log="wine-tests-$i.log"
  tr -d '\r' <"$log" | grep -v '^Running main() from\|^\[==========\]\|^\[  PASSED  \]' || true
  ran=$(count ========== "$log")
  passed_here=$(count "  PASSED  " "$log")
  skipped_here=$(count "  SKIPPED " "$log")
  passed=$((passed + passed_here))
  skipped=$((skipped + skipped_here))
  failed=$((failed + ran - passed_here - skipped_here))
  # A part that ran nothing did not start (a missing DLL, a broken prefix).
  if [ "$ran" = 0 ]; then
    echo "part $i ran no test"
    status=1
  fi
  i=$((i + 1))
done
echo "Windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ] || status=1
if [ "$imports" != 0 ]; then
  echo "FAILED: a Windows program imports a DLL that Windows does not ship (see above)"
  status=1
fi
exit "$status"
