#!/usr/bin/env bash
# ./run-tests' counts (tools/test-counts) of a real ctest run over a small project whose tests
# pass, fail, skip in both ways ctest knows, are disabled or cannot start: a skipped test is
# never counted as passed, and one that could not start counts as failed.
#
# usage: test_counts_test.sh CMAKE CTEST WORK_DIR
set -uo pipefail
cmake=$1 ctest=$2 work=$3
root=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$work"
mkdir -p "$work/src"
cat >"$work/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(counts NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME passes.too COMMAND true)
add_test(NAME fails COMMAND false)
add_test(NAME skips.by.status COMMAND sh -c "exit 77")
set_tests_properties(skips.by.status PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME skips.as.googletest.does COMMAND echo "[  SKIPPED ] not here")
set_tests_properties(skips.as.googletest.does PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME disabled COMMAND true)
set_tests_properties(disabled PROPERTIES DISABLED ON)
add_test(NAME cannot.start COMMAND true)
set_tests_properties(cannot.start PROPERTIES REQUIRED_FILES /nonexistent/file)
CMAKE
"$cmake" -S "$work/src" -B "$work/build" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
"$ctest" --test-dir "$work/build" >"$work/ctest.log" 2>&1
counts=$("$root/tools/test-counts" "$work/ctest.log")
want="2 passed, 2 failed, 3 skipped"
if [[ $counts != "$want" ]]; then
  echo "FAILED: the counts are \"$counts\", not \"$want\"; ctest printed:"
  cat "$work/ctest.log"
  exit 1
fi
# Output without ctest's closing line (a ctest that could not run at all) has no counts.
echo "No tests were found!!!" >"$work/none.log"
if "$root/tools/test-counts" "$work/none.log" >/dev/null 2>&1; then
  echo "FAILED: counts were made up for an output without ctest's closing line"
  exit 1
fi
rm -rf "$work"
echo "test counts: $counts, as they should be"
