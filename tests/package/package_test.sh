#!/usr/bin/env bash
# The Debian package of a build folder, in three steps that the test command runs as tests of
# their own (lintian and the checks side by side, after the package is made once):
#
#   package_test.sh build CPACK BUILD_DIR OUT_DIR   makes OUT_DIR/torqal_*.deb
#   package_test.sh check OUT_DIR                   what it holds and says about itself, and its
#                                                   unpacked binary playing the title
#   package_test.sh lintian OUT_DIR                 lintian finds no error
set -uo pipefail
usage() { echo "usage: package_test.sh build CPACK BUILD_DIR OUT_DIR | check OUT_DIR | lintian OUT_DIR" >&2; exit 2; }
step=${1:-}
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
the_deb() {  # the_deb OUT_DIR: the one package there, or a failure that says none was made
  local debs=("$1"/*.deb)
  [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAILED: no package in $1 (its build step failed?)"; exit 1; }
  echo "${debs[0]}"
}

case $step in
  build)
    [[ $# -eq 4 ]] || usage
    cpack=$2 build=$3 out=$4
    rm -rf "$out" && mkdir -p "$out" || exit 1
    if ! (cd "$out" && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out/cpack") >"$out/cpack.log" 2>&1; then
      cat "$out/cpack.log"
      echo "FAILED: cpack could not build the package"
      exit 1
    fi
    mv "$out"/cpack/*.deb "$out"/ && rm -rf "$out/cpack" || exit 1
    echo "package: made $(basename "$(the_deb "$out")")"
    exit 0
    ;;
  lintian)
    [[ $# -eq 2 ]] || usage
    deb=$(the_deb "$2") || { echo "$deb"; exit 1; }
    command -v lintian >/dev/null || { echo "lintian is not installed"; exit 77; }
    lintian --fail-on error "$deb" || { echo "FAILED: lintian reports errors"; exit 1; }
    echo "package: lintian finds no error"
    exit 0
    ;;
  check)
    [[ $# -eq 2 ]] || usage
    deb=$(the_deb "$2") || { echo "$deb"; exit 1; }
    ;;
  *) usage ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "package: all checks passed"
