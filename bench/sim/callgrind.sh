#!/usr/bin/env bash
# Host instructions per quiet step of Run MAX: callgrind counts a run of about N steps and one of about
# 2N; the difference divided by the difference in steps leaves out loading and start-up.
# Usage: bash bench/sim/callgrind.sh [N=1000000]
set -euo pipefail
cd "$(dirname "$0")/../.."
n="${1:-1000000}"
command -v valgrind > /dev/null || { echo "needs valgrind (apt-get install valgrind)"; exit 1; }
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXM_BENCH=ON -DVEXM_TESTS=OFF -DVEXM_GUI=OFF > /dev/null
cmake --build build-bench -j2 --target quiet_steps > /dev/null
tool="$PWD/build-bench/bench/sim/quiet_steps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {  # program steps -> "instructions steps"
  local steps
  steps=$(valgrind --tool=callgrind --callgrind-out-file="$work/out" "$tool" "$1" "$2" 2> "$work/log")
  echo "$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log") $steps"
}

for program in multiply stores; do
  read -r i1 s1 < <(count "$program" "$n")
  read -r i2 s2 < <(count "$program" "$((2 * n))")
  echo "$program: $(( (i2 - i1) / (s2 - s1) )).$(( (i2 - i1) * 10 / (s2 - s1) % 10 )) host instructions per quiet step ($s1 and $s2 steps; goal <= 70)"
done
