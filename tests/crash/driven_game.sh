# A game run headless whose script is fed line by line while it runs, so that a test can act
# between its commands (delete its folder, start a second game). Sourced by the tests here.
#
#   game_start NAME DATA_DIR     start it (its output goes to $work/NAME.out, its process id to pid_NAME)
#   game_send NAME LINES...      send commands
#   game_wait NAME TEXT          wait (up to 20 s) until its output holds TEXT; false if it never does
#   game_end NAME                close its script and wait for it; its exit status is in status_NAME
#   game_once DATA_DIR LINES...  one whole run; prints its output (and stderr), then "[exit N]"
# Needs $torqal and $work.

game_start() {
  local name=$1 dir=$2
  mkfifo "$work/$name.fifo"
  "$torqal" --headless --script - --data-dir "$dir" --clock 1767225600 < "$work/$name.fifo" > "$work/$name.out" 2>&1 &
  eval "pid_$name=$!"
  eval "exec {fd_$name}>\"$work/$name.fifo\""
}

game_send() {
  local name=$1
  shift
  local fd_var="fd_$name"
  printf '%s\n' "$@" >&"${!fd_var}"
}

game_wait() {
  local name=$1 text=$2
  local pid_var="pid_$name"
  for _ in $(seq 200); do
    grep -qF -- "$text" "$work/$name.out" 2>/dev/null && return 0
    kill -0 "${!pid_var}" 2>/dev/null || break
    sleep 0.1
  done
  grep -qF -- "$text" "$work/$name.out" 2>/dev/null
}

game_end() {
  local name=$1
  local fd_var="fd_$name" pid_var="pid_$name"
  eval "exec ${!fd_var}>&-"
  wait "${!pid_var}" 2>/dev/null  # (without the shell's line about a kill)
  eval "status_$name=$?"
}

game_once() {
  local dir=$1
  shift
  printf '%s\n' "$@" | "$torqal" --headless --script - --data-dir "$dir" --clock 1767225600 2>&1
  echo "[exit $?]"
}
