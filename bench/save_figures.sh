#!/usr/bin/env bash
# What saving costs in a whole level: a 300-second battle played by script at ten taps a second,
# counted with strace - files renamed into place, bytes written to the data folder by write(),
# syncs - with the store's own count beside it (records copied into a mapped journal make no
# system call, so strace does not see them), and the run's time without strace. Give two builds
# to compare them side by side.
#
# usage: bench/save_figures.sh TORQAL [TORQAL...]
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC SDL_AUDIODRIVER=dummy

{
  echo "set Meney 100000000"
  echo "set first 1"
  echo "set qianyear 2026"
  echo "set qianmonth 1"
  echo "set qianday 1"
  echo "tap 568 96"
  echo "seconds 0.5"
  echo "tap 113.6 480"
  for ((t = 0; t < 301 * 10; t++)); do
    echo "tap $((120 + (t * 37) % 900)) $((200 + (t * 13) % 140))"
    echo "frames 6"
  done
  echo "stat"
  echo "get Meney"
} > "$work/level.script"

for torqal in "$@"; do
  data="$work/data.$RANDOM"
  mkdir -p "$data"
  strace -f -y -qq -e trace=write,pwrite64,rename,renameat,renameat2,link,fsync,fdatasync \
    -o "$work/trace" "$torqal" --headless --script "$work/level.script" --data-dir "$data" \
    --clock 1767225600 --verbose > "$work/out" 2> "$work/err"
  awk -v dir="$data" '
    index($0, dir) && /^[0-9]+ +(write|pwrite64)\(/ { n = $NF; if (n > 0) bytes += n; writes++ }
    /^[0-9]+ +rename(at2?)?\(/ && index($0, dir) { renames++ }
    /^[0-9]+ +link\(/ && index($0, dir) { links++ }
    /^[0-9]+ +f(data)?sync\(/ && index($0, dir) { syncs++ }
    END { printf "replacements %d, links %d, writes %d, bytes written %d, syncs %d\n", renames, links, writes, bytes, syncs }
  ' "$work/trace" | sed "s|^|$torqal: |"
  grep -m1 '"scene"' "$work/out" | sed "s|^|$torqal: end |"
  grep 'this run saved' "$work/err" | sed "s|^|$torqal: |" || true
  for run in 1 2 3 4 5; do
    rm -rf "$data" && mkdir -p "$data"
    start=$EPOCHREALTIME
    "$torqal" --headless --script "$work/level.script" --data-dir "$data" --clock 1767225600 > /dev/null
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
  done | sort -n | sed -n 3p | sed "s|^|$torqal: median of 5 runs without strace, seconds: |"
done
