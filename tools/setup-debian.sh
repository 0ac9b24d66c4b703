#!/usr/bin/env bash
# Installs the Debian 12 packages that building the game needs, and with --tests testing it, with
# --web the browser build and with --windows the Windows one (and for both Debian's source
# packages, which they build their libraries from).
# Only what is missing is installed, so root rights are asked for (through sudo when not root)
# only then; without them it prints the one command to run as root. Prints one line, with its
# time; the package manager's own output goes to the log file (--log FILE, default
# build/setup.log), which is named when something fails.
#
# usage: tools/setup-debian.sh [--tests] [--web] [--windows] [--fresh-root] [--log FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/steps.sh"

# --- the packages: add a line to the list that needs it -----------------------------------
build_packages=(
  build-essential cmake pkg-config                                  # compilers and CMake
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev   # the engine's SDL2
  libpugixml-dev                                                    # sprite sheet lists
  zlib1g-dev                                                        # fast screenshots
  fonts-quicksand                                                   # the body font the art generator sets the help and about pages in
  dpkg-dev file                                                     # CPack's Debian package
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev       # engine and game tests, benchmarks
  clang libclang-rt-dev                            # the second build, and its fuzz targets
  python3 python3-pil python3-numpy lame           # the checks of the shipped art
  fonts-dejavu-core                                # real TrueType text in the drawing tests
  lintian desktop-file-utils appstream             # the validators of the package test
  default-jdk-headless                             # the host bridge's test against a real JVM
  xvfb xauth openbox                               # the start-up benchmark's real window (xvfb-run needs xauth)
)
web_packages=(  # web/build; node and npm are looked for as commands (a newer nodejs carries its own npm)
  emscripten binaryen            # the compiler (clang and lld come with it)
  cmake ninja-build pkg-config   # the libraries' and the game's builds
  dpkg-dev                       # dpkg-source, which apt-get source unpacks with
  chromium                       # the browser the tests and figures run in
  firefox-esr                    # the tests' second browser (puppeteer-core over WebDriver BiDi)
  xvfb libgl1-mesa-dri           # Firefox's window with WebGL: an X display of its own, Mesa's llvmpipe
  python3
)
windows_packages=(  # windows/build
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix  # the cross compiler, its threads and windres
  cmake ninja-build              # the libraries' and the game's builds
  dpkg-dev                       # dpkg-source, which apt-get source unpacks with
  nsis zip                       # the installer and the zip
  wine wine64                    # the tests run the program under wine
  python3                        # the icon
)
fresh_root_packages=(
  debootstrap git                                  # tools/fresh-root: a new Debian 12 root, the clone
)

usage="usage: tools/setup-debian.sh [--tests] [--web] [--windows] [--fresh-root] [--log FILE]"
tests=0
web=0
windows=0
fresh_root=0
log=$here/build/setup.log
options=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --tests) tests=1; options+=("$1") ;;
    --web) web=1; options+=("$1") ;;
    --windows) windows=1; options+=("$1") ;;
    --fresh-root) fresh_root=1; options+=("$1") ;;
    --log) log=${2:?--log needs a file name}; shift ;;
    --log=*) log=${1#--log=} ;;
    *) echo "setup: unknown option: $1 ($usage)" >&2; exit 2 ;;
  esac
  shift
done
steps_name=setup
steps_log=$log
steps_current=

packages=()
[[ $fresh_root -eq 1 ]] || packages+=("${build_packages[@]}")
[[ $tests -eq 1 ]] && packages+=("${test_packages[@]}")
[[ $web -eq 1 ]] && packages+=("${web_packages[@]}")
[[ $windows -eq 1 ]] && packages+=("${windows_packages[@]}")
[[ $fresh_root -eq 1 ]] && packages+=("${fresh_root_packages[@]}")

# --- what is missing: packages, node and npm, Debian's source packages ----------------------
missing=()
for p in $(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ $web -eq 1 ]]; then
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
has_sources() { apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; }
sources=0
[[ $web -eq 1 || $windows -eq 1 ]] && ! has_sources && sources=1
[[ ${#missing[@]} -eq 0 && $sources -eq 0 ]] && exit 0

# --- root rights, asked for only now -------------------------------------------------------
what="${#missing[@]} package$([[ ${#missing[@]} -eq 1 ]] || echo s)"
[[ $sources -eq 1 ]] && what="$what and Debian's source packages"
[[ ${#missing[@]} -eq 0 ]] && what="Debian's source packages"
if ! command -v apt-get >/dev/null; then
  echo "setup: $what are missing and there is no apt-get to install them: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: installing $what${missing[*]:+ (${missing[*]})} needs root, and there is no sudo. As root, run this, then try again:" >&2
    echo "$here/tools/setup-debian.sh${options[*]:+ ${options[*]}}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
mkdir -p "$(dirname "$log")"
export DEBIAN_FRONTEND=noninteractive
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
failed() {  # failed WHAT: say so, naming the log, and stop
  steps_break
  echo "setup: $1 failed; the package manager's output is in $log" >&2
  exit 1
}

# --- Debian's source packages: a deb-src line for each Debian deb line, in a file of our own ----
if [[ $sources -eq 1 ]]; then
  src_file=/etc/apt/sources.list.d/torqal-web-deb-src.sources
  src_list=/etc/apt/sources.list.d/torqal-web-deb-src.list
  deb822=$(mktemp)
  oneline=$(mktemp)
  trap 'rm -f "$deb822" "$oneline"' EXIT
  # deb822 stanzas of Debian's own source files (Types: deb ...) with Types: deb-src.
  for f in /etc/apt/sources.list.d/debian.sources; do
    [[ -f $f ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         { out = ""; deb = 0
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^Types:/) { if ($i ~ /[ \t]deb([ \t]|$)/) deb = 1; out = out "Types: deb-src\n" }
             else if ($i ~ /^Enabled:/) { }
             else out = out $i "\n" }
           if (deb) printf "%s\n", out }' "$f" >>"$deb822"
  done
  # one-line entries of /etc/apt/sources.list: deb URI SUITE COMPONENTS -> deb-src ...
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' /etc/apt/sources.list >>"$oneline"
  fi
  if [[ ! -s $deb822 && ! -s $oneline ]]; then
    echo "setup: no Debian package source found to add deb-src for (looked in /etc/apt/sources.list" \
         "and /etc/apt/sources.list.d/debian.sources)" >&2
    exit 1
  fi
  echo "+ adding deb-src lines: $src_file $src_list" >>"$log"
  if [[ -s $deb822 ]]; then
    { echo "# Added by TORQAL's tools/setup-debian.sh --web: the source packages of the suites in debian.sources."
      cat "$deb822"; } | "${sudo[@]}" tee "$src_file" >/dev/null
  fi
  if [[ -s $oneline ]]; then
    { echo "# Added by TORQAL's tools/setup-debian.sh --web: the source packages of the suites in sources.list."
      cat "$oneline"; } | "${sudo[@]}" tee "$src_list" >/dev/null
  fi
fi

# --- one line: what is installed, how much, and how long it took ----------------------------
steps_started=$EPOCHREALTIME
[[ ${#missing[@]} -gt 0 ]] || step "enabling Debian's source packages"
echo "+ apt-get update" >>"$log"
"${apt[@]}" update -q >>"$log" 2>&1 || failed "updating the package lists"
if [[ $sources -eq 1 ]] && ! has_sources; then
  failed "enabling Debian's source packages (apt-cache showsrc libsdl2 finds none after adding them)"
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  # With what they pull in (on a fresh Debian 12, for the test command: 986 packages, 730 MB).
  count=$(apt-get -s -o Debug::NoLocking=1 install --no-install-recommends "${missing[@]}" 2>>"$log" | grep -c '^Inst ' || true)
  # apt's own figure of the archives, "445 MB", or "0 B/445 MB" where some are downloaded already
  size=$("${apt[@]}" install --assume-no --no-install-recommends "${missing[@]}" 2>>"$log" |
         sed -n 's/^Need to get \(.*\) of archives\.$/\1/p' || true)
  size=${size##*/}
  steps_current="installing"
  [[ ${count:-0} -gt 0 ]] || count=${#missing[@]}
  printf 'installing %d package%s%s...' "$count" "$([[ $count -eq 1 ]] || echo s)" "${size:+ ($size)}"
  echo "+ apt-get install ${missing[*]}" >>"$log"
  "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" >>"$log" 2>&1 || failed "installing ${missing[*]}"
fi
steps_end
