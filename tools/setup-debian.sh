#!/usr/bin/env bash
# Installs the Debian 12 packages that building (and, with --tests, testing) the game needs.
# Only what is missing is installed; runs apt through sudo when not root. Prints one line;
# the package manager's own output goes to the log file (--log FILE, default build/setup.log),
# which is named when something fails.
#
# usage: tools/setup-debian.sh [--tests] [--log FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# --- the packages: add a line to the list that needs it -----------------------------------
build_packages=(
  build-essential cmake pkg-config                                  # compilers and CMake
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev   # the engine's SDL2
  libpugixml-dev                                                    # sprite sheet lists
  zlib1g-dev                                                        # fast screenshots
  dpkg-dev file                                                     # CPack's Debian package
  fonts-quicksand                                                   # the body font the art generator sets the help and about pages in
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev       # engine and game tests, benchmarks
  clang libclang-rt-dev                            # the second build, and its fuzz targets
  python3 python3-pil python3-numpy lame           # the checks of the shipped art
  fonts-dejavu-core                                # real TrueType text in the drawing tests
  lintian desktop-file-utils appstream             # the validators of the package test
  default-jdk-headless                             # the host bridge's test against a real JVM
  xvfb openbox                                     # the start-up benchmark's real window
  g++-mingw-w64-x86-64-posix wine wine64 nsis zip  # the Windows build and its tests under wine
)

tests=0
log=$here/build/setup.log
while [[ $# -gt 0 ]]; do
  case $1 in
    --tests) tests=1 ;;
    --log) log=${2:?--log needs a file name}; shift ;;
    --log=*) log=${1#--log=} ;;
    *) echo "setup: unknown option: $1 (usage: tools/setup-debian.sh [--tests] [--log FILE])" >&2; exit 2 ;;
  esac
  shift
done

packages=("${build_packages[@]}")
[[ $tests -eq 1 ]] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if ! command -v apt-get >/dev/null; then
  echo "setup: these packages are missing and there is no apt-get to install them: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: please install as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
count=${#missing[@]}
[[ $count -eq 1 ]] && echo "installing 1 package..." || echo "installing $count packages..."
mkdir -p "$(dirname "$log")"
export DEBIAN_FRONTEND=noninteractive
if ! { echo "+ apt-get install ${missing[*]}"
       "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q &&
       "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"; } >>"$log" 2>&1; then
  echo "setup: installing ${missing[*]} failed; the package manager's output is in $log" >&2
  exit 1
fi
