#!/usr/bin/env bash
# The command line of the Windows program under wine: tests/cli_test.sh's checks (the same
# messages and statuses as on Linux), then what only Windows has: arguments and paths that are
# not ASCII (the program in C:\Users\José\ with its data in "dätä"), backslashes and drive
# letters, a data folder whose parents are made, one longer than MAX_PATH, and output whose lines
# end in \n alone.
#
# usage: cli_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/wine.sh" "$1" "$2"
TORQAL_WINE_EXE=$exe "$windows_source/tests/cli_test.sh" "$torqal" || exit 1

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC SDL_AUDIODRIVER=dummy
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }  # wine's Z: is the host's /

# Unzipped under a name that is not ASCII, with a data folder of such a name given in
# backslashes and a drive letter, two levels below any folder that exists.
mkdir -p "$work/José"
cp -r "$(dirname "$exe")/torqal.exe" "$(dirname "$exe")/assets" "$work/José/"
data="$(windows_path "$work")\\dätä\\a\\b"
out=$(cd "$work" && printf 'frames 1\nlog\nset MaxLevel 3\nget MaxLevel\n' |
      wine "José\\torqal.exe" --headless --script - --data-dir "$data" --clock 1767225600 2>&1)
[[ $? -eq 0 && $out == *"MaxLevel 3"* ]] || fail "the program in José\\ with its data in dätä\\a\\b: $out"
grep -q "missing" <<<"$out" && fail "the program in José\\ misses its assets: $out"
[[ -f "$work/dätä/a/b/torqal-1.settings" ]] ||
  fail "no settings in dätä/a/b (the folders made: $(cd "$work" && find . -path ./José -prune -o -print | tr '\n' ' '))"
out=$(cd "$work" && printf 'get MaxLevel\n' | wine "José\\torqal.exe" --headless --script - --data-dir "$data" 2>&1)
[[ $out == "MaxLevel 3" ]] || fail "the next game in dätä\\a\\b reads $out (wanted MaxLevel 3)"
# The same folder named with '/' and a trailing separator is the same save.
out=$(printf 'get MaxLevel\n' | "$torqal" --headless --script - --data-dir "$work/dätä/a/b/" 2>&1)
[[ $out == "MaxLevel 3" ]] || fail "dätä/a/b/ in slashes reads $out (wanted MaxLevel 3)"

# A data folder deeper than MAX_PATH (260) characters: the store names it with the "\\?\" prefix.
# (Wine has no such limit of its own; a Windows that has not lifted it is what this cannot show.)
long=$work/$(printf 'a-folder-with-a-long-name-%02d/' $(seq 1 12))
printf 'set MaxLevel 5\nframes 1\n' | "$torqal" --headless --script - --data-dir "$long" >/dev/null 2>&1
out=$(printf 'get MaxLevel\n' | "$torqal" --headless --script - --data-dir "$long" 2>&1)
[[ $out == "MaxLevel 5" && -f $long/torqal-1.settings ]] || fail "a data folder of ${#long} characters reads $out"

# Lines end in \n alone, on standard output and standard error alike.
bytes=$(printf 'echo one\necho two\nnonsense\n' | "$torqal" --headless --script - --data-dir "$work/d" 2>&1 | od -An -c | tr -s ' ')
[[ $bytes != *'\r'* && $bytes == *'o n e \n t w o \n'* ]] || fail "the output's line ends: $bytes"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "the Windows command line: as on Linux, and UTF-8 paths, backslashes, drive letters and \\n line ends"
