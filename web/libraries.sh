# How web/build compiles the game's libraries with emscripten, from Debian's source packages
# (sourced by web/build; a change here builds them anew into a fresh cache folder).
#
# Only what the game uses is built: PNG and JPEG through SDL_image's stb decoders, MP3 through
# SDL_mixer's dr_mp3, TrueType through FreeType with zlib, no threads (a page that used them would
# need special HTTP headers).

web_lib_flags="-O2"

# web_build_libraries SOURCES PREFIX JOBS: SOURCES holds NAME_VERSION/source/ of each package.
web_build_libraries() {
  local sources=$1 prefix=$2 jobs=$3 work
  work=$prefix/.work
  mkdir -p "$work" "$prefix/include" "$prefix/lib"
  src() { ls -d "$sources/$1"_*/source; }
  # The libraries' own CMake builds, static, installed into PREFIX.
  cm() {  # cm NAME SOURCE-DIR [CMAKE OPTIONS...]
    local name=$1 dir=$2
    shift 2
    quiet "configuring $name" emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DCMAKE_C_FLAGS="$web_lib_flags" -DCMAKE_CXX_FLAGS="$web_lib_flags" -DBUILD_SHARED_LIBS=OFF "$@"
    quiet "building $name" cmake --build "$work/$name" -j"$jobs"
    quiet "installing $name" cmake --install "$work/$name"
  }

  # zlib: its CMake build does not work on Debian's repacked source; its files compile as they
  # are, with the zconf.h that its configure would write (unistd.h and stdarg.h exist here, so
  # z_off_t is the 64-bit off_t - the game must see the same header, or calls do not match).
  local z
  z=$work/zlib-source
  cp -r "$(src zlib)" "$z"
  sed -i -e 's|^#ifdef HAVE_UNISTD_H .*|#if 1|' -e 's|^#ifdef HAVE_STDARG_H .*|#if 1|' "$z/zconf.h"
  grep -q '^#if 1' "$z/zconf.h" || { echo "zlib: zconf.h has no HAVE_UNISTD_H line to set" >&2; return 1; }
  mkdir -p "$work/zlib"
  local objs=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    quiet "compiling zlib's $c.c" emcc $web_lib_flags -c "$z/$c.c" -o "$work/zlib/$c.o"
    objs+=("$work/zlib/$c.o")
  done
  quiet "archiving zlib" emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"

  cm freetype "$(src freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"

  cm SDL2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF

  cm SDL2_image "$(src libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF

  cm SDL2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF

  cm SDL2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

  cm pugixml "$(src pugixml)" -DPUGIXML_BUILD_TESTS=OFF

  rm -rf "$work"
}
