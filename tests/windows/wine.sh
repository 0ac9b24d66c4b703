# Sourced by the tests of the Windows build (tests/windows/): the program windows/build made,
# run under wine in a prefix of this build tree's own, with one wineserver kept running for all
# of them (`wineserver -p300`: a run then starts in a tenth of a second instead of seconds).
#
#   source wine.sh SOURCE_DIR BUILD_DIR
# Sets $exe (build/windows/torqal.exe), $torqal (a command that runs it under wine, for the tests
# written for the Linux program), and exports WINEPREFIX and WINEDEBUG. A missing tool skips the
# test (status 77) and says why.
windows_source=$1
windows_tree=$2
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in x86_64-w64-mingw32-g++-posix wine wineserver makensis; do
  command -v "$tool" >/dev/null ||
    skip "$tool is not installed (tools/setup-debian.sh --tests, or windows/build, installs the Windows tool chain)"
done
export WINEPREFIX=$windows_tree/wine-prefix WINEDEBUG=-all
# Wine turns the host's arguments and file names into Windows' UTF-16 by the host's locale: on a
# machine without one (a fresh root, a CI runner: plain C) "dätä" would arrive as "d??t??".
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or HTML engine offered when the prefix is made
exe=$windows_source/build/windows/torqal.exe
# The prefix's wineserver kept running, and its services started, with no output of their own:
# a process that kept the test's standard output open would keep ctest waiting for its end.
wine_warm() {
  wineserver -p300 </dev/null >/dev/null 2>&1 || true  # (five minutes after the last program)
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
torqal=$windows_tree/torqal
if [[ ${windows_setup:-0} -ne 1 ]]; then
  [[ -f $exe && -x $torqal ]] || { echo "FAILED: $exe or $torqal is missing: the windows.build test makes them"; exit 1; }
  wine_warm
fi
