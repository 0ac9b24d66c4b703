#!/usr/bin/env bash
# Runs a fuzz target over its committed seed corpus for a fixed number of inputs, from a clean
# work folder each time, so that the test runs the same inputs on every machine. A target's
# test may be split into shards that run side by side: each runs the whole seed corpus, then
# its share of the inputs from a random seed of its own (SEED, default 1).
# usage: run_corpus.sh TARGET RUNS SEED_CORPUS WORK_DIR [SEED]
set -euo pipefail
target=$1 runs=$2 seeds=$3 work=$4 seed=${5:-1}
if [[ ! -d "$seeds" ]]; then
  echo "run_corpus: no seed corpus at $seeds (commit one input there at least)" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work/found" "$work/artifacts"
exec "$target" -runs="$runs" -seed="$seed" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/found" "$seeds"
