#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and checks it as a lab machine would use it:
# the files where the desktop expects them, the installed vexmasm assembling an example, the installed
# vexmsim started by an ordinary user keeping its files in that user's data directory (never beside the
# executable), and lintian without errors. Skipped, with a message, where the package tools are missing.
# The desktop finds .asm and .vxm files as the package's types and opens them with vexmsim, once the
# triggers have rebuilt the MIME database and the desktop entries' cache.
# Usage: bash scripts/package_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate lintian readelf update-mime-database \
  update-desktop-database xdg-mime gio; do
  if ! command -v "$tool" > /dev/null; then
    echo "package test skipped: $tool is not installed"
    exit 0
  fi
done

cmake -S . -B build-pkg -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXM_TESTS=OFF -DVEXM_GUI=ON > /dev/null
cmake --build build-pkg -j2
(cd build-pkg && cpack -G DEB > cpack.log) || { cat build-pkg/cpack.log; exit 1; }
deb=$(ls build-pkg/vexmira_*.deb)
echo "Built $deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
root="$scratch/root"
dpkg -x "$deb" "$root"

fail() {
  echo "package test: $*"
  exit 1
}

for f in usr/bin/vexmasm usr/bin/vexmrun usr/bin/vexmsim \
  usr/libexec/vexmira/xsload usr/libexec/vexmira/ZUDIZ40I.exe \
  usr/share/applications/vexmsim.desktop usr/share/icons/hicolor/scalable/apps/vexmsim.svg \
  usr/share/mime/packages/vexmira.xml \
  usr/share/doc/vexmira/README.md usr/share/doc/vexmira/copyright usr/share/doc/vexmira/changelog.gz \
  usr/share/doc/vexmira/examples/soma.asm \
  usr/share/man/man1/vexmasm.1.gz usr/share/man/man1/vexmrun.1.gz usr/share/man/man1/vexmsim.1.gz; do
  [ -e "$root/$f" ] || fail "missing $f"
done
[ ! -e "$root/usr/bin/vexmsim.portable" ] || fail "the build's portable marker was installed"
# /usr/local/lib/vexmira is the lab's, for its real board runner: the package keeps out of /usr/local.
[ ! -e "$root/usr/local" ] || fail "the package installs into /usr/local"
desktop-file-validate "$root/usr/share/applications/vexmsim.desktop"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the dependencies were not found from the binaries"
# The MIME database and the desktop entries' cache belong to the triggers, never to the package.
shipped=$(dpkg-deb -c "$deb" | awk '{print $NF}')
if grep -E "^\./usr/share/mime/" <<< "$shipped" | grep -vqE "^\./usr/share/mime/(packages/(vexmira\.xml)?)?$"; then
  fail "the package ships files of the MIME database itself"
fi
! grep -q "mimeinfo.cache" <<< "$shipped" || fail "the package ships the desktop entries' cache"
# Linked against the system's C library like every program of the distribution; no lintian override.
for program in vexmasm vexmrun vexmsim; do
  readelf -d "$root/usr/bin/$program" | grep -q "NEEDED.*libc\.so" || fail "$program is not linked against libc"
done
[ ! -e "$root/usr/share/lintian/overrides/vexmira" ] || fail "the package overrides lintian"

# The installed assembler assembles an example.
mkdir "$scratch/work"
cp "$root/usr/share/doc/vexmira/examples/soma.asm" "$scratch/work/"
"$root/usr/bin/vexmasm" "$scratch/work/soma.asm" "$scratch/work/soma.vxm" | grep -q "Sucesso." \
  || fail "the installed vexmasm did not assemble soma.asm"
[ -s "$scratch/work/soma.vxm" ] || fail "no object file"

# The installed vexmsim, started and closed by an ordinary user, keeps its files in that user's data
# directory and writes nothing beside the executable.
home="$scratch/home"
mkdir -p "$home"
chmod 777 "$home"
before=$(ls "$root/usr/bin")
as_user=()
if [ "$(id -u)" -eq 0 ] && command -v runuser > /dev/null; then
  as_user=(runuser -u nobody --)
fi
"${as_user[@]}" env -u XDG_DATA_HOME -u VEXMSIM_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  VEXMSIM_QUIT_AFTER_START=1 timeout 30 "$root/usr/bin/vexmsim" 2> "$scratch/vexmsim.log" \
  || { cat "$scratch/vexmsim.log"; fail "the installed vexmsim did not start and close"; }
for f in vexmsim.ini efcache.dat; do
  [ -e "$home/.local/share/vexmsim/$f" ] || fail "$f is not in the user's data directory"
done
[ "$(ls "$root/usr/bin")" = "$before" ] || fail "vexmsim wrote beside its executable"

# The installed vexmsim on a virtual display (scripts/desktop.sh), driven by xdotool as a student would:
# `student_vexmsim HOME LOG ARGS...` starts vexmsim as an ordinary user whose home is HOME.
source scripts/desktop.sh
student_vexmsim() {
  local home=$1 log=$2
  shift 2
  "${as_user[@]}" env -u XDG_DATA_HOME -u XDG_STATE_HOME -u VEXMSIM_HOME -u VEXMIRA_WORK -u QT_QPA_PLATFORM \
    HOME="$home" DISPLAY="$DISPLAY" "$root/usr/bin/vexmsim" "$@" > "$log" 2>&1 &
  pids+=($!)
}

# Practising without a board, as the README tells a student, with the installed package: from a fresh
# start, Rodar (Shift+F5), "Hardware Reset", "Hardware Run", and the board's numbers come back. Needs a
# virtual display with a window manager and xdotool; skipped, with a message, without them.
practice() {
  desktop_up "practice board check" "$scratch" || return 0
  local student="$scratch/student"
  mkdir -p "$student/vexmira"
  cp "$root/usr/share/doc/vexmira/examples/multiplica.asm" "$student/vexmira/"
  chmod -R a+rwX "$student"
  student_vexmsim "$student" "$scratch/practice.log" "$student/vexmira/multiplica.asm"
  # A button of the Simulator by its place in the window (twips / 15, below the menu bar), centred.
  click() {
    local sim
    sim=$(window "^Simulador - multiplica") || { stop; fail "no Simulator window with the program"; }
    xdotool windowactivate --sync "$sim" mousemove --window "$sim" "$1" "$2" click 1 2> /dev/null
  }
  local editor
  editor=$(window "^Editor ASM") || { stop; cat "$scratch/practice.log"; fail "the installed Editor did not open"; }
  xdotool windowactivate --sync "$editor" key shift+F5 2> /dev/null
  window "^Simulador - multiplica" > /dev/null || { stop; fail "Rodar did not open the Simulator"; }
  sleep 1
  local board="$student/.local/state/vexmira-board/memory.bin" hard="$student/.local/share/vexmsim/HARD.MEM"
  rm -f "$hard"
  click 480 356  # "Hardware Reset", at 6720, 4800 twips
  wait_file "$board" || { stop; fail "Hardware Reset did not load the practice board"; }
  sleep 1
  click 408 356  # "Hardware Run", at 5640, 4800 twips
  wait_file "$hard" || { stop; fail "Hardware Run: no HARD.MEM from the practice board's runner"; }
  sleep 1
  import -window root "$scratch/practice.png"
  cp "$scratch/practice.png" build-pkg/practice.png
  stop
  [ "$(tr -d '\r\n' < "$hard")" = "6,7,42,0" ] || fail "the practice board answered $(cat "$hard"), not 6,7,42,0"
  echo "Practice board: 6,7,42,0 from the installed package (screen in build-pkg/practice.png)"
}
practice

# An installed example is no dead end: its folder is nobody's to write to, so Montar's save offers the
# student's own folder (~/vexmira, made when missing) under the example's name; Enter saves it there and
# the copy assembles.
installed_example() {
  desktop_up "installed example check" "$scratch" || return 0
  local student="$scratch/student2"
  mkdir -p "$student"
  chmod a+rwx "$student"
  student_vexmsim "$student" "$scratch/example.log" "$root/usr/share/doc/vexmira/examples/multiplica.asm"
  local editor dialog
  editor=$(window "^Editor ASM") || { stop; cat "$scratch/example.log"; fail "the installed Editor did not open"; }
  xdotool windowactivate --sync "$editor" key F5 2> /dev/null
  dialog=$(window "^Salvar como") || { stop; fail "Montar of an installed example asked for no new name"; }
  sleep 0.5
  xdotool windowactivate --sync "$dialog" key Return 2> /dev/null
  wait_file "$student/vexmira/multiplica.vxm" \
    || { stop; ls -R "$student"; fail "the example was not saved and assembled in the student's own folder"; }
  stop
  cmp "$student/vexmira/multiplica.asm" "$root/usr/share/doc/vexmira/examples/multiplica.asm" \
    || fail "the student's copy of the example differs from it"
  echo "Installed example: saved in the student's own folder and assembled"
}
installed_example

# The desktop, as an ordinary user once the triggers of shared-mime-info and desktop-file-utils have run
# over the installed files: .asm sources (in any case) and .vxm object files are the package's types,
# with their descriptions in both languages, and vexmsim opens both (the Editor or the Simulator, by
# the file's name).
# (update-mime-database reminds that the scratch root is no system folder: kept for a failure.)
update-mime-database "$root/usr/share/mime" 2> "$scratch/mime.log" \
  || { cat "$scratch/mime.log"; fail "the MIME database cannot be built from the package's types"; }
update-desktop-database "$root/usr/share/applications"
mkdir "$scratch/files"
printf 'LDA #1\nHLT\n' > "$scratch/files/soma.asm"
cp "$scratch/files/soma.asm" "$scratch/files/SOMA.ASM"
printf '\x40\x01\xF0\x00' > "$scratch/files/soma.vxm"
printf 'LDA #1\nHLT\n' > "$scratch/files/notas.txt"
chmod -R a+rX "$scratch/files"
desktop=("${as_user[@]}" env -u XDG_DATA_HOME HOME="$home" XDG_DATA_DIRS="$root/usr/share:/usr/share"
  XDG_CURRENT_DESKTOP=GNOME)
while read -r file type; do
  found=$("${desktop[@]}" xdg-mime query filetype "$scratch/files/$file")
  [ "$found" = "$type" ] || fail "$file is found as $found, not $type"
  found=$("${desktop[@]}" gio info -a standard::content-type "$scratch/files/$file" | awk '/content-type/ {print $2}')
  [ "$found" = "$type" ] || fail "gio finds $file as $found, not $type"
done << 'END'
soma.asm text/x-asm
SOMA.ASM text/x-asm
soma.vxm application/x-vexmira-object
notas.txt text/plain
END
for type in text/x-asm application/x-vexmira-object; do
  found=$("${desktop[@]}" xdg-mime query default "$type")
  [ "$found" = "vexmsim.desktop" ] || fail "$type opens with '$found', not vexmsim.desktop"
  grep -q '<comment xml:lang="pt">' "$root/usr/share/mime/$type.xml" || fail "$type has no Portuguese description"
done
grep -q "<comment>Assembly source</comment>" "$root/usr/share/mime/text/x-asm.xml" \
  || fail "text/x-asm has no English description"

# lintian: neither errors nor warnings (and no override hides one).
lintian --no-tag-display-limit "$deb" > "$scratch/lintian.log" 2>&1 || true
if grep -qE "^[EW]:" "$scratch/lintian.log"; then
  grep -E "^[EW]:" "$scratch/lintian.log"
  fail "lintian reports errors or warnings"
fi
echo "Package test passed."
