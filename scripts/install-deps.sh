#!/bin/sh
# Installs the Debian packages the editor needs to build, run and test
# (scdoc turns the manual pages into troff; lintian, man-db, appstream and
# desktop-file-utils check the package the way a distribution does).
# Only what is missing is installed; sudo is used only when not root.
# Further package names on the command line are installed too (make fuzz
# asks for clang). The MinGW-w64 cross compiler, zlib for it, GoogleTest's
# sources and Wine build and run the Windows programs and tests; dpkg-dev
# unpacks the Debian source packages of libpng and libjpeg-turbo for them.
# Xvfb and xdotool let the tests run the real editor on a private display
# and type into it.
set -e
PACKAGES="cmake make g++ pkg-config xvfb xdotool qt6-base-dev libqscintilla2-qt6-dev libpng-dev libjpeg-dev \
libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation fonts-dejavu-core scdoc \
lintian man-db appstream desktop-file-utils \
g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev googletest wine wine64 $*"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
