#!/usr/bin/env bash
# The settings store built with emscripten (no -pthread) and its browser file layer, as the
# browser build has them, run under node on emscripten's file system in memory (outside a page
# the layer has no IndexedDB to write to). Skipped (status 77, reported as skipped) where
# em++ or node is not installed.
#
# usage: web_store_check.sh SOURCE_DIR
set -uo pipefail
src=$(realpath "$1")
for tool in em++ node; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$src" || exit 1
# Each file compiled on its own, side by side (one em++ for all compiles them one after another:
# a minute on a loaded machine), then linked.
flags=(-std=c++20 -O1 -Wall -Wextra -Wno-unused-parameter -Werror -I.)
sources=(tests/crash/web_store_check.cpp engine/platform/PosixFileSystem.cpp engine/platform/WebFileSystem.cpp
         engine/store/*.cpp engine/base/Log.cpp)
pids=() objects=()
for i in "${!sources[@]}"; do
  objects+=("$work/$i.o")
  em++ "${flags[@]}" -c "${sources[$i]}" -o "$work/$i.o" > "$work/build.$i.log" 2>&1 &
  pids+=($!)
done
built=1
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { built=0; echo "FAILED: ${sources[$i]} does not build with emscripten:"; head -30 "$work/build.$i.log"; }
done
[[ $built -eq 1 ]] || exit 1
if ! em++ "${flags[@]}" -sENVIRONMENT=node -sSINGLE_FILE=1 "${objects[@]}" -o "$work/check.js" > "$work/link.log" 2>&1; then
  echo "FAILED: the store does not link with emscripten:"
  head -30 "$work/link.log"
  exit 1
fi
node "$work/check.js"
