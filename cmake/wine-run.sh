#!/bin/sh
# Runs a Windows program of the cross build under Wine, quietly and in the build's own Wine prefix (made
# on first use, without the optional .NET and HTML components it would otherwise offer to install).
: "${WINEPREFIX:=${VEXM_WINEPREFIX:-$HOME/.wine-vexmira}}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine=${VEXM_WINE:-}
if [ -z "$wine" ]; then
  for w in /usr/lib/wine/wine64 wine64 wine; do
    if command -v "$w" > /dev/null 2>&1; then
      wine=$w
      break
    fi
  done
fi
exec "$wine" "$@"
