#!/bin/sh
# zorbic-lsp with a real client: Neovim's own, headless, with a private home,
# drives tests/fixtures/lsp/neovim_init.lua over the fixture game.zra. What
# the client saw must be the facts below, and the buffer it formatted, written
# back as Windows-1252 with CR LF, must be zorbic-format's file byte for byte.
# Exit status 77: skipped, the reason on the output.
#   lsp_neovim_test.sh SOURCE_DIR ZORBIC_LSP ZORBIC_FORMAT
set -u
fixtures=$1/tests/fixtures/lsp
command -v nvim >/dev/null || { echo "skipped: nvim not found (Debian: neovim)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
cp "$fixtures/game.zra" "$work/game.zra"
cd "$work" || exit 1
HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
XDG_STATE_HOME=$work/home/state XDG_CACHE_HOME=$work/home/cache \
ZORBIC_LSP=$2 ZORBIC_RESULTS=$work/results ZORBIC_FORMATTED=$work/formatted.zra \
  timeout 120 nvim --headless --clean -u "$fixtures/neovim_init.lua" game.zra </dev/null \
  >"$work/nvim.log" 2>&1
status=$?
[ "$status" = 0 ] || { echo "FAILED: nvim ended with status $status"; cat "$work/nvim.log"; exit 1; }
[ -f results ] || { echo "FAILED: no results written"; cat "$work/nvim.log"; exit 1; }

failed=0
expect() {
  grep -qxF "$1" results || { echo "missing: $1"; failed=1; }
}
expect 'diagnostic 6:0-6 NEXT without FOR'
expect 'formatted line 2: PRINT "€uro café"'
expect 'diagnostics after FOR: none'
expect 'completion WAIT KEY'
expect 'completed: WAIT KEY'
expect 'symbol 2 [Key] start:'
expect 'symbol 4 [Function] FUNCTION greet(name$)'
expect 'fold 3-5'
expect 'fold 6-7'
# Only one diagnostic: the stray NEXT.
[ "$(grep -c '^diagnostic ' results)" = 1 ] || { echo "more than one diagnostic"; failed=1; }
# Every word offered begins with what was typed.
if grep '^completion ' results | grep -qv '^completion WAIT K'; then
  echo "a word that does not fit \"wait k\" was offered"; failed=1
fi
"$3" <game.zra >expected.zra || { echo "zorbic-format failed"; failed=1; }
cmp expected.zra formatted.zra || { echo "the formatted buffer is not zorbic-format's file"; failed=1; }
if [ "$failed" != 0 ]; then
  echo "FAILED; the client saw:"; cat results; exit 1
fi
echo "passed"
