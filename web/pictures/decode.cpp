// The engine's picture decoder on its own, for the page's workers (web/page/picture-worker.js):
// stb_image from SDL_image's source package, configured as SDL_image compiles it (IMG_stb.c), so
// that a picture decoded here has exactly the pixels the engine's own decoding gives it. The page
// has the title's pictures decoded this way on the browser's other threads while the game's code
// compiles (engine/platform/WebPictures.cpp takes them).
#include <SDL_stdinc.h>  // the types and limits that SDL_image's copy of stb_image is written with

#include <cstdint>
#include <cstdlib>
#include <cstring>

// As IMG_stb.c has it, but for the error text, which nobody reads here (and SDL's allocator,
// which is the C library's).
#define IMG_SetError(...) ((void)0)
#define STB_IMAGE_STATIC
#define STBI_NO_THREAD_LOCALS
#define STBI_FAILURE_USERMSG
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_GIF
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ASSERT(x) ((void)0)  // SDL_assert, which a release build of SDL leaves out
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

#include <emscripten/emscripten.h>

namespace {

// The file in memory, read through stb's callbacks as SDL_image reads a stream.
struct Source {
    const uint8_t* data;
    int size;
    int at = 0;
};

int readSome(void* user, char* out, int size) {
    auto* s = static_cast<Source*>(user);
    const int n = size < s->size - s->at ? size : s->size - s->at;
    if (n > 0) std::memcpy(out, s->data + s->at, static_cast<size_t>(n));
    s->at += n > 0 ? n : 0;
    return n > 0 ? n : 0;
}

void skip(void* user, int n) {
    auto* s = static_cast<Source*>(user);
    s->at = n < 0 && -n > s->at ? 0 : (s->at + n > s->size ? s->size : s->at + n);
}

int atEnd(void* user) {
    auto* s = static_cast<Source*>(user);
    return s->at >= s->size;
}

}  // namespace

extern "C" {

// The picture in `size` bytes at `data` as straight-alpha RGBA, 4 bytes a pixel, rows top down
// (SDL_image's RGBA32, or its RGB24 and grey with alpha 255); its size in w and h. nullptr if it
// cannot be decoded. The caller frees it with torqal_release.
EMSCRIPTEN_KEEPALIVE uint8_t* torqal_decode(const uint8_t* data, int size, int* w, int* h) {
    Source source{data, size};
    const stbi_io_callbacks callbacks{readSome, skip, atEnd};
    int channels = 0;
    return stbi_load_from_callbacks(&callbacks, &source, w, h, &channels, STBI_rgb_alpha);
}

EMSCRIPTEN_KEEPALIVE void torqal_release(uint8_t* pixels) { stbi_image_free(pixels); }

}  // extern "C"
