#!/usr/bin/env bash
# One game a data folder: a second game started on the folder of a running one says plainly that
# the save is in use and exits 1, having read and written nothing there; the first one's progress
# is kept. Once the first has quit, or was killed, the folder is free again.
#
# usage: two_games_test.sh TORQAL
set -uo pipefail
torqal=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC SDL_AUDIODRIVER=dummy
source "$(dirname "$0")/driven_game.sh"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Every name in the folder with its size, time and contents' checksum.
snapshot() { (cd "$1" && for f in $(ls -A); do stat -c '%n %s %Y.%y' "$f"; md5sum < "$f"; done) 2>&1; }

data=$work/data
mkdir -p "$data"
game_once "$data" "set Meney 100" > /dev/null

game_start first "$data"
game_send first "set Meney 200" "frames 1" "echo first is playing"
game_wait first "first is playing" || fail "the first game did not start: $(cat "$work/first.out")"
before=$(snapshot "$data")
out=$(game_once "$data" "set Meney 300" "get Meney")
[[ $out == *"[exit 1]" ]] || fail "a second game on the folder does not exit 1: $out"
grep -qF "is in use by another TORQAL that is running" <<<"$out" || fail "the second game does not say the save is in use: $out"
grep -q "^Meney" <<<"$out" && fail "the second game ran its script: $out"
[[ $(snapshot "$data") == "$before" ]] || fail "the second game touched the folder"
game_send first "set Meney 250" "quit"
game_end first
[[ $status_first == 0 ]] || fail "the first game exits $status_first: $(cat "$work/first.out")"

out=$(game_once "$data" "get Meney")
[[ $out == *"Meney 250"* && $out == *"[exit 0]" ]] || fail "after the first quit, the next game reads $out (wanted Meney 250)"

# A game killed lets the folder go with it.
game_start killed "$data"
game_send killed "set Meney 400" "frames 1" "echo killed is playing"
game_wait killed "killed is playing" || fail "the game to kill did not start: $(cat "$work/killed.out")"
kill -KILL "$pid_killed"
game_end killed
[[ $status_killed == 137 ]] || fail "the game to kill ended by itself: $status_killed"

out=$(game_once "$data" "get Meney")
[[ $out == *"Meney 400"* && $out == *"[exit 0]" ]] || fail "after a kill, the next game reads $out (wanted Meney 400)"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "two games: the second is refused, the folder untouched, and it is free again after a quit or a kill"
