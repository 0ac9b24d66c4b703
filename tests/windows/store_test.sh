#!/usr/bin/env bash
# The store on Win32 with real processes under wine: a second game on the folder of a running
# one is refused and touches nothing; a game killed (kill -9, no chance to save) leaves the
# progress its journal holds, which the next game finds (tests/crash/two_games_test.sh, the same
# checks as on Linux). Then a journal of many ticks killed mid-play: every change that was synced
# before the kill is there after it.
#
# What wine cannot show: wine passes FlushFileBuffers and MOVEFILE_WRITE_THROUGH to the host's
# file system, so a power cut on a real Windows disk is not what this tests (the in-memory disk's
# crash pairs test the store's side of it); nor the rule that a mapped file cannot be truncated.
#
# usage: store_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/wine.sh" "$1" "$2"
"$windows_source/tests/crash/two_games_test.sh" "$torqal" || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC SDL_AUDIODRIVER=dummy
source "$windows_source/tests/crash/driven_game.sh"
data=$work/data
game_start long "$data"
for n in $(seq 1 40); do game_send long "set Meney $((1000 + n))" "seconds 0.5"; done
game_send long "echo synced"
game_wait long "synced" || { echo "FAILED: the game did not play: $(cat "$work/long.out")"; exit 1; }
kill -KILL "$pid_long"
game_end long
out=$(game_once "$data" "get Meney")
[[ $out == *"Meney 1040"* && $out == *"[exit 0]" ]] ||
  { echo "FAILED: after kill -9 under wine the next game reads $out (wanted Meney 1040)"; exit 1; }
echo "the store under wine: one game a folder, and a kill -9 keeps what was synced"
