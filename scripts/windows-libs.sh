#!/bin/sh
# Cross-builds libpng and libjpeg-turbo for the Windows build from Debian's
# own source packages (zlib comes built, from libz-mingw-w64-dev), into
# DIR/libs. The sources are fetched as scripts/debian-source.sh says, so the
# machine's apt setup is left as it is. Done once per build folder.
set -e
dir=$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
libs="$dir/libs"
[ -f "$libs/lib/libpng16.a" ] && [ -f "$libs/lib/libjpeg.a" ] && exit 0

work="$dir/libs-src"
mkdir -p "$work"
. "$root/scripts/debian-source.sh"
echo "Fetching the sources of libpng and libjpeg-turbo (Debian source packages)"
debian_source_setup "$work"
cd "$work"
rm -rf libpng1.6* libjpeg-turbo*
debian_source_fetch libpng1.6
debian_source_fetch libjpeg-turbo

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
