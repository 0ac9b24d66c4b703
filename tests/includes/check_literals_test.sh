#!/usr/bin/env bash
# tools/check-literals on small planted trees: it must pass code that reaches saved keys and
# mode words through their homes, and fail, naming the file and line, on a literal outside them.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect() {  # expect NAME STATUS PATTERN LINE: a battle file holding LINE, checked
  local name=$1 want=$2 pattern=$3 line=$4 out status
  rm -rf "$work/tree"
  mkdir -p "$work/tree/app/model" "$work/tree/battle"
  cp "$here/app/model/Progress.cpp" "$here/app/model/GameStat.cpp" "$here/app/model/Levels.def" "$work/tree/app/model/"
  printf '%s\n' "$line" >"$work/tree/battle/Planted.cpp"
  out=$("$here/tools/check-literals" --root "$work/tree" 2>&1)
  status=$?
  if [[ $status -ne $want ]] || ! grep -qF -- "$pattern" <<<"$out"; then
    echo "FAILED: $name: status $status (wanted $want), output: $out"
    failures=$((failures + 1))
  fi
}

expect "through the model" 0 "" 'int gold = progress::gold.get();'
expect "quoted in a comment" 0 "" 'int gold = progress::gold.get();  // "Meney"'
expect "a picture named like a key" 0 "" 'AddPicture("LevelStr.png", 568, 448);'
expect "a saved key" 1 'battle/Planted.cpp:1: the saved key "Meney"' 'settings().setInt("Meney", gold);'
expect "a key formed at run time" 1 'the saved key "gunButtle%d"' 'formatInt("gunButtle%d", gun);'
expect "a level's stars, a key made from the level table" 1 'the saved key "Level3"' 'settings().setInt("Level3", 3);'
expect "a key by pieces" 1 'the saved key "RenWu"' 'settings().setInt("RenWu" + std::to_string(k), 0);'
expect "a mode word" 1 'battle/Planted.cpp:1: the mode word "jixu"' 'if (mode == "jixu") resume();'

[[ $failures -eq 0 ]] && echo "check-literals: all cases passed"
exit $((failures > 0))
