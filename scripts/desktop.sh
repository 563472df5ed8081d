# A virtual desktop for the tests that drive the program's windows as a student would (sourced by
# scripts/package_test.sh and scripts/windows_gui_test.sh). It gives:
#   desktop_up WHAT DIR  starts Xvfb on a free display with openbox as its window manager and exports
#                        DISPLAY; DIR is a scratch folder of the caller. Returns false, saying "WHAT skipped:
#                        TOOL is not installed", where Xvfb, openbox, xdotool or import (ImageMagick) is missing,
#                        or that Xvfb did not start.
#   pids                 the processes that `stop` ends: add the programs started on the desktop
#   stop                 ends them all, the display included
#   window PATTERN       the id of the first visible window whose name matches PATTERN, waiting for it
#   wait_file FILE       waits for FILE to be there and not empty
# Both waits give up after 30 s (a slow machine shares its cores with others) and return false then.

pids=()
desktop_up() {
  local tool
  for tool in Xvfb openbox xdotool import; do
    if ! command -v "$tool" > /dev/null; then
      echo "$1 skipped: $tool is not installed"
      return 1
    fi
  done
  rm -f "$2/display"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -ac 3> "$2/display" 2> /dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$2/display" ] && break; sleep 0.1; done
  if [ ! -s "$2/display" ]; then
    echo "$1: Xvfb did not start"
    return 1
  fi
  export DISPLAY=":$(cat "$2/display")"
  openbox > /dev/null 2>&1 &
  pids+=($!)
  sleep 1  # the window manager up before windows are activated
}
stop() {
  kill -9 "${pids[@]}" 2> /dev/null || true
  wait 2> /dev/null || true
  pids=()
}
window() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 && return 0
    sleep 0.1
  done
  return 1
}
wait_file() {
  for _ in $(seq 300); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}
