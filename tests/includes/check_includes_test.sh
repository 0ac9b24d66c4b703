#!/usr/bin/env bash
# tools/check-includes on small planted trees: it must pass a tree whose includes run down, and
# fail, naming the file and line, on each kind of wrong include.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check=$here/tools/check-includes
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

plant() {  # plant FILE INCLUDED...: a source file of the planted tree with these includes
  local file=$work/tree/$1  # (one written <like/this.h> is included in that form, else quoted)
  shift
  mkdir -p "$(dirname "$file")"
  : >"$file"
  for included in "$@"; do
    if [[ $included == \<* ]]; then echo "#include $included" >>"$file"
    else echo "#include \"$included\"" >>"$file"; fi
  done
}

expect() {  # expect NAME STATUS PATTERN: run the check on the tree
  local name=$1 want=$2 pattern=$3 out status
  out=$("$check" --root "$work/tree" --layers "$here/tools/layers.txt" 2>&1)
  status=$?
  if [[ $status -ne $want ]] || ! grep -qF -- "$pattern" <<<"$out"; then
    echo "FAILED: $name: status $status (wanted $want), output: $out"
    failures=$((failures + 1))
  fi
}

reset() {
  rm -rf "$work/tree"
  plant engine/scene/Node.h
  plant app/model/Progress.h engine/scene/Node.h
  plant widgets/Buttons.h app/model/Progress.h
  plant hud/GameUI.h widgets/Buttons.h app/model/Progress.h
  plant dialogs/PauseLayer.cpp widgets/Buttons.h hud/GameUI.h
  plant battle/GameLayer.cpp hud/GameUI.h dialogs/PauseLayer.cpp
  plant screens/StartLayer.cpp widgets/Buttons.h
  plant app/Navigation.cpp battle/GameLayer.cpp screens/StartLayer.cpp app/model/Progress.h
  plant tests/AnyTest.cpp app/Navigation.cpp battle/GameLayer.cpp
}

reset
expect "includes that run down pass" 0 ""

reset
plant hud/GameUI.h battle/GameLayer.cpp
expect "the display including the battle" 1 "hud/GameUI.h:1: includes battle/GameLayer.cpp"

reset
plant dialogs/PauseLayer.cpp widgets/Buttons.h screens/StartLayer.cpp
expect "a dialog including a screen" 1 "dialogs/PauseLayer.cpp:2: includes screens/StartLayer.cpp"

reset
plant app/model/Progress.h engine/scene/Node.h app/Navigation.cpp
expect "the model including start-up" 1 "app/model/Progress.h:2: includes app/Navigation.cpp"

reset
plant engine/scene/Node.h hud/GameUI.h
expect "the engine including the game" 1 "engine/scene/Node.h:1: includes hud/GameUI.h"

reset
plant battle/GameLayer.cpp hud/GameUI.h screens/StartLayer.cpp
expect "the battle including a screen (same layer, forbidden)" 1 "battle/ may not include screens/"

reset
plant widgets/Buttons.h ../widgets/../hud/GameUI.h
expect "a relative include is resolved" 1 "includes hud/GameUI.h"

reset
plant screens/StartLayer.h
plant battle/Gold.cpp "<string>" "<SDL.h>" "<screens/StartLayer.h>"
expect "an angle-bracket include of the tree is checked too" 1 "battle/Gold.cpp:3: includes screens/StartLayer.h"

reset
plant engine/base/Log.cpp "<android/log.h>" "<string>"
plant hud/GameUI.h "<widgets/Buttons.h>" "<vector>"
expect "angle-bracket includes that run down, or name system headers, pass" 0 ""

[[ $failures -eq 0 ]] && echo "check-includes: all cases passed"
exit $((failures > 0))
