#!/usr/bin/env bash
# Builds the Debian package of this build folder, checks what it holds and says about itself,
# unpacks it into a temporary root and plays the title with the unpacked binary.
#
# usage: package_test.sh CPACK BUILD_DIR
set -uo pipefail
cpack=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

if ! (cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAILED: cpack could not build the package"
  exit 1
fi
deb=$(ls "$work"/out/*.deb)

# lintian takes longest: it looks at the package while the checks below run.
lintian_pid=
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 &
  lintian_pid=$!
fi

# --- what the package says about itself ---------------------------------------------------
control=$(dpkg-deb --field "$deb")
for field in "Package: torqal" "Section: games" "Depends: .*libsdl2-2.0-0" "Depends: .*libsdl2-mixer" \
             "Depends: .*libsdl2-ttf" "Depends: .*libsdl2-image" "Depends: .*libpugixml" "Description: arcade game" \
             "^ TORQAL is a single-player"; do
  grep -qE -- "$field" <<<"$control" || fail "control field missing or wrong: $field"$'\n'"$control"
done

# --- what it installs ---------------------------------------------------------------------
files=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for want in /usr/games/torqal /usr/share/torqal/assets/StartBtn.png "/usr/share/torqal/assets/fonts/Marker" \
            /usr/share/torqal/assets/music/ /usr/share/applications/org.torqal.Torqal.desktop \
            /usr/share/metainfo/org.torqal.Torqal.metainfo.xml /usr/share/man/man6/torqal.6.gz \
            /usr/share/doc/torqal/copyright /usr/share/doc/torqal/changelog.gz; do
  grep -qF -- "$want" <<<"$files" || fail "the package lacks $want"
done
for size in 16 22 24 32 48 64 128 256 512; do
  grep -qx -- "/usr/share/icons/hicolor/${size}x${size}/apps/torqal.png" <<<"$files" ||
    fail "the package lacks the ${size}x${size} icon"
done
grep -q contact_sheet <<<"$files" && fail "the contact sheet is a review picture, not an installed file"

# Every icon is drawn at its own size: a picture of another size would be scaled by the desktop.
if /usr/bin/python3 -c "import PIL" 2>/dev/null; then
  sizes=$(cd "$work" && dpkg-deb --fsys-tarfile "$deb" | tar -x --wildcards './usr/share/icons/*' &&
          /usr/bin/python3 -c 'import glob
from PIL import Image
for p in sorted(glob.glob("usr/share/icons/hicolor/*/apps/torqal.png")):
    print(p.split("/")[4], "%dx%d" % Image.open(p).size)')
  while read -r dir size; do
    [[ $dir == "$size" ]] || fail "the icon in $dir is $size"
  done <<<"$sizes"
fi


# --- the unpacked game finds its own assets ----------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
play() {  # play SCRIPT_TEXT: run the unpacked binary from an unrelated folder, print its output
  (cd / && HOME=$work/home XDG_DATA_HOME=$work/home/data TZ=UTC SDL_AUDIODRIVER=dummy \
    "$root/usr/games/torqal" --headless --script - --clock 1767225600 <<<"$1" 2>&1)
}
out=$(play $'frames 1\nstat\nlog\nscreenshot '"$work/title.png")
grep -qF '"scene":"StartLayer"' <<<"$out" || fail "the unpacked game did not show the title:"$'\n'"$out"
grep -qE '^(missing|broken) ' <<<"$out" && fail "the unpacked game misses assets:"$'\n'"$out"
[[ -s $work/title.png ]] || fail "the unpacked game wrote no picture of the title"

# And they are the unpacked ones, not the source tree's: one taken away is missed.
rm "$root/usr/share/torqal/assets/StartBtn.png"
out=$(play $'frames 1\nlog')
grep -qF 'missing picture: StartBtn.png' <<<"$out" ||
  fail "the unpacked game read its assets from elsewhere than its own tree:"$'\n'"$out"

if [[ -n $lintian_pid ]] && ! wait "$lintian_pid"; then
  fail "lintian reports errors:"$'\n'"$(cat "$work/lintian.log")"
fi

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "package: all checks passed"
