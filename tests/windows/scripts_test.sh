#!/usr/bin/env bash
# Every driver script of tests/scripts played by the Windows program under wine, against the same
# expected files as the Linux program: part K of N of them (the scripts in name order, every Nth),
# four at a time.
#
# usage: scripts_test.sh SOURCE_DIR BUILD_DIR K/N
set -uo pipefail
source "$(dirname "$0")/wine.sh" "$1" "$2"
part=${3%/*} parts=${3#*/}
scripts=()
i=0
for script in "$windows_source"/tests/scripts/*.script; do
  (( i++ % parts == part - 1 )) && scripts+=("$script")
done
[[ ${#scripts[@]} -gt 0 ]] || { echo "FAILED: part $3 holds no script"; exit 1; }
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
printf '%s\0' "${scripts[@]}" |
  xargs -0 -P 4 -n 1 sh -c 'n=$(basename "$4" .script); "$1" "$2" "$4" >"$3/$n.log" 2>&1 || echo "$n" >>"$3/failed"' \
    sh "$windows_source/tests/run_script.sh" "$torqal" "$logs"
if [[ -f $logs/failed ]]; then
  for n in $(sort "$logs/failed"); do echo "--- $n"; cat "$logs/$n.log"; done
  echo "FAILED under wine: $(sort "$logs/failed" | tr '\n' ' ')"
  exit 1
fi
echo "${#scripts[@]} scripts print under wine what they print on Linux"
