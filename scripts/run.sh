#!/usr/bin/env bash
# Builds the toolchain and starts vexmsim with an example program loaded: the program is assembled with
# vexmasm into a scratch directory first. The window's own files (vexmsim.ini, fcache.dat) live beside the
# executable, in build/app.
# Usage: bash scripts/run.sh [PROGRAM.asm | OBJECT.vxm]   (default: examples/multiplica.asm)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXM_TESTS=OFF -DVEXM_GUI=ON > /dev/null
cmake --build build -j2 --target vexmasm vexmsim

program="${1:-examples/multiplica.asm}"
case "$program" in
  *.vxm)
    object="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
    ;;
  *)
    out=$(mktemp -d)
    name=$(basename "${program%.*}")
    cp "$program" "$out/$name.asm"
    build/asm/vexmasm "$out/$name.asm" "$out/$name.vxm" -L2 "$out/$name.txt" > "$out/vexmasm.log" || {
      cat "$out/vexmasm.log"
      exit 1
    }
    object="$out/$name.vxm"
    echo "Assembled $program into $out"
    ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if command -v xvfb-run > /dev/null; then
    echo "No display: starting vexmsim on a virtual one (xvfb-run); nothing will be visible."
    exec xvfb-run -a build/app/vexmsim "$object"
  fi
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset). Start vexmsim from a desktop session:"
  echo "  build/app/vexmsim $object"
  exit 1
fi
exec build/app/vexmsim "$object"
