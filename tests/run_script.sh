#!/usr/bin/env bash
# Runs a driver script against the game and compares what it prints with NAME.expected.
#
# A script may hold several runs of the game on one data folder: a line `#--- run ARGS...`
# starts a new process with those extra options (e.g. `--clock 1767225600`); as the first line
# it gives the first run its options. Every run's
# standard output is compared; a run that exits non-zero adds `[exit N]` and its standard
# error. Runs use TZ=UTC and, unless a run says otherwise, --clock 1767225600.
#
# usage: run_script.sh TORQAL SCRIPT [--update]
set -euo pipefail
torqal=$(realpath "$1")
script=$2
expected=${script%.script}.expected
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"

# Split the script into runs.
awk -v dir="$work" '
  BEGIN { n = 1; args[1] = ""; file = dir "/run1.script"; printf "" > file }
  NR == 1 && /^#--- run/ { sub(/^#--- run[ ]*/, ""); print > (dir "/run1.args"); next }
  /^#--- run/ { n++; file = dir "/run" n ".script"; printf "" > file;
                sub(/^#--- run[ ]*/, ""); print > (dir "/run" n ".args"); next }
  { print >> file }
' "$script"

actual="$work/actual"
: > "$actual"
for run in $(ls "$work"/run*.script | sort -V); do
  base=${run%.script}
  args=(--clock 1767225600)
  if [[ -f "$base.args" ]]; then
    read -r -a given < "$base.args" || true
    [[ ${#given[@]} -gt 0 ]] && args=("${given[@]}")
  fi
  set +e
  (cd "$work" && TZ=UTC SDL_AUDIODRIVER=dummy "$torqal" --headless --script "$run" \
      --data-dir "$work/data" "${args[@]}" > "$base.out" 2> "$base.err")
  status=$?
  set -e
  cat "$base.out" >> "$actual"
  if [[ $status -ne 0 ]]; then
    echo "[exit $status]" >> "$actual"
    cat "$base.err" >> "$actual"
  elif [[ -s "$base.err" ]]; then
    echo "[stderr]" >> "$actual"
    cat "$base.err" >> "$actual"
  fi
done

if [[ "${3:-}" == "--update" ]]; then
  cp "$actual" "$expected"
  echo "wrote $expected"
  exit 0
fi
if ! diff -u "$expected" "$actual"; then
  echo "FAILED: $script differs from $expected (lines above: - expected, + actual)" >&2
  exit 1
fi
