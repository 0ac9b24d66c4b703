#!/usr/bin/env bash
# tools/check-glossary on small planted trees: it must pass a tree whose pinyin names are all in
# the glossary, and fail, naming the file, line and name, on each kind of name missing from it.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check=$here/tools/check-glossary
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

glossary() {  # glossary NAME...: the tree's docs/architecture.md, one glossary row a name
  mkdir -p "$work/tree/docs"
  { echo "# How it is built"; echo; echo "## Glossary"; echo; echo "| Name | Means | Is |"; echo "|---|---|---|"
    for name in "$@"; do echo "| $name | | |"; done
    echo; echo "## After"; echo; echo "| \`NotTheGlossary\` | | |"; } >"$work/tree/docs/architecture.md"
}

plant() {  # plant FILE LINE...: a source file of the planted tree
  local file=$work/tree/$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

expect() {  # expect NAME STATUS PATTERN: run the check on the tree
  local name=$1 want=$2 pattern=$3 out status
  out=$("$check" --root "$work/tree" 2>&1)
  status=$?
  if [[ $status -ne $want ]] || ! grep -qF -- "$pattern" <<<"$out"; then
    echo "FAILED: $name: status $status (wanted $want), output: $out"
    failures=$((failures + 1))
  fi
}

reset() {
  rm -rf "$work/tree"
  glossary '`danli`' '`GetIsBuhuo`' '`CreateZD`' '"chonglai"'
  plant app/model/danli.h '// danli: the shared object; xueliang in a comment is no name' \
    'class danli {' '    int GetIsBuhuo(int power);  // the capture roll' \
    '    std::string Name() const { return "meiyou"; }' '    long change = 0;' '};'
  plant battle/GameLayer.h 'int BackZDHaveNPC(NPC* npc);' 'void NPCupdate();'
  plant dialogs/GameOver.cpp 'void Again() { log::write("chonglai"); }'
}

reset
expect "a tree whose pinyin names are in the glossary passes" 0 ""

reset
plant hud/GameUI.h 'void SetXueLiang(int amount);'
expect "a pinyin name missing from the glossary" 1 "hud/GameUI.h:1: SetXueLiang (xue, liang): not in the glossary"

reset
plant battle/GameLayer.h 'int BackZDHaveNPC(NPC* npc);' 'void SetGunFG(int gun);'
expect "a pinyin abbreviation missing from the glossary" 1 "battle/GameLayer.h:2: SetGunFG (fg)"

reset
plant dialogs/QianDaoLayer.cpp 'void Check() { log::write("------------------------riqibudui"); }'
expect "a log word missing from the glossary" 1 "dialogs/QianDaoLayer.cpp:1: riqibudui"

reset
glossary '`danli`' '`GetIsBuhuo`' '"chonglai"'
expect "a name known only through another that is gone from the glossary" 1 "BackZDHaveNPC (zd)"

reset
plant engine/scene/Node.h 'class Node { bool isRunning() const; int getContentSize(); };'
expect "English words that read as pinyin pass" 0 ""

reset
plant engine/store/FileSystem.h '#define KIND(stem) stem' 'inline bool full(int e) { return e == ENOSPC || e == MAX_PATH; }'
expect "names wholly in capitals (macros, a system's constants) pass" 0 ""

reset
plant hud/GameUI.h '#define XUELIANG_MAX 100'
expect "a pinyin word in a name wholly in capitals is still named" 1 "hud/GameUI.h:1: XUELIANG_MAX (xueliang)"

[[ $failures -eq 0 ]] && echo "check-glossary: all cases passed"
exit $((failures > 0))
