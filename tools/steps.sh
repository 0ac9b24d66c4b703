# Shared by ./play, ./run-tests and packaging/build-deb: one line a step on the terminal, with the
# time it took, and the tools' own output in one log file that is named when something fails.
#
#   source tools/steps.sh; steps_begin NAME LOG
#   step "building"; quiet "building" make ...     # prints "building... 1 min 12 s"
#   run_step "checking" ./check                    # the same for a step of one command
#   steps_end                                      # ends the last step (before printing more)

steps_begin() {  # steps_begin NAME LOG: NAME prefixes the messages, LOG is emptied
  steps_name=$1
  steps_log=$2
  steps_current=
  mkdir -p "$(dirname "$steps_log")"
  : >"$steps_log"
}

steps_seconds() {  # steps_seconds START: whole seconds since START (an $EPOCHREALTIME)
  awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", b - a + 0.5 }'
}

steps_duration() {  # steps_duration SECONDS: "42 s" or "3 min 05 s"
  if (($1 < 60)); then echo "$1 s"; else printf '%d min %02d s\n' $(($1 / 60)) $(($1 % 60)); fi
}

step() {  # step NAME: ends the step before and begins NAME, whose line ends with its time
  steps_end
  steps_current=$1
  steps_started=$EPOCHREALTIME
  printf '%s...' "$1"
}

steps_end() {  # ends the current step, if any: its time completes its line
  [[ -n ${steps_current:-} ]] || return 0
  echo " $(steps_duration "$(steps_seconds "$steps_started")")"
  steps_current=
}

steps_break() {  # ends the current step's line without a time, for a message about it
  [[ -n ${steps_current:-} ]] || return 0
  echo
  steps_current=
}

steps_fail() {  # steps_fail WHAT [LOG]: say what failed and where its output is (LOG, by default
  steps_break  # this script's log; a log that is empty is not named), and stop
  local log=${2:-$steps_log}
  if [[ -s $log ]]; then
    echo "$steps_name: $1 failed; the full output is in $log" >&2
  else
    echo "$steps_name: $1 failed" >&2
  fi
  exit 1
}

quiet() {  # quiet WHAT COMMAND...: run COMMAND with its output in the log only
  local what=$1
  shift
  echo "+ $*" >>"$steps_log"
  "$@" >>"$steps_log" 2>&1 || { steps_break; tail -n 40 "$steps_log" >&2; steps_fail "$what"; }
}

run_step() {  # run_step NAME COMMAND...: a step of one command, its output in the log
  step "$1"
  quiet "$@"
}
