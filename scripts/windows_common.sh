# What the two Windows test scripts share (sourced by scripts/windows_test.sh and
# scripts/windows_gui_test.sh):
#   windows_tools WHAT  checks for the cross compiler and Wine; where one is missing, "WHAT skipped: ..."
#                       and the script ends passing, or, with VEXM_WINDOWS_REQUIRED=1 (the test command),
#                       "WHAT failed: ..." and it ends failing. `skip WHAT MESSAGE` does the same for any other
#                       missing piece. Sets `wine` to the Wine that cmake/wine-run.sh uses.
#   Qt's variables are dropped: the test command sets QT_QPA_PLATFORM for the windows' tests, and with any
#   QT_* set Wine starts a program through a batch file, which takes no name outside ASCII and keeps a
#   program off the display (ctest gives the windows' suites their own).

skip() {
  if [ -n "${VEXM_WINDOWS_REQUIRED:-}" ]; then
    echo "$1 failed: $2"
    exit 1
  fi
  echo "$1 skipped: $2"
  exit 0
}
windows_tools() {
  command -v x86_64-w64-mingw32-g++-posix > /dev/null || skip "$1" "x86_64-w64-mingw32-g++-posix is not installed"
  wine=$(cmake/wine-run.sh --found) || skip "$1" "Wine is not installed"
}
for name in $(env | grep -oE '^QT_[A-Za-z0-9_]*' || true); do unset "$name"; done
