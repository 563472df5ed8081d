#!/usr/bin/env bash
# The Windows build: cross-builds everything that needs no Qt with MinGW-w64, runs its test suites under
# Wine, and checks that vexmasm.exe and vexmrun.exe give the same bytes and end states as the Linux build
# (LINUX_BIN, default build-test/bin) on every example, in folders whose names lie outside Windows-1252
# and from a file saved as "UTF-8 with BOM". Checks that each program carries its manifest (UTF-8 code
# page, long paths), icon and version, and that a release is stripped and small. Skipped, with a message,
# where the cross compiler or Wine is missing; with VEXM_WINDOWS_REQUIRED=1 (the test command) that is a
# failure.
# Usage: bash scripts/windows_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/windows_common.sh
windows_tools "Windows test"

linux_bin="${LINUX_BIN:-build-test/bin}"
windows_configure build-win -DVEXM_GUI=OFF
cmake --build build-win -j2
wine_prefix build-win
wine_ctest build-win build-win/ctest.log || {
  grep -E "\*\*\*(Failed|Exception|Timeout)|tests failed" build-win/ctest.log || true
  echo "Windows tests failed under Wine; the log is build-win/ctest.log"
  exit 1
}
grep -E "tests passed" build-win/ctest.log

# What each program carries: no symbol table, no debugging sections, under 1.5 MB; the manifest, the
# icon and the version among its resources (types 24, 3 and 14, 16).
objdump=x86_64-w64-mingw32-objdump
for program in vexmasm vexmrun; do
  exe=build-win/bin/$program.exe
  size=$(stat -c %s "$exe")
  [ "$size" -lt 1500000 ] || { echo "$program.exe: $size bytes, not under 1.5 MB"; exit 1; }
  ! "$objdump" -h "$exe" | grep -q " \.debug" || { echo "$program.exe has debugging sections"; exit 1; }
  x86_64-w64-mingw32-nm "$exe" 2>&1 | grep -q "no symbols" || { echo "$program.exe has a symbol table"; exit 1; }
  resources=$("$objdump" -p "$exe" | sed -n '/Resource Directory section/,$p' | grep -oE "^0[0-9a-f]{2}   Entry: ID: 0x[0-9a-f]+" |
    awk '{print $NF}' | sort | tr '\n' ' ')
  [ "$resources" = "0x000003 0x00000e 0x000010 0x000018 " ] \
    || { echo "$program.exe: resource types $resources, not an icon, a version and a manifest"; exit 1; }
  grep -aq "<activeCodePage[^>]*>UTF-8</activeCodePage>" "$exe" || { echo "$program.exe: no UTF-8 code page"; exit 1; }
  grep -aq "<longPathAware[^>]*>true</longPathAware>" "$exe" || { echo "$program.exe is not long-path aware"; exit 1; }
  strings -el "$exe" | grep -A1 -x "OriginalFilename" | grep -qx "$program.exe" \
    || { echo "$program.exe: its version resource does not name it"; exit 1; }
  echo "$program.exe: $size bytes, stripped, with its manifest, icon and version"
done

# The same examples through both builds: object bytes, console text and the end state of every run. The
# programs take the paths on their command lines, through folders named with characters that no Windows
# code page but UTF-8 holds together; one more source is an example saved as "UTF-8 with BOM".
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sources=$(mktemp -d -p "$work")
cp examples/*.asm "$sources/"
printf '\xEF\xBB\xBF' | cat - examples/soma.asm > "$sources/soma-bom.asm"
folder="Łukasz/Nguyễn"
for example in "$sources"/*.asm; do
  name=$(basename "$example" .asm)
  mkdir -p "$work/linux/$folder" "$work/win/$folder"
  cp "$example" "$work/linux/$folder/$name.asm"
  cp "$example" "$work/win/$folder/$name.asm"
  at="$folder/$name"
  (cd "$work/linux" && "$OLDPWD/$linux_bin/vexmasm" "$at.asm" "$at.vxm" -L2 "$at.txt" > console.txt)
  (cd "$work/win" && "$OLDPWD/cmake/wine-run.sh" "$OLDPWD/build-win/bin/vexmasm.exe" "$at.asm" "$at.vxm" \
    -L2 "$at.txt" | tr -d '\r' > console.txt)
  grep -q "Sucesso." "$work/win/console.txt" || { cat "$work/win/console.txt"; echo "$name: not assembled"; exit 1; }
  cmp "$work/linux/$at.vxm" "$work/win/$at.vxm" || { echo "$name: object files differ"; exit 1; }
  diff "$work/linux/console.txt" "$work/win/console.txt" || { echo "$name: console text differs"; exit 1; }
  diff <(cat "$work/linux/$at.txt") <(tr -d '\r' < "$work/win/$at.txt") \
    || { echo "$name: listings differ"; exit 1; }
  "$linux_bin/vexmrun" --dump --vars "$work/linux/$at.vxm" > "$work/linux/run.txt" || true
  (cd "$work/win" && "$OLDPWD/cmake/wine-run.sh" "$OLDPWD/build-win/bin/vexmrun.exe" --dump --vars "$at.vxm" \
    | tr -d '\r' > run.txt) || true
  grep -q "HALTED=" "$work/win/run.txt" || { echo "$name: vexmrun.exe did not run $at.vxm"; exit 1; }
  diff "$work/linux/run.txt" "$work/win/run.txt" || { echo "$name: vexmrun end states differ"; exit 1; }
  mkdir -p "$work/objects"
  cp "$work/win/$at.vxm" "$work/objects/$name.vxm"
  rm -rf "$work/linux" "$work/win"
  echo "$name: the same on Windows"
done
# The mark changes nothing: the same object file as the example without it.
cmp "$work/objects/soma.vxm" "$work/objects/soma-bom.vxm" || { echo "soma-bom: not assembled as soma"; exit 1; }
# A path longer than the 260 characters of older Windows.
long="$work/$(printf 'pasta-longa-%.0s' $(seq 15))/$(printf 'Łukasz-Nguyễn-%.0s' $(seq 10))"
mkdir -p "$long"
cp examples/soma.asm "$long/soma.asm"
out=$(cmake/wine-run.sh build-win/bin/vexmasm.exe "Z:$long/soma.asm" "Z:$long/soma.vxm")
grep -q "Sucesso." <<< "$out" || { echo "vexmasm.exe did not assemble a source on a path of ${#long} characters"; exit 1; }
cmp "$long/soma.vxm" "$work/objects/soma.vxm" || { echo "soma on a long path: another object file"; exit 1; }
out=$(cmake/wine-run.sh build-win/bin/vexmrun.exe "Z:$long/soma.vxm")
grep -q "HALTED=1" <<< "$out" || { echo "vexmrun.exe did not run an object file on a long path"; exit 1; }
echo "soma: the same on a path of ${#long} characters"
echo "Windows test passed."
