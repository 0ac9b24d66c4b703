#!/usr/bin/env bash
# The Windows build as a player downloads it: windows/build makes build/windows/ (the program,
# the zip and the installer; the libraries come from their cache), checked here for what makes
# it a Windows program - the GUI subsystem, no DLLs but Windows' own, ASLR and DEP, the icon and
# the version - and the wine prefix the other tests run in is made.
#
# usage: build_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
windows_setup=1
source "$(dirname "$0")/wine.sh" "$1" "$2"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

"$windows_source/windows/build" --quiet || { echo "FAILED: windows/build (its log: build/windows-build.log)"; exit 1; }
version=$(cat "$windows_source/build/windows-cmake/version")
for f in torqal.exe LICENSE.txt licenses/SDL2.txt licenses/FreeType.txt "TORQAL-$version-windows-x64.zip" \
         "TORQAL-$version-setup.exe" assets/fonts; do
  [[ -e $windows_source/build/windows/$f ]] || fail "build/windows/$f is missing"
done
zip_list=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
           "$windows_source/build/windows/TORQAL-$version-windows-x64.zip")
for f in TORQAL/torqal.exe TORQAL/LICENSE.txt TORQAL/assets/ui/ TORQAL/licenses/SDL2.txt; do
  grep -qxF "$f" <<<"$zip_list" || fail "the zip holds no $f"
done

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q "^Subsystem.*(Windows GUI)" <<<"$headers" || fail "torqal.exe is not a GUI-subsystem program"
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
  grep -qxE "\s+$flag" <<<"$headers" || fail "torqal.exe lacks $flag"
done
# Only Windows' own DLLs: nothing that would have to be shipped beside it.
dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
others=$(grep -vxE '(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|advapi32|setupapi|shell32|msvcrt|ws2_32|bcrypt|cfgmgr32|hid|dinput8|dxgi|d3d9|d3d11|xinput1_4|rpcrt4|uuid|ntdll|api-ms-win-[a-z0-9-]*)\.dll' <<<"$dlls")
[[ -z $others ]] || fail "torqal.exe needs DLLs Windows does not have: $others"
# The icon, the manifest and the version (in UTF-16, as resources keep text).
resources=$(x86_64-w64-mingw32-objdump -s -j .rsrc "$exe" 2>/dev/null | wc -l)
[[ $resources -gt 100 ]] || fail "torqal.exe has (almost) no resources: $resources lines"
grep -qa "activeCodePage" "$exe" || fail "torqal.exe has no UTF-8 manifest"
grep -A1 -xF ProductVersion <(x86_64-w64-mingw32-strings -el "$exe") | grep -qxF "$version" ||
  fail "torqal.exe has no version resource of $version"

# The prefix, once, before the tests run side by side in it; then one wineserver for them all.
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  rm -rf "$WINEPREFIX.installer"
  wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot could not make the prefix $WINEPREFIX"
  wineserver -w </dev/null >/dev/null 2>&1  # (its registry written out)
fi
# A copy that nothing runs in, for the installer test to copy whole.
[[ -d $WINEPREFIX.installer ]] || { wineserver -w </dev/null >/dev/null 2>&1; cp -a "$WINEPREFIX" "$WINEPREFIX.installer"; }
wine_warm
mkdir -p "$(dirname "$torqal")"
printf '#!/bin/sh\n# The Windows program under wine (tests/windows/wine.sh).\nexec wine "%s" "$@"\n' "$exe" >"$torqal"
chmod +x "$torqal"
# (Exactly: a line ending in \r\n would be standard output in text mode.)
out=$("$torqal" --version 2>&1)
[[ $out == "torqal $version" ]] || fail "torqal.exe --version under wine prints $(od -c <<<"$out")"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "windows build: torqal.exe (GUI, static, icon, version), the zip and the installer; the wine prefix is ready"
