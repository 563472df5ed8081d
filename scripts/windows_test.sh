#!/usr/bin/env bash
# The Windows build: cross-builds everything that needs no Qt with MinGW-w64, runs its test suites under
# Wine, and checks that vexmasm.exe and vexmrun.exe give the same bytes and end states as the Linux build
# (LINUX_BIN, default build-test/bin) on every example. Skipped, with a message, where the cross compiler
# or Wine is missing.
# Usage: bash scripts/windows_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix > /dev/null; then
  echo "Windows test skipped: x86_64-w64-mingw32-g++-posix is not installed"
  exit 0
fi
wine=""
for w in /usr/lib/wine/wine64 wine64 wine; do
  if command -v "$w" > /dev/null 2>&1; then
    wine=$w
    break
  fi
done
if [ -z "$wine" ]; then
  echo "Windows test skipped: Wine is not installed"
  exit 0
fi

linux_bin="${LINUX_BIN:-build-test/bin}"
export VEXM_WINEPREFIX="$PWD/build-win/wineprefix"
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DVEXM_GUI=OFF -DVEXM_TESTS=ON > /dev/null
cmake --build build-win -j2
# A Wine prefix of the build's own, made once.
[ -d "$VEXM_WINEPREFIX" ] || cmake/wine-run.sh wineboot -i > /dev/null 2>&1 || true
ctest --test-dir build-win --output-on-failure -j2 > build-win/ctest.log 2>&1 || {
  grep -E "Failed|Error|error" build-win/ctest.log | head -40
  echo "Windows tests failed under Wine; the log is build-win/ctest.log"
  exit 1
}
grep -E "tests passed" build-win/ctest.log

# The same examples through both builds: object bytes, console text and the end state of every run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for example in examples/*.asm; do
  name=$(basename "$example" .asm)
  mkdir -p "$work/linux" "$work/win"
  cp "$example" "$work/linux/$name.asm"
  cp "$example" "$work/win/$name.asm"
  (cd "$work/linux" && "$OLDPWD/$linux_bin/vexmasm" "$name.asm" "$name.vxm" -L2 "$name.txt" > console.txt)
  (cd "$work/win" && "$OLDPWD/cmake/wine-run.sh" "$OLDPWD/build-win/bin/vexmasm.exe" "$name.asm" "$name.vxm" \
    -L2 "$name.txt" | tr -d '\r' > console.txt)
  cmp "$work/linux/$name.vxm" "$work/win/$name.vxm" || { echo "$name: object files differ"; exit 1; }
  diff "$work/linux/console.txt" "$work/win/console.txt" || { echo "$name: console text differs"; exit 1; }
  diff <(cat "$work/linux/$name.txt") <(tr -d '\r' < "$work/win/$name.txt") \
    || { echo "$name: listings differ"; exit 1; }
  "$linux_bin/vexmrun" --dump --vars "$work/linux/$name.vxm" > "$work/linux/run.txt" || true
  cmake/wine-run.sh build-win/bin/vexmrun.exe --dump --vars "$work/win/$name.vxm" | tr -d '\r' \
    > "$work/win/run.txt" || true
  diff "$work/linux/run.txt" "$work/win/run.txt" || { echo "$name: vexmrun end states differ"; exit 1; }
  rm -rf "$work/linux" "$work/win"
  echo "$name: the same on Windows"
done
echo "Windows test passed."
