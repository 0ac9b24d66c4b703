#!/usr/bin/env bash
# The command line: help and version need no display, mistakes get the usage and status 2.
set -uo pipefail
torqal=$1
# Under wine (tests/windows/cli_test.sh) TORQAL_WINE_EXE is the Windows program that $torqal
# starts; what only a POSIX program does (the missing display's advice) is left to the Linux run.
wine_exe=${TORQAL_WINE_EXE:-}
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
# (On Windows the usage names the program torqal: its typed path is not one a shell here would take.)
check "usage on a mistake" 2 "usage: $([[ -n $wine_exe ]] && echo torqal || echo "$torqal") [--verbose]" stderr -- --fly
check "missing value" 2 "--script needs a file name" stderr -- --headless --script
check "headless without a script" 2 "--headless needs --script" stderr -- --headless
check "script without headless" 2 "--script needs --headless" stderr -- --script x.txt
check "bad clock" 2 "--clock is not a number" stderr -- --headless --script - --clock noon
check "clock past the calendar" 2 "--clock is out of range: 1e300" stderr -- --headless --script - --clock 1e300
check "clock overflowing a double" 2 "--clock is out of range: 1e999" stderr -- --headless --script - --clock 1e999
check "clock with a NUL-free tail" 2 "--clock is not a number: 12x" stderr -- --headless --script - --clock 12x
check "script is a folder" 2 "cannot read the script /" stderr -- --headless --script /
check "unreadable script" 2 "cannot read the script" stderr -- --headless --script /nonexistent/script.txt
if [[ -z $wine_exe ]]; then
check "no display" 1 "no display" stderr --
check "frame statistics without a window" 2 "--stats shows in the window title, not --headless" stderr -- --headless --script - --stats
check "frame statistics, then no display" 1 "no display" stderr -- --stats

# Without a display the advice names the command that works where the game was started: the path
# it was started by, `torqal` when a shell found it on the PATH, and ./play from the checkout (which
# starts the game under its own name, as `exec -a` does here).
for started in "by its path|$torqal" "from the PATH|torqal" "by ./play|./play"; do
  IFS='|' read -r how name <<<"$started"
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY bash -c 'exec -a "$0" "$1"' "$name" "$torqal" 2>&1 >/dev/null)
  if ! grep -qxF -- "  printf 'frames 60\nstat\n' | $name --headless --script - --data-dir \"\$(mktemp -d)\"" <<<"$err" ||
     ! grep -qF -- "(see $name --help for the commands)" <<<"$err"; then
    echo "FAILED: no display, started $how: the advice does not name $name: $err"
    failures=$((failures + 1))
  fi
done
fi

# The help and the usage name the command that was typed, as the advice does.
if [[ -z $wine_exe ]]; then
for name in ./play torqal "$torqal"; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash -c 'exec -a "$0" "$1" --help' "$name" "$torqal" 2>&1)
  grep -qxF -- "usage: $name [--verbose] [--data-dir DIR] [--assets DIR] [--fullscreen] [--stats] [--record FILE]" <<<"$out" ||
    { echo "FAILED: --help, started as $name, does not name it: $(head -n 4 <<<"$out")"; failures=$((failures + 1)); }
done
fi

# Without --data-dir a script plays on the user's data folder, the player's own save (as the
# driver's contract has it); the advice without a display runs as printed, on a new empty folder
# of its own, and leaves the player's save alone.
if [[ -z $wine_exe ]]; then
home=$work/player && tmp=$work/tmp && mkdir -p "$home" "$tmp"
headless() {  # headless ARGS... <SCRIPT: a run with the player's data folder and TMPDIR in $work
  env -u DISPLAY -u WAYLAND_DISPLAY HOME=$home XDG_DATA_HOME=$home/data TMPDIR=$tmp SDL_AUDIODRIVER=dummy \
    "$torqal" --headless --script - --clock 1767225600 "$@" 2>&1
}
printf 'set Meney 4321\n' | headless --data-dir "$home/data/torqal" >/dev/null  # the player's own save
out=$(printf 'get Meney\n' | headless)
[[ $out == "Meney 4321" ]] || { echo "FAILED: a script without --data-dir reads $out, not the player's save"; failures=$((failures + 1)); }
advice=$(env -u DISPLAY -u WAYLAND_DISPLAY bash -c 'exec -a "$0" "$1"' "$torqal" "$torqal" 2>&1 | grep -F -- "--headless")
out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME=$home XDG_DATA_HOME=$home/data TMPDIR=$tmp \
      SDL_AUDIODRIVER=dummy bash -c "$advice" 2>&1)
if ! grep -qF '"scene":"StartLayer"' <<<"$out" || [[ -z $(ls -A "$tmp") ]]; then
  echo "FAILED: the advice without a display, run as printed ($advice), on a folder of its own: $out"
  failures=$((failures + 1))
fi
out=$(printf 'get Meney\n' | headless)
[[ $out == "Meney 4321" ]] || { echo "FAILED: the player's save after the advice ran: $out"; failures=$((failures + 1)); }
fi

check "value after =" 2 "--clock is not a number: noon" stderr -- --headless --script=- --clock=noon
check "empty value after =" 2 "--clock is not a number: " stderr -- --headless --script - --clock=
check "missing value at the end" 2 "--data-dir needs a folder" stderr -- --headless --script - --data-dir
check "stray argument" 2 "unexpected argument: extra" stderr -- --headless --script - extra
check "unknown short option" 2 "unknown option: -x" stderr -- -x
# A value given to a switch is refused the same way whatever the C library's getopt answers for
# it (glibc '?', mingw-w64 ':', whose answer once made it abort), abbreviated or not.
check "value given to a switch" 2 "unknown option: --verbose=yes (--verbose takes no value)" stderr -- --verbose=yes
check "value given to an abbreviated switch" 2 "unknown option: --verb=yes (--verbose takes no value)" stderr -- --verb=yes
check "value given to a switch, headless" 2 "(--headless takes no value)" stderr -- --headless=1 --script -
check "no such asset folder" 2 "no such asset folder: /nonexistent" stderr -- --headless --script - --assets=/nonexistent

# Both spellings of a value reach the game: the clock set either way is the clock it reads.
for spelling in "--clock=1767225600.5" "--clock 1767225600.5"; do
  # shellcheck disable=SC2086
  out=$(printf 'stat\n' | env SDL_AUDIODRIVER=dummy "$torqal" --headless --script - --data-dir="$work" $spelling 2>&1)
  if ! grep -qF '"clock":1767225600.500' <<<"$out"; then
    echo "FAILED: $spelling did not set the clock: $out"
    failures=$((failures + 1))
  fi
done

# A binary away from its build folder never falls back on the source tree's assets: without
# assets beside it, it says where it looked; given a tree beside it, it uses that one.
mkdir -p "$work/relocated/bin"
relocated=$work/relocated/bin/  # as the program names its own folder
if [[ -n $wine_exe ]]; then
  cp "$wine_exe" "$work/relocated/bin/torqal.exe"
  printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$work/relocated/bin/torqal.exe" >"$work/relocated/bin/torqal"
  chmod +x "$work/relocated/bin/torqal"
  relocated="Z:${relocated//\//\\}"
else
  cp "$torqal" "$work/relocated/bin/torqal"
fi
err=$(printf 'frames 1\n' | env SDL_AUDIODRIVER=dummy "$work/relocated/bin/torqal" --headless --script - --data-dir="$work" 2>&1 >/dev/null)
status=$?
if [[ $status -ne 1 ]] || ! grep -qF "cannot find the game's assets (looked in $relocated" <<<"$err"; then
  echo "FAILED: a relocated binary without assets: status $status, stderr: $err"
  failures=$((failures + 1))
fi
mkdir -p "$work/relocated/bin/assets"
out=$(printf 'frames 1\nlog\n' | env SDL_AUDIODRIVER=dummy "$work/relocated/bin/torqal" --headless --script - --data-dir="$work" 2>&1)
if ! grep -qF "missing picture: " <<<"$out"; then
  echo "FAILED: a relocated binary did not use the (empty) assets beside it: $out"
  failures=$((failures + 1))
fi

# Output that cannot be written is an error, said on standard error.
for args in --help --version "--headless --script -"; do
  # shellcheck disable=SC2086
  err=$(printf 'echo hello\n' | env SDL_AUDIODRIVER=dummy "$torqal" $args --data-dir="$work" 2>&1 >/dev/full)
  status=$?
  if [[ $status -eq 0 ]] || ! grep -qF "cannot write to standard output" <<<"$err"; then
    echo "FAILED: $args >/dev/full: status $status, stderr: $err"
    failures=$((failures + 1))
  fi
done
check "record without a file" 2 "--record needs a file name" stderr -- --record
check "record headless" 2 "--record plays in a window" stderr -- --headless --script - --record x.script
# A screenshot that cannot be written is an error, and the failed write never deletes what the
# path named before (here a device: running as root, a careless clean-up would remove /dev/full).
if [[ -c /dev/full ]]; then
  printf 'frames 1\nscreenshot /dev/full\n' | env SDL_AUDIODRIVER=dummy "$torqal" --headless --script - --data-dir="$work" >/dev/null 2>&1
  status=$?
  if [[ $status -ne 2 || ! -c /dev/full ]]; then
    echo "FAILED: screenshot /dev/full: status $status, /dev/full is $(stat -c %F /dev/full 2>&1)"
    failures=$((failures + 1))
  fi
fi
if [[ $failures -ne 0 ]]; then exit 1; fi
echo "command line: all checks passed"
