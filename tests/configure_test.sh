#!/usr/bin/env bash
# A plain configure on a machine with only the game's own libraries: GoogleTest and Google
# Benchmark hidden, once with the JDK this machine has and once with Java hidden too. Each must
# succeed, say which tests it leaves out, and still register the tests that need no GoogleTest.
#
# usage: configure_test.sh CMAKE CTEST SOURCE_DIR WORK_DIR [CMAKE ARGS...]
set -uo pipefail
cmake=$1 ctest=$2 source=$3 work=$4
shift 4
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

for variant in with-jdk without-jdk; do
  hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
  [[ $variant == without-jdk ]] && hidden+=(-DCMAKE_DISABLE_FIND_PACKAGE_Java=ON)
  dir=$work/$variant
  rm -rf "$dir"
  if ! out=$("$cmake" -S "$source" -B "$dir" "${hidden[@]}" "$@" 2>&1); then
    fail "$variant: the configure fails:"$'\n'"$(tail -n 20 <<<"$out")"
    continue
  fi
  grep -qF "GoogleTest not found: the engine and game tests are left out" <<<"$out" ||
    fail "$variant: the configure does not say that the GoogleTest tests are left out"
  tests=$("$ctest" --test-dir "$dir" -N 2>&1)
  grep -qE 'Test +#[0-9]+: script\.title$' <<<"$tests" || fail "$variant: the driver scripts are not registered:"$'\n'"$tests"
  grep -qE 'Test +#[0-9]+: cli$' <<<"$tests" || fail "$variant: the command line test is not registered"
  grep -qE 'Test +#[0-9]+: [A-Za-z]+(/[A-Za-z]+)?Test\.' <<<"$tests" &&
    fail "$variant: GoogleTest cases are registered without GoogleTest"
  rm -rf "$dir"
done

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "configure without GoogleTest: both variants pass"
