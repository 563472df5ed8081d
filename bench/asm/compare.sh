#!/usr/bin/env bash
# Whole-process time of vexmasm beside ca65 (a production 6502 cross assembler, Debian package cc65) on
# sources of the same shape: 599 lines, 597 labels, 254 one-byte lines that refer to labels forward and
# backward. Also times vexmasm on a typical teaching program. Rounds alternate the two assemblers so that
# a noisy machine treats both alike; the figure is the median over all runs.
# Usage: bash bench/asm/compare.sh [ROUNDS=5] [RUNS=200]
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds="${1:-5}"
runs="${2:-200}"

for tool in hyperfine ca65; do
  command -v "$tool" > /dev/null || { echo "needs $tool (apt-get install hyperfine cc65)"; exit 1; }
done
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXM_BENCH=ON -DVEXM_TESTS=OFF -DVEXM_GUI=OFF > /dev/null
cmake --build build-bench -j2 > /dev/null
vexmasm="$PWD/build-bench/bin/vexmasm"

peer=../shared/bench/peer-source.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$peer" vexmira > "$work/big.asm"
python3 "$peer" ca65 > "$work/big.s"
cp examples/multiplica.asm "$work/teach.asm"
cd "$work"
"$vexmasm" big.asm big.vxm > /dev/null
ca65 big.s -o big.o

for r in $(seq "$rounds"); do
  hyperfine -N --warmup 10 --runs "$runs" --export-json "round$r.json" \
    "$vexmasm big.asm big.vxm" "ca65 big.s -o big.o" "$vexmasm teach.asm teach.vxm" > /dev/null
done

python3 - "$rounds" <<'PY'
import json, statistics, sys
rounds = int(sys.argv[1])
times = {}
for r in range(1, rounds + 1):
    for res in json.load(open(f"round{r}.json"))["results"]:
        times.setdefault(res["command"], []).extend(res["times"])
med = {cmd: statistics.median(t) * 1000 for cmd, t in times.items()}
names = list(med)
for cmd in names:
    print(f"{med[cmd]:7.3f} ms  median of {len(times[cmd])} runs  {cmd.split('/')[-1]}")
print(f"vexmasm / ca65 on the largest source: {med[names[0]] / med[names[1]]:.2f} (goal <= 1.0, stretch 0.7)")
PY
