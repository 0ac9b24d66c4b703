#!/usr/bin/env bash
# Scripted battles killed (SIGKILL) at random moments, each restart checked: no change the game
# had finished saving is lost, nothing reads as damaged, and a pair of keys always written one
# after the other is never torn apart.
#
# Each run plays a battle in which every sixth frame it fires, then sets "probe.copy" and "probe"
# to the next number and prints "saved N" (the driver commits after every command, so a printed
# line means the values are in the files). After the kill, a check run reads them back.
#
# usage: random_kill.sh [--shard I/N] [--duration FILE] TORQAL [RUNS] [JOBS] [SEED]
#        random_kill.sh --measure FILE TORQAL
#
# The test command runs a few hundred in shards side by side (--shard I/N runs the I-th of N
# equal blocks of the RUNS runs), with the time of a whole run measured once beforehand
# (--measure FILE writes it, --duration FILE reads it) and then followed run by run as the
# machine's load changes. For a longer sweep, try thousands (or tests/sweep.sh):
#   tests/crash/random_kill.sh build/test/torqal 3000 8
set -uo pipefail
shard=1/1
duration_file=
measure_file=
while [[ $# -gt 0 ]]; do
  case $1 in
    --shard) shard=$2; shift 2 ;;
    --duration) duration_file=$2; shift 2 ;;
    --measure) measure_file=$2; shift 2 ;;
    *) break ;;
  esac
done
if [[ ! $shard =~ ^([0-9]+)/([0-9]+)$ ]] || ((BASH_REMATCH[1] < 1 || BASH_REMATCH[1] > BASH_REMATCH[2])); then
  echo "random_kill: --shard wants I/N with 1 <= I <= N, not $shard" >&2
  exit 2
fi
shard_index=${BASH_REMATCH[1]} shard_count=${BASH_REMATCH[2]}
torqal=$(realpath "$1")
runs=${2:-200}
jobs=${3:-4}
seed=${4:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC SDL_AUDIODRIVER=dummy

# The battle of run K: its probe numbers are K*1000+1, K*1000+2, ...
battle_script() {
  local k=$1
  echo "set qianyear 2026"
  echo "set qianmonth 1"
  echo "set qianday 1"
  echo "tap 568 96"
  echo "seconds 0.5"
  echo "tap 113.6 480"
  for ((i = 1; i <= 900; i++)); do
    echo "tap $((200 + (i * 37) % 700)) $((60 + (i * 13) % 200))"
    echo "frames 6"
    echo "set probe.copy $((k * 1000 + i))"
    echo "set probe $((k * 1000 + i))"
    echo "echo saved $((k * 1000 + i))"
    if ((i % 150 == 0)); then echo "background"; echo "foreground"; fi
  done
}

printf 'get probe\nget probe.copy\nlog\n' > "$work/check.script"

# One worker: its own data folder, runs FIRST..LAST in order. Prints one line per problem.
worker() {
  local first=$1 last=$2 dir="$work/data.$1" killed=0 k previous=0 estimate=$duration
  mkdir -p "$dir"
  RANDOM=$((seed * 7919 + first))
  for ((k = first; k <= last; k++)); do
    battle_script "$k" > "$dir/run.script"
    # stdbuf makes every printed line reach the file at once (it preloads a library, which the
    # sanitizers must be told to accept).
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 stdbuf -oL "$torqal" --headless --script "$dir/run.script" --data-dir "$dir" --clock 1767225600 \
      > "$dir/run.out" 2> "$dir/run.err" &
    local pid=$! began=$EPOCHREALTIME pause sleeper ended elapsed ran_out=0
    # A random moment within the run (or just after its start, or just after its end).
    pause=$(awk -v r=$RANDOM -v d="$estimate" 'BEGIN { printf "%.4f", (r / 32767) * d * 1.05 }')
    sleep "$pause" &
    sleeper=$!
    wait -n -p ended "$pid" "$sleeper" 2>/dev/null
    elapsed=$(awk -v a="$began" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
    if [[ $ended == "$pid" ]]; then
      ran_out=1
      kill "$sleeper" 2>/dev/null
      wait "$sleeper" 2>/dev/null
    else
      kill -KILL "$pid" 2>/dev/null && killed=$((killed + 1))
      wait "$pid" 2>/dev/null
    fi
    local seen
    seen=$(grep -o '^saved [0-9]*$' "$dir/run.out" | tail -1 | cut -d' ' -f2)
    # A run takes as long as the machine's load lets it, which changes while the shards run: a
    # run that ended before its kill says how long runs take now, one killed on its way by how
    # far it got (900 numbers in all), and one that got nowhere by the time it should have
    # ended that the estimate is far too short.
    estimate=$(awk -v e="$elapsed" -v d="$estimate" -v out="$ran_out" -v n="${seen:-0}" -v k="$k" 'BEGIN {
      got = n - k * 1000
      if (got < 0) got = 0
      if (out) d = e; else if (got >= 180) d = e * 900 / got; else if (e >= d) d = e * 900 / (got < 90 ? 90 : got)
      printf "%.3f", d }')
    [[ -z $seen ]] && seen=$previous
    local out probe copy next
    out=$("$torqal" --headless --script "$work/check.script" --data-dir "$dir" --clock 1767225600 2>&1)
    local status=$?
    probe=$(sed -n 's/^probe //p' <<<"$out")
    if [[ $status -ne 0 || -z $probe ]]; then
      echo "run $k: the check run exits $status: $(head -3 <<<"$out" | tr '\n' ' ')"
      ls -la "$dir" | sed "s/^/run $k:   /"
      continue
    fi
    copy=$(sed -n 's/^probe.copy //p' <<<"$out")
    # The number after N in this run (the first one of the run after an earlier run's).
    after() { if (($1 >= k * 1000 + 1)); then echo $(($1 + 1)); else echo $((k * 1000 + 1)); fi; }
    if [[ $probe != "$seen" && $probe != "$(after "$seen")" ]]; then
      echo "run $k: probe is $probe after a kill; the last saved was $seen"
    fi
    # probe.copy is set just before probe: equal, one step ahead, or the first of a later run
    # (one killed between the two, and later runs killed before their first).
    if [[ $copy != "$probe" && $copy != $((probe + 1)) ]] && ! ((copy % 1000 == 1 && copy > probe)); then
      echo "run $k: probe.copy $copy does not go with probe $probe"
    fi
    if grep -qE 'damaged|no good copy' <<<"$out"; then
      echo "run $k: a kill read as damage: $(grep -E 'damaged|no good copy' <<<"$out" | head -1)"
    fi
    previous=$probe
  done
  echo "killed $killed" > "$dir/killed"
}

# How long a whole run takes here without a kill (the quickest of three: a busy machine only
# makes the runs longer, so the kills still land inside them).
measure() {
  battle_script 0 > "$work/time.script"
  local attempt start quickest=
  for attempt in 1 2 3; do
    rm -rf "$work/time.data" && mkdir -p "$work/time.data"
    start=$EPOCHREALTIME
    "$torqal" --headless --script "$work/time.script" --data-dir "$work/time.data" --clock 1767225600 > /dev/null 2>&1
    quickest=$(awk -v a="$start" -v b="$EPOCHREALTIME" -v d="$quickest" \
      'BEGIN { t = b - a; if (d != "" && d + 0 < t) t = d; printf "%.3f", t }')
  done
  echo "$quickest"
}
if [[ -n $measure_file ]]; then
  duration=$(measure)
  echo "$duration" > "$measure_file"
  echo "random kills: a whole run takes $duration s"
  exit 0
fi
if [[ -n $duration_file ]]; then
  duration=$(cat "$duration_file" 2>/dev/null)
  if [[ ! $duration =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
    echo "random_kill: no time of a whole run in $duration_file (random_kill.sh --measure writes it)" >&2
    exit 2
  fi
else
  duration=$(measure)
fi

# This shard's block of the runs, shared among its workers.
shard_first=$(((shard_index - 1) * runs / shard_count + 1))
shard_last=$((shard_index * runs / shard_count))
shard_runs=$((shard_last - shard_first + 1))
per=$(((shard_runs + jobs - 1) / jobs))
for ((j = 0; j < jobs; j++)); do
  first=$((shard_first + j * per))
  last=$((shard_first + (j + 1) * per - 1))
  ((last > shard_last)) && last=$shard_last
  ((first > last)) && continue
  worker "$first" "$last" > "$work/problems.$j" &
done
wait
problems=$(cat "$work"/problems.* | wc -l)
killed=$(cat "$work"/data.*/killed | awk '{ n += $2 } END { print n + 0 }')
cat "$work"/problems.* | head -20
echo "random kills: runs $shard_first to $shard_last (a whole run took ${duration} s when measured), $killed killed while running, $problems problems"
[[ $problems -eq 0 && $killed -gt $((shard_runs / 3)) ]]
