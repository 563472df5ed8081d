#!/usr/bin/env bash
# The Windows program with its windows: cross-builds vexmsim.exe (both windows, the board link, the
# practice board's programs), the windows' QtTest suites, the setup program and the portable zip against
# the static Qt of scripts/qt_mingw.sh; runs the suites under Wine on the offscreen platform; installs
# with the setup silently, starts the installed vexmsim.exe (its files go to %APPDATA%\vexmsim) and
# uninstalls (nothing of it left); then runs vexmsim.exe from the unzipped portable copy under Wine with
# the windows platform on a virtual display as a student would: it opens an example, F5 assembles it
# ("-1" in debug.inf beside the program, the same object file as vexmasm.exe alone), Shift+F5 opens the
# Simulator (screens in build-wingui/wine-montar.png and wine-rodar.png), closing the Editor ends the
# program and writes vexmsim.ini beside it.
# Skipped, with a message, where the Qt cache (VEXM_QT_MINGW, default the folder scripts/qt_mingw.sh
# fills), the cross compiler or Wine is missing; the run on a display is skipped without Xvfb, openbox,
# xdotool or import (ImageMagick). With VEXM_WINDOWS_REQUIRED=1 (the test command) a skip is a failure.
# Usage: bash scripts/windows_gui_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

source scripts/windows_common.sh
windows_tools "Windows program test"
qt="${VEXM_QT_MINGW:-${VEXM_QT_MINGW_CACHE:-$HOME/.cache/vexmira}/qt6-mingw-6.4.2}"
[ -f "$qt/.recipe" ] || skip "Windows program test" "no Qt for MinGW-w64 in $qt (build it with: bash scripts/qt_mingw.sh)"

build=build-wingui
windows_configure "$build" -DVEXM_QT_MINGW="$qt" -DVEXM_GUI=ON
# The programs, the setup, the zip and the windows' suites (tests/window/CMakeLists.txt: the target
# window_suites builds them, the label "window" runs them); the Qt-free tests are scripts/windows_test.sh's.
cmake --build "$build" -j2 --target windows_setup windows_zip window_suites
built=$(date +%s)
wine_prefix "$build"

wine_ctest "$build" "$build/ctest-windows.log" -L '^window$' --no-tests=error || {
  grep -E "FAIL!|\*\*\*Failed" "$build/ctest-windows.log" || true
  echo "The windows' tests failed under Wine; the log is $build/ctest-windows.log"
  exit 1
}
grep -E "tests passed" "$build/ctest-windows.log"
tested=$(date +%s)

exe="$build/bin/vexmsim.exe"
setup=$(ls "$build"/vexmira-*-instalar.exe)
zip=$(ls "$build"/vexmira-*-portatil.zip)
echo "vexmsim.exe: $(stat -c %s "$exe") bytes, Qt inside; $(basename "$setup"): $(stat -c %s "$setup") bytes;" \
  "$(basename "$zip"): $(stat -c %s "$zip") bytes"
fail() {
  echo "$1"
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The setup, silently as a lab runs it: the programs in Program Files, the Start menu entry, the two file
# types; the installed vexmsim.exe keeps the user's files in %APPDATA%\vexmsim, not beside itself; the
# uninstaller takes back all of it and leaves the user's files.
drive_c="$VEXM_WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Vexmira"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vexmira"
classes='HKLM\Software\Classes'
rm -rf "$drive_c"/users/*/AppData/Roaming/vexmsim
cmake/wine-run.sh "$setup" /S || fail "the setup ended with status $?"
for f in vexmsim.exe vexmasm.exe vexmrun.exe xsload.exe ZUDIZ40I.exe desinstalar.exe exemplos/soma.asm; do
  [ -f "$installed/$f" ] || fail "the setup installed no $f"
done
[ -f "$menu/Vexmira.lnk" ] || fail "the setup made no Start menu entry"
for type in .asm=Vexmira.Fonte .vxm=Vexmira.Objeto; do
  cmake/wine-run.sh reg query "$classes\\${type%=*}" | grep -q "${type#*=}" || fail "${type%=*} is not associated"
  cmake/wine-run.sh reg query "$classes\\${type#*=}\\shell\\open\\command" | tr -d '\r' \
    | grep -qF '"C:\Program Files\Vexmira\vexmsim.exe" "%1"' || fail "${type%=*} does not open in vexmsim.exe"
done
VEXMSIM_QUIT_AFTER_START=1 QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu' \
  timeout 120 cmake/wine-run.sh 'C:\Program Files\Vexmira\vexmsim.exe' > "$work/installed.log" 2>&1 \
  || { cat "$work/installed.log"; fail "the installed vexmsim.exe did not start and close"; }
ls "$drive_c"/users/*/AppData/Roaming/vexmsim/vexmsim.ini > /dev/null 2>&1 \
  || fail "the installed vexmsim.exe wrote no vexmsim.ini into %APPDATA%\\vexmsim"
[ ! -e "$installed/vexmsim.ini" ] || fail "the installed vexmsim.exe wrote beside itself"
cmake/wine-run.sh 'C:\Program Files\Vexmira\desinstalar.exe' /S || fail "the uninstaller ended with status $?"
# It runs on from a copy of itself and returns at once.
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.2; done
[ ! -e "$installed" ] || { find "$installed"; fail "the uninstaller left the files above"; }
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu entry"
for key in .asm .vxm Vexmira.Fonte Vexmira.Objeto; do
  ! cmake/wine-run.sh reg query "$classes\\$key" > /dev/null 2>&1 || fail "the uninstaller left the key $key"
done
ls "$drive_c"/users/*/AppData/Roaming/vexmsim/vexmsim.ini > /dev/null 2>&1 \
  || fail "the uninstaller took the user's own files"
echo "Setup: installed silently, vexmsim.exe ran from Program Files with its files in %APPDATA%, uninstalled"

# The program on a display: a portable copy (the programs alone in a folder whose name holds a blank) and
# a student's folder with an example.
source scripts/desktop.sh
stop_all() {
  stop
  WINEPREFIX="$VEXM_WINEPREFIX" "$(dirname "$(command -v "$wine")")/wineserver" -k 2> /dev/null || true
}
unlock() {  # the portable copy's folder, locked below
  chattr -i "$work/pen drive/Vexmira" 2> /dev/null || true
  chmod -R u+w "$work" 2> /dev/null || true
}
trap 'stop_all; unlock; rm -rf "$work"' EXIT
if ! desktop_up "The run of vexmsim.exe on a display" "$work"; then
  [ -z "${VEXM_WINDOWS_REQUIRED:-}" ] || fail "the run of vexmsim.exe on a display needs the tools above"
  echo "Windows program test passed (build $((built - started)) s, tests $((tested - built)) s)."
  exit 0
fi

# The portable zip, unzipped into a folder whose name holds a blank.
mkdir -p "$work/pen drive" "$work/aluno"
(cd "$work/pen drive" && cmake -E tar xf "$OLDPWD/$zip")
copy="$work/pen drive/Vexmira"
[ -f "$copy/vexmsim.exe" ] && [ -f "$copy/exemplos/soma.asm" ] || fail "the zip holds no Vexmira/vexmsim.exe"
cp examples/soma.asm "$work/aluno/soma.asm"

# Started and closed at once: the windows platform comes up and the program ends on its own.
VEXMSIM_QUIT_AFTER_START=1 VEXM_WINE_DISPLAY="$DISPLAY" timeout 120 cmake/wine-run.sh "$copy/vexmsim.exe" \
  > "$work/quit.log" 2>&1 || { cat "$work/quit.log"; fail "vexmsim.exe did not start and close by itself"; }
[ -s "$copy/vexmsim.ini" ] || fail "vexmsim.exe closed without writing vexmsim.ini beside itself"
rm -f "$copy/vexmsim.ini"

# The same copy in a folder where nothing can be written (a read-only share; made immutable for root, whom
# permissions do not hold back): its files go to %APPDATA%\vexmsim instead, nothing beside it, starting
# from the settings a teacher left beside it (read-only, with bare LF line ends): copied there and then
# rewritten by the program when it closes (with CR LF, so not still read-only).
roaming=$(echo "$drive_c"/users/*/AppData/Roaming)
rm -rf "$roaming/vexmsim"
printf '1\n0\n1\nD:\\xs\\xsload.exe\nD:\\b\\viredu40.bit\n' > "$copy/vexmsim.ini"
chmod 444 "$copy/vexmsim.ini"
beside=$(ls -A "$copy")
locked=yes
if [ "$(id -u)" -eq 0 ]; then chattr +i "$copy" 2> /dev/null || locked=""; else chmod a-w "$copy"; fi
if [ -n "$locked" ]; then
  VEXMSIM_QUIT_AFTER_START=1 VEXM_WINE_DISPLAY="$DISPLAY" timeout 120 cmake/wine-run.sh "$copy/vexmsim.exe" \
    > "$work/locked.log" 2>&1 || { cat "$work/locked.log"; fail "vexmsim.exe in a locked folder did not close"; }
  unlock
  [ "$(tr -d '\r' < "$roaming/vexmsim/vexmsim.ini")" = "$(cat "$copy/vexmsim.ini")" ] \
    || fail "in a locked folder vexmsim.exe did not keep the settings beside it in %APPDATA%\\vexmsim"
  grep -q $'\r' "$roaming/vexmsim/vexmsim.ini" \
    || fail "in a locked folder vexmsim.exe could not rewrite the settings it took into %APPDATA%\\vexmsim"
  [ "$(ls -A "$copy")" = "$beside" ] || fail "vexmsim.exe wrote beside itself in a locked folder"
  echo "A portable copy in a locked folder keeps its files in %APPDATA%\\vexmsim"
else
  echo "The run in a locked folder skipped: chattr cannot lock a folder here"
fi
unlock
rm -f "$copy/vexmsim.ini"

(cd "$work/aluno" && VEXM_WINE_DISPLAY="$DISPLAY" exec "$OLDPWD/cmake/wine-run.sh" "$copy/vexmsim.exe" soma.asm) \
  > "$work/vexmsim.log" 2>&1 &
program=$!
pids+=($program)
editor=$(window "^Editor ASM") || { cat "$work/vexmsim.log"; fail "the Editor of vexmsim.exe did not open"; }
sleep 1
# The source named on the command line, made absolute, as Windows writes paths.
title=$(xdotool getwindowname "$editor")
case "$title" in
  'Editor ASM v0.71b [Z:\'*'\aluno\soma.asm]') ;;
  *) fail "the Editor's title is $title, not the source's Windows path" ;;
esac
xdotool windowactivate --sync "$editor" key F5 2> /dev/null
wait_file "$copy/debug.inf" || fail "F5: no debug.inf beside vexmsim.exe"
wait_file "$work/aluno/soma.vxm" || fail "F5: no soma.vxm beside the source"
[ "$(head -1 "$copy/debug.inf" | tr -d '\r ')" = "-1" ] || fail "F5: debug.inf says $(head -1 "$copy/debug.inf")"
cp "$work/aluno/soma.vxm" "$work/soma-gui.vxm"
cmake/wine-run.sh "$copy/vexmasm.exe" "$work/aluno/soma.asm" "$work/soma-alone.vxm" > /dev/null
cmp "$work/soma-gui.vxm" "$work/soma-alone.vxm" || fail "F5 assembled another object file than vexmasm.exe alone"
sleep 1
import -window root "$build/wine-montar.png"
xdotool windowactivate --sync "$editor" key shift+F5 2> /dev/null
window "^Simulador - soma" > /dev/null || fail "Shift+F5 did not open the Simulator"
sleep 2
import -window root "$build/wine-rodar.png"
xdotool windowactivate --sync "$editor" key alt+F4 2> /dev/null
for _ in $(seq 300); do
  kill -0 "$program" 2> /dev/null || break
  sleep 0.1
done
! kill -0 "$program" 2> /dev/null || fail "closing the Editor did not end vexmsim.exe"
[ -s "$copy/vexmsim.ini" ] || fail "closing the Editor wrote no vexmsim.ini beside vexmsim.exe"
grep -qF '\aluno\soma.asm' "$copy/efcache.dat" \
  || fail "the Editor's recent files beside vexmsim.exe do not name ...\\aluno\\soma.asm"
echo "vexmsim.exe under Wine: F5 gave \"-1\", Shift+F5 the Simulator, closing the Editor ended it" \
  "(screens in $build/wine-montar.png and $build/wine-rodar.png)"
echo "Windows program test passed (build $((built - started)) s, tests $((tested - built)) s," \
  "display $(($(date +%s) - tested)) s)."
