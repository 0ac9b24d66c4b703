#!/usr/bin/env bash
# The command line: help and version need no display, mistakes get the usage and status 2.
set -uo pipefail
torqal=$1
failures=0
check() {  # check NAME EXPECTED_STATUS PATTERN_IN_OUTPUT STREAM -- ARGS...
  local name=$1 want=$2 pattern=$3 stream=$4
  shift 5
  local out err status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$torqal" "$@" 2>/tmp/cli_err.$$)
  status=$?
  err=$(cat /tmp/cli_err.$$)
  rm -f /tmp/cli_err.$$
  local text=$out
  [[ $stream == stderr ]] && text=$err
  if [[ $status -ne $want ]] || ! grep -qF -- "$pattern" <<<"$text"; then
    echo "FAILED: $name: status $status (wanted $want), $stream: $text"
    failures=$((failures + 1))
  fi
}
check "help" 0 "frames N" stdout -- --help
check "version" 0 "torqal " stdout -- --version
check "unknown option" 2 "unknown option: --fly" stderr -- --fly
check "usage on a mistake" 2 "usage: torqal" stderr -- --fly
check "missing value" 2 "--script needs a file name" stderr -- --headless --script
check "headless without a script" 2 "--headless needs --script" stderr -- --headless
check "script without headless" 2 "--script needs --headless" stderr -- --script x.txt
check "bad clock" 2 "--clock is not a number" stderr -- --headless --script - --clock noon
check "clock past the calendar" 2 "--clock is out of range: 1e300" stderr -- --headless --script - --clock 1e300
check "clock overflowing a double" 2 "--clock is out of range: 1e999" stderr -- --headless --script - --clock 1e999
check "clock with a NUL-free tail" 2 "--clock is not a number: 12x" stderr -- --headless --script - --clock 12x
check "script is a folder" 2 "cannot read the script /" stderr -- --headless --script /
check "unreadable script" 2 "cannot read the script" stderr -- --headless --script /nonexistent/script.txt
check "no display" 1 "no display" stderr --
if [[ $failures -ne 0 ]]; then exit 1; fi
echo "command line: all checks passed"
