#!/usr/bin/env bash
# The longer sweep, for whoever wants more than the test command's share of the random tests:
# thousands of random kills, every fuzz target for minutes, hundreds of monkey seeds with keys
# and controller buttons. Builds build/test (GCC, ASan + UBSan) and build/fuzz (clang, libFuzzer)
# first where they are missing; runs JOBS processes at a time.
#
#   tests/sweep.sh [KILLS [FUZZ_SECONDS [SEEDS]]]    default: 3000 600 1-400
#
# It prints a line for each part and exits non-zero when any part found a problem. What the
# parts find stays where their own commands keep it: shrunk monkey scripts in
# build/monkey-failures/, fuzz inputs and crashes in build/fuzz/long/ (tools/fuzz --merge NAME
# folds the new inputs into the committed corpus).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-3000}
fuzz_seconds=${2:-600}
seeds=${3:-1-400}
jobs=${TORQAL_JOBS:-$(nproc)}
log=$root/build/sweep.log
mkdir -p "$root/build"
: >"$log"

build() {  # build DIR TARGETS...: configure DIR when it has no tree yet, build the targets
  local dir=$1
  shift
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    case $dir in
      */fuzz) CXX=clang++ CC=clang cmake -S "$root" -B "$dir" -DTORQAL_FUZZ=ON -DTORQAL_SANITIZE=ON \
                -DCMAKE_BUILD_TYPE=Debug >>"$log" 2>&1 || return 1 ;;
      *) cmake --preset debug >>"$log" 2>&1 || return 1 ;;
    esac
  fi
  cmake --build "$dir" -j"$jobs" --target "$@" >>"$log" 2>&1
}
echo "building..."
if ! build "$root/build/test" torqal || ! build "$root/build/fuzz" $(for f in "$root"/tests/fuzz/*_fuzz.cpp; do
    basename "$f" .cpp; done); then
  echo "sweep: the build failed; its output is in $log" >&2
  exit 1
fi
export TZ=UTC SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
status=0

echo "random kills: $kills runs, $jobs at a time..."
"$root/tests/crash/random_kill.sh" "$root/build/test/torqal" "$kills" "$jobs" 2>&1 | tee -a "$log" | tail -n 21 ||
  status=1

echo "fuzzing every target for $fuzz_seconds s, $jobs at a time..."
fuzz_one() {  # as tools/fuzz NAME SECONDS does it, on the tree built above
  local name=$1 long=$root/build/fuzz/long/$1
  mkdir -p "$long"
  if "$root/build/fuzz/tests/fuzz/${name}_fuzz" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
       -artifact_prefix="$long-" "$long" "$root/tests/fuzz/corpus/$name" >"$long.log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'number_of_executed_units: [0-9]*' "$long.log"), nothing found"
  else
    echo "fuzz $name: FAILED, see $long.log and $long-*"
    return 1
  fi
}
export -f fuzz_one
export root fuzz_seconds
for f in "$root"/tests/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done |
  xargs -P "$jobs" -I{} bash -c 'fuzz_one {}' | tee -a "$log" || status=1

echo "the monkey: seeds $seeds, 2000 events each with keys, $jobs at a time..."
# One monkey a block of seeds, side by side.
all=$(python3 -c "import sys; sys.path.insert(0, '$root/tests/monkey'); import monkey
print(' '.join(map(str, monkey.parse_seeds('$seeds'))))") || exit 2
read -r -a all <<<"$all"
per=$(((${#all[@]} + jobs - 1) / jobs))
pids=()
for ((i = 0; i < ${#all[@]}; i += per)); do
  block=$(IFS=,; echo "${all[*]:i:per}")
  python3 "$root/tests/monkey/monkey.py" --torqal "$root/build/test/torqal" --seeds "$block" --events 2000 \
    --keys --out "$root/build/monkey-failures" >"$root/build/monkey.$i.log" 2>&1 &
  pids+=($!)
done
for ((k = 0; k < ${#pids[@]}; k++)); do
  wait "${pids[k]}" || status=1
done
cat "$root"/build/monkey.*.log | tee -a "$log" | grep -E '^seed |^monkey:'
rm -f "$root"/build/monkey.*.log

[[ $status -eq 0 ]] && echo "sweep: nothing found" || echo "sweep: problems found (above; everything is in $log)"
exit $status
