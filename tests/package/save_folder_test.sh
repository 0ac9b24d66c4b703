#!/usr/bin/env bash
# The save folder of a run without --data-dir: one folder named after the game in the user's
# data folder. A save of the older doubled folder (torqal/torqal) is read where it lies, and the
# first change saves it in the new folder, the old files going with it: never lost, never mixed.
#
# usage: save_folder_test.sh TORQAL
set -uo pipefail
torqal=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

run() {  # run DATA_HOME [--data-dir DIR] SCRIPT_TEXT: one headless run (without --data-dir on
  local home=$1 script=${*: -1}  # the user's data folder), its output
  local extra=("${@:2:$#-2}")
  (cd "$work" && HOME=$work/home XDG_DATA_HOME=$home TZ=UTC SDL_AUDIODRIVER=dummy \
    "$torqal" --headless --script - --clock 1767225600 "${extra[@]}" <<<"$script" 2>&1)
}

# case: NAME, gold saved in the old folder ("" for none), gold saved in the new one ("" for none),
#       gold the game must read, whether the old folder must be gone afterwards
cases=(
  "old save only|4321||4321|gone"
  "new save only||777|777|gone"
  "both: the newer one wins, the old one stays|4321|777|777|kept"
  "first start ever|||1000|gone"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name old new want old_after <<<"$row"
  home=$work/$RANDOM$RANDOM/data
  mkdir -p "$home"
  [[ -n $old ]] && run "$home" --data-dir "$home/torqal/torqal" "set Meney $old" >/dev/null
  [[ -n $new ]] && run "$home" --data-dir "$home/torqal" "set Meney $new" >/dev/null
  out=$(run "$home" $'get Meney\nlog')
  grep -qx "Meney $want" <<<"$out" || fail "$name: the game read $(grep '^Meney' <<<"$out"), wanted $want"$'\n'"$out"
  # The first change of a run saves in the new folder.
  out=$(run "$home" "set skill1num 9"$'\n'"get Meney")
  grep -qx "Meney $want" <<<"$out" || fail "$name: after a change the game read $(grep '^Meney' <<<"$out"), wanted $want"
  compgen -G "$home/torqal/torqal-*.settings" >/dev/null || fail "$name: no save in $home/torqal/"
  if [[ $old_after == gone && -e $home/torqal/torqal ]]; then fail "$name: the old folder is still there"; fi
  run "$home" "get skill1num" | grep -qx "skill1num 9" || fail "$name: the change was not kept"
  run "$home" "get Meney" | grep -qx "Meney $want" || fail "$name: the next start reads another Meney"
  if [[ $old_after == kept ]]; then
    compgen -G "$home/torqal/torqal/torqal-*.settings" >/dev/null || fail "$name: the old save was lost"
    run "$home" --data-dir "$home/torqal/torqal" "get Meney" | grep -qx "Meney $old" ||
      fail "$name: the old save changed"
  fi
done

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "save folder: all checks passed"
