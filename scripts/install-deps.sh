#!/bin/sh
# Installs the Debian packages the editor needs; only what is missing is
# installed, and sudo is used only when not root.
#
#   install-deps.sh [--test] [--windows] [package...]
#
# With no option: what building and running the editor needs (its tests and
# benchmarks are part of the build; scdoc turns the manual pages into
# troff; the language server reads and writes JSON with nlohmann-json3-dev;
# djpeg is the benchmark's yardstick for the JPEG conversion).
# --test adds what the tests use besides: Xvfb and xdotool run the real
# editor on a private display and type into it; lintian, man-db, appstream
# and desktop-file-utils check the package the way a distribution does;
# Neovim is the real client the language server is tested with; ccache,
# which the builds compile through when it is there (CI's builds of fresh
# clones, above all); and all of --windows, since the tests run the Windows
# programs too.
# --windows adds the MinGW-w64 cross compiler, zlib for it, GoogleTest's
# sources and Wine, which build and run the Windows programs (about 1.1 GB);
# dpkg-dev unpacks the Debian source packages of libpng and libjpeg-turbo
# for them; nsis and zip make the installer and the portable zip. Further package names are installed too (make fuzz asks for
# clang).
set -e
BUILD="cmake make g++ pkg-config qt6-base-dev libqscintilla2-qt6-dev libpng-dev libjpeg-dev \
libgtest-dev libgmock-dev libbenchmark-dev libjpeg-turbo-progs fonts-liberation fonts-dejavu-core scdoc \
nlohmann-json3-dev libfontconfig-dev"
TEST="xvfb xdotool lintian man-db appstream desktop-file-utils neovim ccache"
WINDOWS="g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev googletest wine wine64 nsis zip"
PACKAGES="$BUILD"
for word in "$@"; do
  case "$word" in
    --test) PACKAGES="$PACKAGES $TEST $WINDOWS" ;;
    --windows) PACKAGES="$PACKAGES $WINDOWS" ;;
    -*) echo "install-deps.sh: unknown option $word" >&2; exit 2 ;;
    *) PACKAGES="$PACKAGES $word" ;;
  esac
done
missing=""
for p in $PACKAGES; do
  case " $missing " in *" $p "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
