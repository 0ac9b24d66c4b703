#!/usr/bin/env bash
# Saving on a real, small file system: a tmpfs of 256 KB mounted for the test. That needs root
# (or the right to mount); without it the test is skipped with status 77, which ctest reports as
# skipped, never as passed.
# - A run that starts with the disk full goes on in the room its last journal has left: its
#   progress is kept and it exits 0.
# - Once that room is used up too, it says the progress could not be saved and exits 1; what fitted
#   is kept, and with room again the next run saves as usual.
# - The data folder deleted while the game runs, or replaced by an empty one, is made again at the
#   next sync and holds the whole progress, while the game still runs and after it.
#
# usage: small_disk_test.sh TORQAL
set -uo pipefail
torqal=$(realpath "$1")
work=$(mktemp -d)
disk=$work/disk
cleanup() {
  mountpoint -q "$disk" 2>/dev/null && umount "$disk"
  rm -rf "$work"
}
trap cleanup EXIT
export TZ=UTC SDL_AUDIODRIVER=dummy
source "$(dirname "$0")/driven_game.sh"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

mkdir -p "$disk"
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIPPED: mounting a small file system needs root"
  exit 77
fi
if ! mount -t tmpfs -o size=256k,mode=0755 tmpfs "$disk" 2>"$work/mount.err"; then
  echo "SKIPPED: cannot mount a tmpfs here: $(cat "$work/mount.err")"
  exit 77
fi
fill() { dd if=/dev/zero of="$disk/filler.$1" bs=1k 2>/dev/null; }  # until the disk is full
value() { sed -n "s/^$1 //p" <<<"$2"; }

# --- A run that starts on a full disk ---------------------------------------------------------
data=$disk/full
out=$(game_once "$data" "set Meney 4321")
[[ $out == *"[exit 0]" ]] || fail "the first run could not save: $out"
fill 1
out=$(game_once "$data" "set Meney 5000" "set gunButtle1 77" "frames 60" "log")
[[ $out == *"[exit 0]" ]] || fail "a run on a full disk lost its progress: $out"
grep -qF "no room for a new snapshot; saving in the room left in $data/torqal-1.journal" <<<"$out" ||
  fail "no log line says where it saves: $out"
out=$(game_once "$data" "get Meney" "get gunButtle1")
[[ $(value Meney "$out") == 5000 && $(value gunButtle1 "$out") == 77 ]] || fail "the next run reads $out"

# Until that room is used up: then it says so, and what fitted is kept.
script=("set probe.copy 1")
for ((i = 1; i <= 16000; i++)); do script+=("set probe $i"); done  # far more records than a journal has room for
out=$(game_once "$data" "${script[@]}")
[[ $out == *"[exit 1]" ]] || fail "a run that ran out of room exits ${out##*$'\n'}"
grep -qF "the progress could not be saved" <<<"$out" || fail "no message says the progress is lost: $out"
out=$(game_once "$data" "get probe" "get Meney")
kept=$(value probe "$out")
[[ -n $kept && $kept -ge 1000 && $kept -lt 16000 && $(value Meney "$out") == 5000 ]] ||
  fail "after the room was used up the next run reads $out"

# Room again: a new generation, and nothing of before lost.
rm -f "$disk"/filler.*
out=$(game_once "$data" "set Meney 6000" "get probe")
[[ $out == *"[exit 0]" && $(value probe "$out") == "$kept" ]] || fail "with room again: $out"
[[ -f $data/torqal-2.settings ]] || fail "no new generation once there was room: $(ls "$data")"
out=$(game_once "$data" "get Meney" "get gunButtle1")
[[ $(value Meney "$out") == 6000 && $(value gunButtle1 "$out") == 77 ]] || fail "the run after reads $out"

# --- The data folder deleted or replaced while the game runs ----------------------------------
for how in deleted replaced; do
  data=$disk/$how
  game_start "$how" "$data"
  game_send "$how" "set Meney 1111" "frames 1" "echo before"
  game_wait "$how" "before" || fail "$how: the game did not start: $(cat "$work/$how.out")"
  rm -rf "$data"
  [[ $how == replaced ]] && mkdir "$data"
  game_send "$how" "set Meney 2222" "frames 1"
  sleep 1.3  # the record's sync falls due (a second of the system's clock)
  game_send "$how" "frames 1" "log" "echo after"
  game_wait "$how" "after" || fail "$how: the game stopped: $(cat "$work/$how.out")"
  grep -qF "the saved files in $data were deleted or replaced while the game ran" "$work/$how.out" ||
    fail "$how: not noticed at the sync: $(cat "$work/$how.out")"
  ls "$data"/torqal-*.settings > /dev/null 2>&1 || fail "$how: no save in the folder while the game runs"
  game_send "$how" "quit"
  game_end "$how"
  [[ $status_deleted == 0 || $how != deleted ]] || fail "deleted: the game exits $status_deleted"
  out=$(game_once "$data" "get Meney")
  [[ $(value Meney "$out") == 2222 ]] || fail "$how: the next run reads $out"
done

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "small disk: a full disk at the start and a folder lost while running keep the progress"
