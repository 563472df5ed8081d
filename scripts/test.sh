#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test, then fuzzes
# the assembler, the symbol-file reader and vexmrun's cases files briefly. Usage: bash scripts/test.sh   (FUZZ_SECONDS=0 skips the fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs=2
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXM_SANITIZE=ON -DVEXM_TESTS=ON
cmake --build build-test -j"$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j"$jobs"

# The Debian package, installed into a scratch root and used as a lab machine would.
bash scripts/package_test.sh

# The Windows build of everything without Qt, its tests under Wine, and the same results as here.
LINUX_BIN=build-test/bin VEXM_WINDOWS_REQUIRED=1 bash scripts/windows_test.sh

# The Windows program with its windows: Qt for MinGW-w64, built once into a cache outside the work tree
# (about 18 minutes the first time), then vexmsim.exe, the windows' tests under Wine, the setup program
# and a run on a virtual display.
echo "Qt for MinGW-w64: from the cache, or built into it now (once, about 18 minutes on 2 cores)"
# (Its messages shown as they come; its last line, the folder, kept. tee writes to the standard error it
# inherited: reopening /dev/stderr would truncate a log file that both outputs go to.)
qt=$(bash scripts/qt_mingw.sh | tee >(cat >&2) | tail -1)
VEXM_QT_MINGW="$qt" VEXM_WINDOWS_REQUIRED=1 bash scripts/windows_gui_test.sh

fuzz_seconds="${FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXM_FUZZ=ON \
    -DVEXM_TESTS=OFF -DVEXM_GUI=OFF > /dev/null
  cmake --build build-fuzz -j"$jobs" --target assembler_fuzzer
  work=$(mktemp -d)
  # Seeds: the saved corpus, the test fixtures and the example programs.
  tar -xzf fuzz/assembler-corpus.tar.gz -C "$work"
  cp tests/asm/fixtures/*.asm examples/*.asm "$work"/
  echo "Fuzzing the assembler for ${fuzz_seconds}s"
  build-fuzz/fuzz/assembler_fuzzer -dict=fuzz/assembler.dict -max_total_time="$fuzz_seconds" -max_len=4096 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work" 2> "$work/fuzz.log" || {
    tail -40 "$work/fuzz.log"
    echo "fuzzing found a fault; the input is in $work"
    exit 1
  }
  grep -E "stat::number_of_executed_units|Done" "$work/fuzz.log" || true
  rm -rf "$work"

  # The simulator's symbol-file reader, a third as long.
  cmake --build build-fuzz -j"$jobs" --target symbol_file_fuzzer
  work=$(mktemp -d)
  tar -xzf fuzz/symbol-corpus.tar.gz -C "$work"
  echo "Fuzzing the symbol-file reader for $((fuzz_seconds / 3 + 1))s"
  build-fuzz/fuzz/symbol_file_fuzzer -max_total_time=$((fuzz_seconds / 3 + 1)) -max_len=8192 \
    -artifact_prefix="$work/" "$work" 2> "$work/fuzz.log" || {
    tail -40 "$work/fuzz.log"
    echo "fuzzing found a fault; the input is in $work"
    exit 1
  }
  grep -E "Done" "$work/fuzz.log" || true
  rm -rf "$work"

  # vexmrun's reader of cases files (and the grading and reports of what it reads), half as long.
  cmake --build build-fuzz -j"$jobs" --target cases_file_fuzzer
  work=$(mktemp -d)
  tar -xzf fuzz/cases-corpus.tar.gz -C "$work"
  cp examples/turma/casos.txt "$work"/
  echo "Fuzzing the cases file for $((fuzz_seconds / 2))s"
  build-fuzz/fuzz/cases_file_fuzzer -dict=fuzz/cases.dict -max_total_time=$((fuzz_seconds / 2)) -max_len=4096 \
    -artifact_prefix="$work/" "$work" 2> "$work/fuzz.log" || {
    tail -40 "$work/fuzz.log"
    echo "fuzzing found a fault; the input is in $work"
    exit 1
  }
  grep -E "Done" "$work/fuzz.log" || true
  rm -rf "$work"
fi
echo "All tests passed."
