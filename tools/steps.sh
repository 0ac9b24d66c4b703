# Shared by ./play, ./run-tests and packaging/build-deb: one line a step on the terminal, the
# tools' own output in one log file that is named when something fails.
#
#   source tools/steps.sh; steps_begin NAME LOG; step "building"; quiet "building" make ...

steps_begin() {  # steps_begin NAME LOG: NAME prefixes the messages, LOG is emptied
  steps_name=$1
  steps_log=$2
  mkdir -p "$(dirname "$steps_log")"
  : >"$steps_log"
}

step() { echo "$1"; }

steps_fail() {  # steps_fail WHAT: say what failed and where its output is, and stop
  echo "$steps_name: $1 failed; the full output is in $steps_log" >&2
  exit 1
}

quiet() {  # quiet WHAT COMMAND...: run COMMAND with its output in the log only
  local what=$1
  shift
  echo "+ $*" >>"$steps_log"
  "$@" >>"$steps_log" 2>&1 || { tail -n 40 "$steps_log" >&2; steps_fail "$what"; }
}
