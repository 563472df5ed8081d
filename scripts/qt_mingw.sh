#!/usr/bin/env bash
# Builds the Qt that the Windows program needs: Debian's own qt6-base source (the same version as the Linux
# build), cross-compiled with MinGW-w64 into a static Qt with Core, Gui, Widgets, PrintSupport, Test and the
# windows and offscreen platforms. Debian's own Qt provides the host tools (moc, rcc, uic).
#
# The result goes into a cache outside the work tree,
#     ${VEXM_QT_MINGW_CACHE:-~/.cache/vexmira}/qt6-mingw-<version>
# and is reused for as long as this script and the toolchain's compilers are unchanged. The script prints that
# folder as its last line, so a caller can write
#     qt=$(bash scripts/qt_mingw.sh | tail -1)
# Cost on 2 cores: about 18 minutes (1054 s for the build itself, measured); 106 MB installed.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD

qt_version=6.4.2
cache_root="${VEXM_QT_MINGW_CACHE:-$HOME/.cache/vexmira}"
prefix="$cache_root/qt6-mingw-$qt_version"
# The recipe is this script without its comments (a reworded note rebuilds nothing); of the toolchain file
# only the compilers and link flags matter to Qt.
recipe=$(cat <(grep -vE '^[[:space:]]*#' "$here/scripts/qt_mingw.sh") \
  <(grep -E '_COMPILER|_FLAGS_INIT' "$here/cmake/mingw-w64.cmake") | sha256sum | cut -d' ' -f1)

if [ -f "$prefix/.recipe" ] && [ "$(cat "$prefix/.recipe")" = "$recipe" ]; then
  echo "Qt for MinGW-w64 is cached"
  echo "$prefix"
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The source comes through apt: a deb-src entry for the machine's own mirror and suite, added only when none
# is there. Read the first deb entry of the machine (deb822 or one-line form).
if ! apt-get source --print-uris qt6-base > /dev/null 2>&1 \
  || ! apt-get source --print-uris qt6-base 2>/dev/null | grep -q "qt6-base_$qt_version"; then
  uri=""
  suite=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -qE '^Types:.*\bdeb\b' "$f" && grep -q 'debian-archive-keyring' "$f"; then
      uri=$(grep -m1 '^URIs:' "$f" | awk '{print $2}')
      suite=$(grep -m1 '^Suites:' "$f" | awk '{print $2}')
      break
    fi
  done
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    read -r uri suite < <(awk '$1 == "deb" && $0 !~ /security/ {print $2, $3; exit}' /etc/apt/sources.list)
  fi
  if [ -z "$uri" ]; then
    echo "no Debian deb entry found in /etc/apt to add a deb-src entry for" >&2
    exit 1
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' "$uri" "$suite" \
    /usr/share/keyrings/debian-archive-keyring.gpg | $sudo tee /etc/apt/sources.list.d/vexmira-deb-src.sources \
    > /dev/null
  echo "Added the source entry /etc/apt/sources.list.d/vexmira-deb-src.sources (for $uri $suite)"
  $sudo apt-get update -qq
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qt-mingw.XXXXXX")
[ -n "${VEXM_QT_KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
started=$(date +%s)
(cd "$work" && apt-get source --download-only qt6-base > /dev/null 2>&1)
(cd "$work" && dpkg-source -x qt6-base_*.dsc src > /dev/null 2>&1)
src="$work/src"

# Debian's repacked source has no tablet headers for the windows platform plugin: build that plugin without
# its tablet backend (tablet events still exist in Qt, they just never come from a tablet).
plugin="$src/src/plugins/platforms/windows"
sed -i 's/CONDITION QT_FEATURE_tabletevent$/CONDITION QT_FEATURE_tabletevent AND EXISTS ${QtBase_SOURCE_DIR}\/src\/3rdparty\/wintab/' \
  "$plugin/CMakeLists.txt"
grep -q 'EXISTS ${QtBase_SOURCE_DIR}/src/3rdparty/wintab' "$plugin/CMakeLists.txt"
sed -i 's/QT_CONFIG(tabletevent)/(QT_CONFIG(tabletevent) \&\& QWINDOWS_HAS_WINTAB)/' "$plugin"/*.cpp "$plugin"/*.h

# The smallest Qt the program needs: no OpenGL, D-Bus, SQL, network, XML or ICU; every third-party library
# bundled, so nothing of the build machine's own libraries comes along.
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DCMAKE_CXX_FLAGS="-DQWINDOWS_HAS_WINTAB=0" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
  -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF \
  -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
  -DFEATURE_printsupport=ON -DFEATURE_testlib=ON -DFEATURE_style_windowsvista=ON > "$work/configure.log" 2>&1 || {
  tail -60 "$work/configure.log"
  exit 1
}
cmake --build "$work/build" -j2 > "$work/build.log" 2>&1 || {
  grep -E "error|Error" "$work/build.log" | head -40
  exit 1
}
rm -rf "$prefix"
cmake --install "$work/build" > /dev/null
echo "$recipe" > "$prefix/.recipe"
echo "Qt for MinGW-w64 built in $(($(date +%s) - started)) s, $(du -sh "$prefix" | cut -f1) installed"
echo "$prefix"
