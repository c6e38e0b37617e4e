#!/bin/sh
# Cross-builds Qt (static, only what a Widgets program needs) and QScintilla
# for the Windows editor, once, into a cache outside the clone:
#   ${ZORBIC_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zorbicide}/windows-qt-<key>
# The key names the source versions, the options and the cross compiler, so
# every clone, worktree and CI run on the machine shares one build, and a
# change of any of them makes a new one. The sources are Debian's own
# (fetched as scripts/debian-source.sh says), the host's Qt version, whose
# tools then serve the cross build.
#   windows-qt.sh           builds the cache unless it is there; prints its folder
#   windows-qt.sh --prefix  prints the folder only (it may not exist yet)
# Exit status 3: the sources could not be fetched (no network, say).
# The build runs in a work folder beside the cache and is moved into place
# when complete, so a broken or killed build never counts as one.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$root/cmake/mingw-w64.cmake"
qscintilla_list="$root/cmake/qscintilla/CMakeLists.txt"
cache_root=${ZORBIC_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zorbicide}

host_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || {
    echo "$1 is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  }
}
qt_version=$(host_version qt6-base-dev)
qscintilla_version=$(host_version libqscintilla2-qt6-dev)
compiler=$(command -v x86_64-w64-mingw32-g++-posix || true)
[ -n "$compiler" ] || { echo "MinGW-w64 not found (Debian: g++-mingw-w64-x86-64)" >&2; exit 1; }

# Each of these was found by a build that failed or came out wrong without
# it (the README's Windows section names the traps): change them with care.
qt_options="-xplatform win32-g++ -qt-host-path /usr -release -static -static-runtime
  -nomake tests -nomake examples -no-dbus -no-opengl -no-pkg-config -no-icu -no-feature-sql
  -no-feature-network -no-feature-xml -no-feature-concurrent -no-feature-vulkan
  -no-feature-tabletevent -no-feature-androiddeployqt -qt-zlib -qt-libpng -no-libjpeg -qt-pcre
  -qt-harfbuzz -qt-freetype -qt-doubleconversion"

key=$( {
  echo "$qt_options"
  "$compiler" --version | head -1
  dpkg-query -W -f='${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev 2>/dev/null || true
  cat "$toolchain" "$qscintilla_list"
} | sha256sum | cut -c1-12)
prefix="$cache_root/windows-qt-$qt_version-qscintilla-$qscintilla_version-$key"
if [ "$1" = --prefix ]; then
  echo "$prefix"
  exit 0
fi
[ -f "$prefix/zorbic-cache.txt" ] && { echo "$prefix"; exit 0; }

mkdir -p "$cache_root"
# One build at a time on the machine; a second caller waits, then finds it.
exec 9>"$cache_root/.windows-qt.lock"
flock 9
[ -f "$prefix/zorbic-cache.txt" ] && { echo "$prefix"; exit 0; }

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
work="$prefix.work"
rm -rf "$work"
mkdir -p "$work"
start=$(date +%s)
. "$root/scripts/debian-source.sh"
echo "Qt and QScintilla for Windows, once per machine (about 20 minutes on 2 cores, 5 on 15)" >&2
echo "Fetching the sources of Qt $qt_version and QScintilla $qscintilla_version" >&2
unfetched() {
  echo "The sources of Qt or QScintilla could not be fetched" >&2
  cd "$cache_root"
  rm -rf "$work"
  exit 3
}
debian_source_setup "$work" >&2 || unfetched
cd "$work"
# The host's version first: its tools must match. The same upstream
# version with another Debian revision after that.
same_upstream() {
  # shellcheck disable=SC2086
  apt-cache $DEBIAN_SOURCE_APT showsrc "$1" | sed -n "s/^Version: \(${2%%+*}[+-].*\)/\1/p" | sort -rVu
}
# shellcheck disable=SC2046
debian_source_fetch qt6-base "$qt_version" $(same_upstream qt6-base "$qt_version") || unfetched
# shellcheck disable=SC2046
debian_source_fetch qscintilla2 "$qscintilla_version" \
  $(same_upstream qscintilla2 "$qscintilla_version") || unfetched
qt_source=$(ls -d "$work"/qt6-base-*/ | head -1)
qscintilla_source=$(ls -d "$work"/qscintilla2-*/ | head -1)

# Installed under DESTDIR with the final prefix, so the paths that Qt's
# files name are the cache's own once moved.
stage="$work/stage"
echo "Configuring Qt for Windows (log: $work/qt-configure.log)" >&2
mkdir -p "$work/qt-build"
cd "$work/qt-build"
# shellcheck disable=SC2086
"$qt_source/configure" -prefix "$prefix" $qt_options -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  >"$work/qt-configure.log" 2>&1 || { tail -40 "$work/qt-configure.log" >&2; exit 1; }
echo "Building Qt with $jobs jobs (log: $work/qt-build.log)" >&2
cmake --build . --parallel "$jobs" >"$work/qt-build.log" 2>&1 || {
  tail -40 "$work/qt-build.log" >&2
  exit 1
}
DESTDIR="$stage" cmake --install . >"$work/qt-install.log" 2>&1 || {
  tail -40 "$work/qt-install.log" >&2
  exit 1
}

echo "Building QScintilla with $jobs jobs (log: $work/qscintilla-build.log)" >&2
cmake -S "$root/cmake/qscintilla" -B "$work/qscintilla-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DQSCINTILLA_SOURCE="$qscintilla_source" -DQT_PREFIX="$stage$prefix" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DCMAKE_INSTALL_PREFIX="$stage$prefix" \
  >"$work/qscintilla-build.log" 2>&1 &&
  cmake --build "$work/qscintilla-build" --parallel "$jobs" >>"$work/qscintilla-build.log" 2>&1 &&
  cmake --install "$work/qscintilla-build" >>"$work/qscintilla-build.log" 2>&1 || {
  tail -40 "$work/qscintilla-build.log" >&2
  exit 1
}

end=$(date +%s)
{
  echo "Qt $qt_version ($(basename "$qt_source")), QScintilla $qscintilla_version ($(basename "$qscintilla_source"))"
  echo "compiler: $("$compiler" --version | head -1)"
  echo "options: $(echo $qt_options)"
  echo "built in $((end - start)) s with $jobs jobs; build tree $(du -sh "$work" | cut -f1)"
} >"$stage$prefix/zorbic-cache.txt"
rm -rf "$prefix"
mv "$stage$prefix" "$prefix"
cd "$cache_root"
rm -rf "$work"
echo "Qt and QScintilla for Windows built in $((end - start)) s, $(du -sh "$prefix" | cut -f1) in $prefix" >&2
echo "$prefix"
