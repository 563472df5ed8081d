#!/usr/bin/env bash
# Builds the toolchain and starts vexmsim with a program open in the Editor. Without an argument the
# program is a copy of examples/multiplica.asm in your own folder ~/vexmira (made once; a copy already
# there is yours and is never overwritten). The program's own files (vexmsim.ini, fcache.dat, efcache.dat)
# live beside the executable, in build/bin.
# Usage: bash scripts/run.sh [SOURCE.asm | OBJECT.vxm]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXM_TESTS=OFF -DVEXM_GUI=ON > /dev/null
cmake --build build -j2 --target vexmasm vexmsim vexmrun

program="${1:-}"
if [ -z "$program" ]; then
  work="${VEXMIRA_WORK:-$HOME/vexmira}"
  mkdir -p "$work"
  [ -e "$work/multiplica.asm" ] || cp examples/multiplica.asm "$work/multiplica.asm"
  program="$work/multiplica.asm"
fi
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if command -v xvfb-run > /dev/null; then
    echo "No display: starting vexmsim on a virtual one (xvfb-run); nothing will be visible."
    exec xvfb-run -a build/bin/vexmsim "$program"
  fi
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset). Start vexmsim from a desktop session:"
  echo "  build/bin/vexmsim $program"
  exit 1
fi
exec build/bin/vexmsim "$program"
