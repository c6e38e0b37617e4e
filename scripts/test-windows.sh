#!/bin/sh
# Checks the import tables of the cross-built programs, then runs the
# cross-built core tests and the window tests under Wine, in a Wine prefix
# of the build folder's own: made on the first run (a few seconds), reused
# after that. No Mono or Gecko is offered and no display is needed.
set -e
dir=$(cd "${1:-build-windows}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
# What the build made for shipping, and the tests: system DLLs only.
# zorbic-memblock.exe and zorbicide.exe are left out of a build without the
# image libraries or Qt.
programs="$dir/zorbic-format.exe $dir/zr.exe $dir/zorbic_core_tests.exe"
for optional in zorbic-memblock.exe zorbicide.exe zorbic_gui_tests.exe zorbic_recording_compiler.exe; do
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
status=0
passed=0
failed=0
skipped=0
# gtest's summaries, with the CR that Wine's console adds taken off.
count() {
  n=$(tr -d '\r' <"$2" | sed -n "s/^\[$1\] \([0-9]*\) tests\{0,1\}[ .].*/\1/p" | tail -1)
  echo "${n:-0}"
}
# Failures named in tests/windows_known_failures.txt are reported apart.
known=$(sed -n 's/^\([^#[:space:]][^[:space:]]*\).*/\1/p' "$root/tests/windows_known_failures.txt")
# Runs one test program in $shards parts at once, each one process (a Wine
# start costs more than most tests), and adds up what they say.
run_tests() {
  program=$1
  label=$2
  echo "$label under Wine, in $shards parts at once"
  started=$(date +%s)
  i=0
  pids=""
  while [ "$i" -lt "$shards" ]; do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
      wine "./$program" --gtest_brief=1 >"wine-$program-$i.log" 2>&1 &
    pids="$pids $!"
    i=$((i + 1))
  done
  for pid in $pids; do wait "$pid" || true; done
  passed_all=0
  failed_all=0
  known_all=0
  skipped_all=0
  i=0
  while [ "$i" -lt "$shards" ]; do
    log="wine-$program-$i.log"
    ran=$(count ========== "$log")
    passed_here=$(count "  PASSED  " "$log")
    skipped_here=$(count "  SKIPPED " "$log")
    passed_all=$((passed_all + passed_here))
    skipped_all=$((skipped_all + skipped_here))
    known_here=0
    again_here=0
    for name in $(tr -d '\r' <"$log" | sed -n 's/^\[  FAILED  \] \([^ ,]*\).* ([0-9]* ms)$/\1/p'); do
      if printf '%s\n' "$known" | grep -qxF "$name"; then
        echo "known failure: $name"
        known_here=$((known_here + 1))
      elif wine "./$program" --gtest_filter="$name" --gtest_brief=1 >"wine-$program-again.log" 2>&1 &&
        [ "$(count "  PASSED  " "wine-$program-again.log")" = 1 ]; then
        # Wine now and then fails to start a child process while the parts
        # run at once ("Can't recognize ... as an internal or external
        # command"): a test that fails so is run once more, alone, and
        # said to have failed before (its log follows).
        echo "failed, then passed when run again alone: $name"
        again_here=$((again_here + 1))
      fi
    done
    known_all=$((known_all + known_here))
    passed_here=$((passed_here + again_here))
    passed_all=$((passed_all + again_here))
    failed_here=$((ran - passed_here - skipped_here - known_here))
    failed_all=$((failed_all + failed_here))
    # What failed, and what the tests said on the way.
    if [ "$failed_here" != 0 ] || [ "$skipped_here" != 0 ] || [ "$again_here" != 0 ]; then
      tr -d '\r' <"$log" | grep -v 'does not support propagateSizeHints' |
        grep -v '^Running main() from\|^\[==========\]\|^\[  PASSED  \]' || true
    fi
    # A part without its summary did not start (a missing DLL, a broken
    # prefix) or ended in a crash: its log says which.
    if ! tr -d '\r' <"$log" | grep -q '^\[==========\] [0-9]* tests\{0,1\} from .* ran'; then
      tr -d '\r' <"$log" | grep -v 'does not support propagateSizeHints' | tail -40
      echo "$program part $i ended before its summary (log: $dir/$log)"
      status=1
    fi
    i=$((i + 1))
  done
  echo "$label: $passed_all passed, $failed_all failed, $known_all known failures, $skipped_all skipped" \
    "($(($(date +%s) - started)) s)"
  passed=$((passed + passed_all))
  failed=$((failed + failed_all))
  skipped=$((skipped + skipped_all))
}
run_tests zorbic_core_tests.exe "Windows core tests"
# The window tests, offscreen (the program sets the platform and the fonts
# itself: Wine hands on no QT_ variable), when Qt was cross-built.
if [ -f zorbic_gui_tests.exe ]; then
  run_tests zorbic_gui_tests.exe "Windows window tests"
else
  echo "No zorbic_gui_tests.exe: the Windows window tests are left out (no Qt for Windows)"
fi
echo "Windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ] || status=1
if [ "$imports" != 0 ]; then
  echo "FAILED: a Windows program imports a DLL that Windows does not ship (see above)"
  status=1
fi
exit "$status"
