#!/bin/sh
# Cross-builds libpng and libjpeg-turbo for the Windows build from Debian's
# own source packages (zlib comes built, from libz-mingw-w64-dev), into
# DIR/libs. The sources are fetched with apt-get source through a private
# list of source repositories, made from the machine's Debian repositories,
# so the machine's apt setup is left as it is. Done once per build folder.
set -e
dir=$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
libs="$dir/libs"
[ -f "$libs/lib/libpng16.a" ] && [ -f "$libs/lib/libjpeg.a" ] && exit 0

work="$dir/libs-src"
apt="$work/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -q debian "$f" && \
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt/sources.list"
else
  : > "$apt/sources.list"
fi
APT="-o Dir::Etc::SourceList=$apt/sources.list -o Dir::Etc::SourceParts=$apt/sources.list.d
  -o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache"
# Root's apt would hand the downloads to its own user, who may not write here.
[ "$(id -u)" = 0 ] && APT="$APT -o APT::Sandbox::User=root"
echo "Fetching the sources of libpng and libjpeg-turbo (Debian source packages)"
# shellcheck disable=SC2086
apt-get $APT -qq update
cd "$work"
rm -rf libpng1.6* libjpeg-turbo*
# The newest version that the repositories really hold: a mirror may list
# a security update whose files it lacks.
fetch() {
  # shellcheck disable=SC2086
  for version in $(apt-cache $APT showsrc "$1" | sed -n 's/^Version: //p' | sort -rVu); do
    apt-get $APT -qq source "$1=$version" >/dev/null 2>&1 && return 0
  done
  echo "no source of $1 could be fetched" >&2
  return 1
}
fetch libpng1.6
fetch libjpeg-turbo

toolchain="$root/cmake/mingw-w64.cmake"
build() {  # source folder, then the project's own options
  src=$1
  shift
  cmake -S "$src" -B "$src/build-windows" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$libs" "$@" >/dev/null
  cmake --build "$src/build-windows" -j "${JOBS:-4}" >/dev/null
  cmake --install "$src/build-windows" >/dev/null
}
echo "Building libpng and libjpeg-turbo for Windows"
build "$(ls -d "$work"/libpng1.6-*/ | head -1)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF
build "$(ls -d "$work"/libjpeg-turbo-*/ | head -1)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
