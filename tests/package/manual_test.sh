#!/usr/bin/env bash
# The manual page keeps up with the program: every option and every script command that
# `torqal --help` lists is described in it.
#
# usage: manual_test.sh TORQAL MANPAGE
set -uo pipefail
torqal=$1
manual=$2
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$torqal" --help) || { echo "FAILED: torqal --help"; exit 1; }
# The page as plain words: roff escapes and font switches taken out.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\~/ /g' -e 's/^\.[A-Z]* //' -e 's/"//g' "$manual")
failures=0

options=$(grep -oE -- '--[a-z][a-z-]+' <<<"$help" | sort -u)
commands=$(sed -n '/^Script commands/,/^Coordinates/p' <<<"$help" | sed -n 's/^  \([a-z]\+\).*/\1/p'
           sed -n '/^Script commands/,/^Coordinates/p' <<<"$help" | grep -oE '\| [a-z]+' | sed 's/| //')
[[ -n $options && -n $commands ]] || { echo "FAILED: found no options or commands in --help"; exit 1; }
for word in $options; do
  grep -qE -- "(^|[^a-z-])$word([^a-z-]|$)" <<<"$text" || { echo "FAILED: the manual lacks the option $word"; failures=$((failures + 1)); }
done
section=$(sed -n '/^SCRIPT COMMANDS/,/^FILES/p' <<<"$text")
for word in $commands; do
  grep -qE "(^|[ ,])$word( |,|$)" <<<"$section" || { echo "FAILED: the manual lacks the script command $word"; failures=$((failures + 1)); }
done
if [[ $failures -ne 0 ]]; then exit 1; fi
echo "manual: $(wc -w <<<"$options") options and $(wc -w <<<"$commands") commands described"
