#!/usr/bin/env bash
# A run whose progress cannot be saved says so: its log shows why, and the game exits non-zero
# (here every write to a file fails, as on a full disk).
set -uo pipefail
torqal=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

printf 'set Meney 4321\nframes 1\nlog\n' > "$work/save.script"

# Writes beyond 0 bytes fail with "File too large" (the signal it would send is ignored).
out=$(cd "$work" && trap '' XFSZ && ulimit -f 0 && \
      "$torqal" --headless --script "$work/save.script" --data-dir "$work/full" --clock 1767225600 2>&1)
status=$?
[[ $status -eq 1 ]] || fail "a run that could not save exits $status, not 1"
grep -q "settings: could not write .*File too large" <<<"$out" || fail "no log line says why: $out"
grep -q "the progress could not be saved" <<<"$out" || fail "no message says the progress is lost: $out"

# A data folder that cannot be made at all (a file stands where it would go): the same as a save
# that fails - the log says why, the run plays on in memory, and it exits 1.
echo "not a folder" > "$work/blocker"
out=$("$torqal" --headless --script "$work/save.script" --data-dir "$work/blocker/data" --clock 1767225600 2>&1)
status=$?
[[ $status -eq 1 ]] || fail "a run without a data folder exits $status, not 1"
grep -q "settings: the data folder $work/blocker/data cannot be made" <<<"$out" || fail "no log line says why: $out"
grep -q "the progress could not be saved" <<<"$out" || fail "no message says the progress is lost: $out"

# The same script with room to write: saved, status 0, and the value is there on the next start.
out=$("$torqal" --headless --script "$work/save.script" --data-dir "$work/room" --clock 1767225600 2>&1)
status=$?
[[ $status -eq 0 ]] || fail "a run that saved exits $status: $out"
out=$(printf 'get Meney\n' | "$torqal" --headless --script - --data-dir "$work/room" --clock 1767225600 2>&1)
[[ $out == "Meney 4321" ]] || fail "the saved value is not read back: $out"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "save failures: all checks passed"
