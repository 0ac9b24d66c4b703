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
# - A disk nearly full when a run starts (8 KB left of 2 MB, or one free inode): the first change's
#   snapshot would fit but its journal's room would not, and the run keeps all of its 400 changes
#   in the room its last journal has.
# - The live journal truncated by another program: the game notices, saves everything anew, and
#   loses nothing.
#
# usage: small_disk_test.sh TORQAL
set -uo pipefail
torqal=$(realpath "$1")
work=$(mktemp -d)
disk=$work/disk
nearly=$work/nearly
cleanup() {
  mountpoint -q "$disk" 2>/dev/null && umount "$disk"
  mountpoint -q "$nearly" 2>/dev/null && umount "$nearly"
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

# --- A disk nearly full when a run starts ---------------------------------------------------------
changes=()
for ((i = 1; i <= 400; i++)); do
  changes+=("set kp $i" "set pad.$(printf 'x%.0s' {1..110}).$i $i" "frames 1")
done
mkdir -p "$nearly"
for limit in "8 KB free" "one free inode"; do
  if [[ $limit == "8 KB free" ]]; then
    mount -t tmpfs -o size=2m,mode=0755 tmpfs "$nearly" || { fail "$limit: cannot mount"; continue; }
  else
    mount -t tmpfs -o size=2m,nr_inodes=16,mode=0755 tmpfs "$nearly" || { fail "$limit: cannot mount"; continue; }
  fi
  data=$nearly/d
  out=$(game_once "$data" "set kp 0")
  [[ $out == *"[exit 0]" ]] || fail "$limit: the first run could not save: $out"
  if [[ $limit == "8 KB free" ]]; then
    dd if=/dev/zero of="$nearly/fill" bs=4k 2>/dev/null
    truncate -s -8192 "$nearly/fill"
  else
    n=0
    while touch "$nearly/f$n" 2>/dev/null; do n=$((n + 1)); done
    rm -f "$nearly/f$((n - 1))"
  fi
  out=$(game_once "$data" "${changes[@]}" "log")
  [[ $out == *"[exit 0]" ]] || fail "$limit: the run exits ${out##*$'\n'}: $(grep settings: <<<"$out")"
  rm -f "$nearly"/fill "$nearly"/f*
  out=$(game_once "$data" "get kp")
  [[ $(value kp "$out") == 400 ]] || fail "$limit: the next run reads kp $(value kp "$out") of 400"
  umount "$nearly"
done

# --- The live journal truncated under the game ----------------------------------------------------
data=$disk/truncated
out=$(game_once "$data" "set Meney 1")
game_start cut "$data"
game_send cut "set Meney 2" "frames 1" "echo first"
game_wait cut "first" || fail "truncated: the game did not start: $(cat "$work/cut.out")"
for journal in "$data"/torqal-*.journal; do truncate -s 0 "$journal"; done
game_send cut "set Meney 3" "frames 1" "log" "echo second"
game_wait cut "second" || fail "truncated: the game stopped: $(cat "$work/cut.out")"
grep -qF "was cut short by another program" "$work/cut.out" || fail "truncated: not noticed: $(cat "$work/cut.out")"
game_send cut "quit"
game_end cut
[[ $status_cut == 0 ]] || fail "truncated: the game exits $status_cut"
out=$(game_once "$data" "get Meney")
[[ $(value Meney "$out") == 3 ]] || fail "truncated: the next run reads $out"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "small disk: a full or nearly full disk at the start, a folder lost and a journal truncated while running keep the progress"
