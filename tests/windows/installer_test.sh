#!/usr/bin/env bash
# The installer as a player runs it, silently (/S) under wine, in a prefix of its own: the game
# goes into %LOCALAPPDATA%\Programs\TORQAL without administrator rights, with a Start-menu entry
# and an entry in Apps & features whose uninstaller is the installed one; the installed game
# plays a script and saves in %APPDATA%\torqal\ (no --data-dir); the uninstaller removes the
# game, its entry and its menu item, and leaves the saves.
#
# What wine cannot show: Windows' own Apps & features list and SmartScreen (the installer is not
# signed), and whether a standard user's rights suffice (wine runs everything as one user).
#
# usage: installer_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/wine.sh" "$1" "$2"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
version=$(cat "$windows_source/build/windows-cmake/version")
setup=$windows_source/build/windows/TORQAL-$version-setup.exe
[[ -f $setup ]] || { echo "FAILED: no $setup (the windows.build test makes it)"; exit 1; }

# A prefix of its own (a copy of the one windows.build kept unused), so that its saves and
# registry are this test's.
work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k </dev/null >/dev/null 2>&1; rm -rf "$work"' EXIT
cp -a "$WINEPREFIX.installer" "$work/prefix" || { echo "FAILED: no $WINEPREFIX.installer (windows.build makes it)"; exit 1; }
export WINEPREFIX=$work/prefix
wine_warm
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home=$WINEPREFIX/drive_c/users/$user
installed=$home/AppData/Local/Programs/TORQAL
menu=$home/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/TORQAL.lnk
saves=$home/AppData/Roaming/torqal
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TORQAL'

wine "$setup" /S || fail "the installer exits $?"
for f in torqal.exe Uninstall.exe LICENSE.txt licenses/SDL2.txt assets/fonts; do
  [[ -e $installed/$f ]] || fail "not installed: %LOCALAPPDATA%\\Programs\\TORQAL\\$f"
done
[[ -f $menu ]] || fail "no Start-menu entry TORQAL.lnk"
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName    REG_SZ    TORQAL" "DisplayVersion    REG_SZ    $version" \
             'UninstallString    REG_SZ    "C:\users\'"$user"'\AppData\Local\Programs\TORQAL\Uninstall.exe"'; do
  grep -qF "$value" <<<"$entry" || fail "the Apps & features entry lacks $value: $entry"
done

# The installed game plays a script, and saves where a Windows game does.
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$installed/torqal.exe" >"$work/installed"
chmod +x "$work/installed"
"$windows_source/tests/run_script.sh" "$work/installed" "$windows_source/tests/scripts/title.script" >"$work/title.log" 2>&1 ||
  fail "the installed game plays title.script otherwise: $(cat "$work/title.log")"
printf 'set MaxLevel 4\nframes 1\n' | wine "$installed/torqal.exe" --headless --script - >/dev/null 2>&1
[[ -f $saves/torqal-1.settings ]] || fail "no save in %APPDATA%\\torqal\\: $(ls -R "$home/AppData/Roaming" 2>&1 | head -20)"

# Uninstalled: the game, the entry and the menu item go; the saves stay. (The uninstaller copies
# itself away and returns at once; its copy does the work.)
wine "$installed/Uninstall.exe" /S || fail "the uninstaller exits $?"
for _ in $(seq 100); do [[ -e $installed/torqal.exe || -e $installed ]] || break; sleep 0.1; done
[[ ! -e $installed ]] || fail "left after uninstalling: $(ls -R "$installed" | head)"
[[ ! -e $menu ]] || fail "the Start-menu entry is left after uninstalling"
wine reg query "$key" >/dev/null 2>&1 && fail "the Apps & features entry is left after uninstalling"
out=$(printf 'get MaxLevel\n' | wine "$windows_source/build/windows/torqal.exe" --headless --script - 2>&1)
[[ $out == "MaxLevel 4" ]] || fail "the saves after uninstalling read $out (wanted MaxLevel 4)"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "the installer: per user, menu entry, Apps & features, the game plays; the uninstaller keeps the saves"
