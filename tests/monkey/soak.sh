#!/usr/bin/env bash
# A long monkey run under the sanitizers: many seeds, many events each. Builds the test tree
# (ASan + UBSan) first when it is missing; shrunk failing scripts go to build/monkey-failures/.
#
#   tests/monkey/soak.sh [SEEDS [EVENTS [MINUTES]]]    e.g. tests/monkey/soak.sh 1-5000 3000 60
#
# MONKEY_KEYS=1 adds key presses (once the driver has `key NAME`).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seeds=${1:-1-1000}
events=${2:-2000}
minutes=${3:-}
build=$root/build/test
if [[ ! -x $build/torqal ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTORQAL_SANITIZE=ON >/dev/null
  cmake --build "$build" --target torqal -j8 >/dev/null
fi
args=(--torqal "$build/torqal" --seeds "$seeds" --events "$events" --out "$root/build/monkey-failures")
[[ -n $minutes ]] && args+=(--minutes "$minutes")
exec python3 "$root/tests/monkey/monkey.py" "${args[@]}"
