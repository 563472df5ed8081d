#!/bin/sh
# Runs a Windows program of the cross build under Wine, quietly and in the build's own Wine prefix (made
# on first use, without the optional .NET and HTML components it would otherwise offer to install).
#
# Wine hands the program every variable of the environment but those named QT_*: when any is set (the
# windows' tests set QT_QPA_PLATFORM and others), the program is started from a batch file that sets them
# again, through the command interpreter, whose exit status is the program's. Such a run takes plain
# arguments only (no double quotes, no characters outside ASCII).
# VEXM_WINE_DISPLAY gives the program an X display (the windows platform); otherwise it has none.
: "${WINEPREFIX:=${VEXM_WINEPREFIX:-$HOME/.wine-vexmira}}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
if [ -n "${VEXM_WINE_DISPLAY:-}" ]; then
  export DISPLAY="$VEXM_WINE_DISPLAY"
else
  unset DISPLAY
fi
wine=${VEXM_WINE:-}
if [ -z "$wine" ]; then
  for w in /usr/lib/wine/wine64 wine64 wine; do
    if command -v "$w" > /dev/null 2>&1; then
      wine=$w
      break
    fi
  done
fi
# `wine-run.sh --found` prints the Wine it would use, or fails where there is none: the test scripts ask it
# rather than look on their own.
if [ "${1:-}" = "--found" ]; then
  [ -n "$wine" ] && command -v "$wine"
  exit
fi
qt_variables=$(env | grep -E '^QT_[A-Za-z0-9_]*=' | cut -d= -f1)
if [ -z "$qt_variables" ]; then
  exec "$wine" "$@"
fi

windows_path() {
  case "$1" in
    /*) printf 'Z:%s' "$1" | tr '/' '\\' ;;
    *) printf '%s' "$1" ;;
  esac
}
bat_word() {
  # In a batch file "%" starts a variable: doubled, it stands for itself.
  printf '"%s"' "$(printf '%s' "$1" | sed 's/%/%%/g')"
}
dir=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -rf "$dir"' EXIT
{
  printf '@echo off\r\n'
  for name in $qt_variables; do
    value=$(printenv "$name" | sed 's/%/%%/g')
    printf 'set "%s=%s"\r\n' "$name" "$value"
  done
  line=$(bat_word "$(windows_path "$1")")
  shift
  for a in "$@"; do
    line="$line $(bat_word "$a")"
  done
  printf '%s\r\n' "$line"
} > "$dir/run.bat"
"$wine" cmd /c "$(windows_path "$dir/run.bat")"
