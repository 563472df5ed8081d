# What the two Windows test scripts share (sourced by scripts/windows_test.sh and
# scripts/windows_gui_test.sh):
#   windows_tools WHAT  checks for the cross compiler and Wine; where one is missing, "WHAT skipped: ..."
#                       and the script ends passing, or, with VEXM_WINDOWS_REQUIRED=1 (the test command),
#                       "WHAT failed: ..." and it ends failing. `skip WHAT MESSAGE` does the same for any other
#                       missing piece. Sets `wine` to the Wine that cmake/wine-run.sh uses.
#   windows_configure BUILD CMAKE-ARGS...
#                       configures BUILD as a Release cross build with MinGW-w64, its tests included.
#   wine_prefix BUILD   the build's own Wine prefix, BUILD/wineprefix, exported as VEXM_WINEPREFIX for
#                       cmake/wine-run.sh (and so for the tests ctest runs through it); made once, and settled
#                       (its server ended) before the tests start.
#   wine_ctest BUILD LOG CTEST-ARGS...
#                       runs the build's tests (those CTEST-ARGS select) under Wine, each up to three tries, its
#                       output into LOG; fails as ctest does.
#   Qt's variables are dropped: the test command sets QT_QPA_PLATFORM for the windows' tests, and with any
#   QT_* set Wine starts a program through a batch file, which takes no name outside ASCII and keeps a
#   program off the display (ctest gives the windows' suites their own).

skip() {
  if [ -n "${VEXM_WINDOWS_REQUIRED:-}" ]; then
    echo "$1 failed: $2"
    exit 1
  fi
  echo "$1 skipped: $2"
  exit 0
}
windows_tools() {
  command -v x86_64-w64-mingw32-g++-posix > /dev/null || skip "$1" "x86_64-w64-mingw32-g++-posix is not installed"
  wine=$(cmake/wine-run.sh --found) || skip "$1" "Wine is not installed"
}
windows_configure() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DVEXM_TESTS=ON "${@:2}" > /dev/null
}
wine_prefix() {
  export VEXM_WINEPREFIX="$PWD/$1/wineprefix"
  if [ ! -d "$VEXM_WINEPREFIX" ]; then
    cmake/wine-run.sh wineboot -i > /dev/null 2>&1 || true
    WINEPREFIX="$VEXM_WINEPREFIX" /usr/lib/wine/wineserver -w 2> /dev/null || true
  fi
}
# Under load a Wine process now and then ends before the program in it starts (a test "fails" in no time
# and passes when run again): a test gets up to three tries; a real fault fails all three.
wine_ctest() {
  ctest --test-dir "$1" "${@:3}" --output-on-failure -j2 --repeat until-pass:3 > "$2" 2>&1
}
for name in $(env | grep -oE '^QT_[A-Za-z0-9_]*' || true); do unset "$name"; done
