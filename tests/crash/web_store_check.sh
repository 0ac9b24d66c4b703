#!/usr/bin/env bash
# The settings store built with emscripten (no -pthread, as the browser build has it) and run
# under node on emscripten's file system in memory. Skipped (status 77, reported as skipped) where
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
if ! em++ -std=c++20 -O1 -Wall -Wextra -Wno-unused-parameter -Werror -I. -sENVIRONMENT=node -sSINGLE_FILE=1 \
    tests/crash/web_store_check.cpp engine/platform/PosixFileSystem.cpp engine/store/*.cpp engine/base/Log.cpp \
    -o "$work/check.js" > "$work/build.log" 2>&1; then
  echo "FAILED: the store does not build with emscripten:"
  head -30 "$work/build.log"
  exit 1
fi
node "$work/check.js"
