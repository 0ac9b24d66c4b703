#!/usr/bin/env bash
# The set-up's ways on a stand-in system: root rights are asked for only when something is
# missing; without them one command to run as root, whole, on one line; the step line with its
# count and time; a failure named with its log, never glued to a step line. And the test
# command itself: when only the browser tests' node modules fail, the native tests still run,
# the failure is said in one line and the command fails at the end. And tools/fresh-root's
# command line.
# sudo, apt-get, apt-cache, dpkg-query, id, tee, npm, cmake and ctest are stubs on the PATH that
# write what they were asked into calls.txt.
#
# usage: setup_test.sh SOURCE_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# --- the stand-in system: real tools, and stubs in front of them --------------------------
mkdir -p "$work/bin" "$work/stubs"
for tool in bash awk grep sed mktemp rm tee cat mkdir dirname basename sort head tail env setsid sleep \
            cp mv touch ls wc cut sha256sum nice nproc realpath; do
  path=$(command -v "$tool") && ln -s "$path" "$work/bin/$tool"
done
stub() {  # stub NAME BODY: a command NAME that logs its arguments, then runs BODY
  printf '#!/bin/bash\necho "%s $*" >>"$STUB_CALLS"\n%s\n' "$1" "$2" >"$work/stubs/$1"
  chmod +x "$work/stubs/$1"
}
stub id 'echo "$STUB_UID"'
stub sudo 'exec "$@"'
mv "$work/stubs/sudo" "$work/sudo"  # put in place by each case that has sudo
stub dpkg-query 'for p in $STUB_MISSING; do [[ ${!#} == "$p" ]] && exit 1; done; printf "install ok installed"'
stub apt-cache '[[ -e $STUB_SOURCES ]] && echo "Version: 2.26.5"; exit 0'
stub tee 'cat >"$STUB_WORK/tee-${1##*/}"; [[ $1 == *.sources ]] && touch "$STUB_SOURCES"; exit 0'
# apt-get: a simulation lists three packages a missing one needs, of 120 MB in all.
stub apt-get 'case " $* " in
  *" -s "*) for p in $STUB_MISSING; do echo "Inst $p"; echo "Inst $p-dep1"; echo "Inst $p-dep2"; done ;;
  *" --assume-no "*) n=$(echo $STUB_MISSING | wc -w); echo "Need to get 0 B/$((n * 120)) MB of archives."; exit 1 ;;
  *" install "*) echo "Setting up ..."; exit "${STUB_INSTALL_STATUS:-0}" ;;
esac'
stub node 'exit 0'
stub npm 'exit 0'

setup() {  # setup UID "MISSING" SOURCES(0|1) HAS_SUDO(0|1) OPTIONS...: run the set-up, output in out.txt
  local uid=$1 missing=$2 sources=$3 has_sudo=$4
  shift 4
  rm -rf "$work/calls.txt" "$work/out.txt" "$work/sources" "$work"/tee-* "$work/log"
  [[ $sources -eq 1 ]] && touch "$work/sources"
  if [[ $has_sudo -eq 1 ]]; then cp "$work/sudo" "$work/stubs/sudo"; else rm -f "$work/stubs/sudo"; fi
  touch "$work/calls.txt"
  env -i PATH="$work/stubs:$work/bin" STUB_CALLS="$work/calls.txt" STUB_WORK="$work" STUB_UID="$uid" \
    STUB_MISSING="$missing" STUB_SOURCES="$work/sources" STUB_INSTALL_STATUS="${STUB_INSTALL_STATUS:-0}" \
    bash "$src/tools/setup-debian.sh" --log "$work/log" "$@" >"$work/out.txt" 2>&1
}
calls() { grep -E "^($1) " "$work/calls.txt"; }

# case: NAME | uid | missing | Debian's sources there | sudo there | options | status | sudo asked
#       | what the output must hold (a grep -E pattern; "" for no output at all)
cases=(
  "all there, a user without sudo|1000||1|0|--tests --web|0|no|"
  "all there but the source packages, no sudo|1000||0|0|--tests --web|1|no|needs root, and there is no sudo"
  "missing, a user with sudo|1000|libsdl2-dev chromium|1|1|--tests --web|0|yes|^installing 6 packages \(240 MB\)\.\.\. [0-9]+ s$"
  "missing, as root|0|lame|1|1|--tests|0|no|^installing 3 packages \(120 MB\)\.\.\. [0-9]+ s$"
  "only the source packages, sudo|1000||0|1|--web|0|yes|^enabling Debian's source packages\.\.\. [0-9]+ s$"
  "the web list is not asked for without --web|1000|chromium|0|0||0|no|"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name uid missing sources has_sudo options want asked pattern <<<"$row"
  # shellcheck disable=SC2086
  setup "$uid" "$missing" "$sources" "$has_sudo" $options
  status=$?
  out=$(cat "$work/out.txt")
  [[ $status -eq $want ]] || fail "$name: status $status, wanted $want: $out"
  if [[ -z $pattern ]]; then
    [[ -z $out ]] || fail "$name: said something: $out"
  else
    grep -qE -- "$pattern" <<<"$out" || fail "$name: the output does not match /$pattern/: $out"
  fi
  if [[ $asked == yes ]]; then
    calls sudo >/dev/null || fail "$name: sudo was not asked"
  else
    ! calls sudo >/dev/null || fail "$name: sudo was asked: $(calls sudo)"
  fi
  if [[ $status -eq 0 && -n $missing && $options == *--tests* ]]; then
    for p in $missing; do
      calls apt-get | grep -q "install -y -q --no-install-recommends.* $p\b" || fail "$name: $p was not installed: $(calls apt-get)"
    done
  fi
done

# Without root rights: one command, on one line of its own, that does all of it as root: it
# names this set-up with the same options (the packages and the source packages), and it is
# said before anything is installed.
setup 1000 "libsdl2-dev chromium" 0 0 --tests --web
out=$(cat "$work/out.txt")
grep -qF "2 packages and Debian's source packages (libsdl2-dev chromium) needs root" <<<"$out" ||
  fail "no sudo: what is missing is not said: $out"
grep -qxF "$src/tools/setup-debian.sh --tests --web" <<<"$out" || fail "no sudo: the root command is not one whole line: $out"
calls apt-get >/dev/null && fail "no sudo: apt-get was run: $(calls apt-get)"

# The source packages: a deb-src stanza for each of the machine's Debian deb stanzas, in a file
# of the project's own, written through sudo.
setup 1000 "" 0 1 --web
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  grep -q '^Types: deb-src$' "$work/tee-torqal-web-deb-src.sources" 2>/dev/null ||
    fail "the source packages: no deb-src stanza written: $(cat "$work/out.txt")"
  calls sudo | grep -q "^sudo tee /etc/apt/sources.list.d/torqal-web-deb-src.sources" ||
    fail "the source packages were not written through sudo: $(calls sudo)"
fi

# A failed install names its log, on a line of its own after the step's.
STUB_INSTALL_STATUS=100 setup 1000 "lame" 1 1 --tests
out=$(cat "$work/out.txt")
grep -qx 'installing 3 packages (120 MB)...' <<<"$out" &&
  grep -qx "setup: installing lame failed; the package manager's output is in $work/log" <<<"$out" ||
  fail "a failed install: $out"

# A failure ends its step's line, and names a log only when the log has something in it.
for row in "empty|" "with output|make: *** [all] Error 2"; do
  IFS='|' read -r name content <<<"$row"
  out=$(bash -c 'source "$1/tools/steps.sh"; steps_begin x "$2/steps.log"; [[ -z $3 ]] || echo "$3" >>"$steps_log"
                 step "building"; steps_fail "building"' _ "$src" "$work" "$content" 2>&1)
  if [[ -z $content ]]; then want=$'building...\nx: building failed'
  else want=$'building...\nx: building failed; the full output is in '"$work/steps.log"; fi
  [[ $out == "$want" ]] || fail "a failed step, its log $name: $out"
done

# --- web/build: with every package there it asks for no root rights (and goes on to emcc) ---
mkdir -p "$work/checkout/web" "$work/checkout/tools"
cp "$src/web/build" "$src/web/libraries.sh" "$src/web/deps.lock" "$work/checkout/web/"
cp "$src/tools/steps.sh" "$src/tools/setup-debian.sh" "$work/checkout/tools/"
stub emcc 'exit 1'
rm -f "$work/calls.txt"
touch "$work/sources"
out=$(env -i PATH="$work/stubs:$work/bin" STUB_CALLS="$work/calls.txt" STUB_WORK="$work" STUB_UID=1000 STUB_MISSING= \
      STUB_SOURCES="$work/sources" HOME="$work/home" bash "$work/checkout/web/build" 2>&1)
grep -qF "web/build: running emcc failed" <<<"$out" || fail "web/build with everything there: $out"
! calls "sudo|apt-get" >/dev/null || fail "web/build with everything there asked: $(calls "sudo|apt-get")"

# --- run-tests when only npm ci fails: the native tests run, and the command fails at the end ---
co=$work/checkout
cp "$src/run-tests" "$co/"
cp "$src/tools/test-counts" "$co/tools/"
# A web/build that builds and then fails as npm ci does (its real exit), and the builds' tools.
sed -n '/^    if ! npm ci/,/^    fi/p' "$src/web/build" | grep -q 'exit 3' || fail "web/build's npm ci failure is not its status 3"
printf '#!/bin/bash\nsleep 1\necho "web/build: npm ci failed, so the browser tests cannot run (npm'"'"'s output is in build/web-build.log)" >&2\nexit 3\n' >"$co/web/build"
chmod +x "$co/web/build"
stub cmake 'exit 0'
stub ctest 'echo "100% tests passed, 0 tests failed out of 3"; echo "Total Test time (real) =   1.00 sec"; exit 0'
out=$(cd "$co" && env -i PATH="$work/stubs:$work/bin" STUB_CALLS="$work/calls.txt" STUB_WORK="$work" STUB_UID=0 \
      STUB_MISSING= STUB_SOURCES="$work/sources" HOME="$work/home" TORQAL_JOBS=2 bash ./run-tests 2>&1)
status=$?
[[ $status -ne 0 ]] || fail "run-tests passed although the browser tests could not run: $out"
for preset in clang debug; do
  calls ctest | grep -q -- "--preset $preset" || fail "run-tests: the $preset tests did not run: $out"
done
grep -qx "building for the browser..." <<<"$out" || fail "run-tests: the step line is not a line of its own: $out"
[[ $(grep -c "npm ci failed" <<<"$out") -ge 1 ]] || fail "run-tests: npm ci's failure is not said: $out"
grep -qF "run-tests: the browser tests were not run" <<<"$out" || fail "run-tests: the browser tests are not said to be not run: $out"
tail -n 1 <<<"$out" | grep -qF "run-tests: testing failed" || fail "run-tests: the end does not say it failed: $out"

# --- tools/fresh-root's command line (a mistake is said before anything is made or mounted) ---
for row in "--fly|2|fresh-root: unknown option: --fly" "--help|0|usage: tools/fresh-root" \
           "--user --kept|2|unknown option: --kept"; do
  IFS='|' read -r args want pattern <<<"$row"
  # shellcheck disable=SC2086
  out=$("$src/tools/fresh-root" $args 2>&1)
  status=$?
  [[ $status -eq $want ]] && grep -qF -- "$pattern" <<<"$out" || fail "fresh-root $args: status $status: $out"
done
out=$(TORQAL_JOBS=six "$src/tools/fresh-root" 2>&1)
[[ $? -eq 2 ]] && grep -qF "TORQAL_JOBS must be a whole number" <<<"$out" || fail "fresh-root, TORQAL_JOBS=six: $out"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "setup: all checks passed"
