# How the game's libraries are compiled from Debian's source packages at web/deps.lock's
# versions, for the browser (emscripten, sourced by web/build) and for Windows (mingw-w64, sourced
# by windows/build): one recipe, so both builds ship the same library code. A change here builds
# them anew into a fresh cache folder of each build.
#
# Only what the game uses is built: PNG and JPEG through SDL_image's stb decoders, MP3 through
# SDL_mixer's dr_mp3, TrueType through FreeType with zlib; in the browser no threads (a page that
# used them would need special HTTP headers).

library_flags="-O2"

# libraries_build TARGET SOURCES PREFIX JOBS: TARGET is web or windows; SOURCES holds
# NAME_VERSION/source/ of each package. For windows, TORQAL_WINDOWS_TOOLCHAIN names the CMake
# toolchain file and windows_cc/windows_ar the cross compiler and archiver.
libraries_build() {
  local target=$1 sources=$2 prefix=$3 jobs=$4 work
  local cmake_cmd cc ar flags=$library_flags
  local sdl=() image=() mixer=()
  case $target in
    web)
      cmake_cmd=(emcmake cmake)
      cc=emcc ar=emar
      sdl=(-DSDL_PTHREADS=OFF)
      ;;
    windows)
      cmake_cmd=(cmake -DCMAKE_TOOLCHAIN_FILE="$TORQAL_WINDOWS_TOOLCHAIN")
      cc=$windows_cc ar=$windows_ar
      # (SDL uses Windows' own video, audio and threads; mingw-w64 has their headers.)
      image=(-DSDL2IMAGE_BACKEND_WIC=OFF)  # stb decodes, as in the browser
      ;;
    *) echo "libraries_build: unknown target $target" >&2; return 1 ;;
  esac
  work=$prefix/.work
  mkdir -p "$work" "$prefix/include" "$prefix/lib"
  src() { ls -d "$sources/$1"_*/source; }
  # The libraries' own CMake builds, static, installed into PREFIX.
  cm() {  # cm NAME SOURCE-DIR [CMAKE OPTIONS...]
    local name=$1 dir=$2
    shift 2
    quiet "configuring $name" "${cmake_cmd[@]}" -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$@"
    quiet "building $name" cmake --build "$work/$name" -j"$jobs"
    quiet "installing $name" cmake --install "$work/$name"
  }

  # zlib: its CMake build does not work on Debian's repacked source (no win32/ either); its files
  # compile as they are, with the zconf.h that its configure would write (unistd.h and stdarg.h
  # exist here, so z_off_t is off_t - the game must see the same header, or calls do not match).
  local z
  z=$work/zlib-source
  cp -r "$(src zlib)" "$z"
  sed -i -e 's|^#ifdef HAVE_UNISTD_H .*|#if 1|' -e 's|^#ifdef HAVE_STDARG_H .*|#if 1|' "$z/zconf.h"
  grep -q '^#if 1' "$z/zconf.h" || { echo "zlib: zconf.h has no HAVE_UNISTD_H line to set" >&2; return 1; }
  mkdir -p "$work/zlib"
  local objs=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    quiet "compiling zlib's $c.c" "$cc" $flags -c "$z/$c.c" -o "$work/zlib/$c.o"
    objs+=("$work/zlib/$c.o")
  done
  quiet "archiving zlib" "$ar" rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"

  cm freetype "$(src freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"

  cm SDL2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF "${sdl[@]}"

  cm SDL2_image "$(src libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF "${image[@]}"

  cm SDL2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF "${mixer[@]}"

  cm SDL2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

  cm pugixml "$(src pugixml)" -DPUGIXML_BUILD_TESTS=OFF

  rm -rf "$work"
}

# libraries_fetch NAME LOCK SOURCES: each package of LOCK into SOURCES/NAME_VERSION/source/ with
# `apt-get source` at its locked version, refusing any other or a .dsc whose SHA-256 differs
# (dpkg-source then checks every file against the .dsc). NAME prefixes the messages. Uses
# tools/steps.sh's quiet and steps_fail, and say() of the caller.
libraries_fetch() {
  local who=$1 lock=$2 sources=$3 name version checksum rest folder dsc got shown
  shown=$(basename "$(dirname "$lock")")/$(basename "$lock")  # web/deps.lock
  mkdir -p "$sources"
  while read -r name version checksum rest; do
    [[ -z $name || $name == \#* ]] && continue
    [[ -n $version && ${#checksum} -eq 64 && -z $rest ]] ||
      { echo "$who: $shown: a line needs NAME VERSION SHA256: $name $version $checksum $rest" >&2; return 1; }
    folder=$sources/${name}_${version#*:}
    dsc=$folder/${name}_${version#*:}.dsc
    if [[ ! -f $folder/unpacked ]]; then
      say "fetching $name $version ($shown)"
      rm -rf "$folder"
      mkdir -p "$folder"
      echo "+ (in $folder) apt-get source $name=$version" >>"$steps_log"
      if ! (cd "$folder" && apt-get source -q --only-source --download-only "$name=$version") >>"$steps_log" 2>&1; then
        rm -rf "$folder"
        echo "$who: Debian does not offer $name at the locked version $version ($shown);" \
             "refusing any other. apt-cache showsrc $name shows what it has; the output is in $steps_log" >&2
        return 1
      fi
    fi
    [[ -f $dsc ]] || { rm -rf "$folder"; steps_fail "fetching $name $version (no $(basename "$dsc"))"; }
    got=$(sha256sum "$dsc" | cut -d' ' -f1)
    if [[ $got != "$checksum" ]]; then
      rm -rf "$folder"
      echo "$who: refusing $name $version: its .dsc has SHA-256 $got, $shown says $checksum" >&2
      return 1
    fi
    if [[ ! -f $folder/unpacked ]]; then
      quiet "unpacking $name" bash -c "cd '$folder' && dpkg-source --no-check -x '$(basename "$dsc")' source"
      touch "$folder/unpacked"
    fi
  done <"$lock"
}
