#!/usr/bin/env bash
# Builds the toolchain and starts it. Until the windowed simulator exists this assembles an example
# program with vexmasm and shows its console output and instruction listing.
# Usage: bash scripts/run.sh [PROGRAM.asm]   (default: examples/multiplica.asm)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXM_TESTS=OFF > /dev/null
cmake --build build -j2 --target vexmasm

source_file="${1:-examples/multiplica.asm}"
out=$(mktemp -d)
name=$(basename "${source_file%.*}")
cp "$source_file" "$out/$name.asm"
build/asm/vexmasm "$out/$name.asm" "$out/$name.vxm" -L2 "$out/$name.txt" -H "$out/$name.hex"
echo
echo "== Listing ($out/$name.txt) =="
cat "$out/$name.txt"
echo
echo "Files written in $out: $(cd "$out" && ls | tr '\n' ' ')"
