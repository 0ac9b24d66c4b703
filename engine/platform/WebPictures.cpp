// Pictures the page had decoded before the game needed them. While the game's code compiles,
// the page has the title's pictures decoded by the engine's own decoder in workers on the
// browser's other threads (web/page/page.js, decodePictures): the same code, the same pixels.
// The engine takes each one the first time it decodes that file, instead of decoding it on the
// page's one thread, where it would hold up the title's first picture.
#include <SDL.h>
#include <emscripten/emscripten.h>

#include "engine/platform/WebHooks.h"

namespace {

// 1 and the picture's size if the page holds a decoded picture of the file at path.
EM_JS(int, torqal_picture_size, (const char* path, int* w, int* h), {
    const picture = Module.torqalPictures && Module.torqalPictures.peek(UTF8ToString(path));
    if (!picture) return 0;
    HEAP32[w >> 2] = picture.width;
    HEAP32[h >> 2] = picture.height;
    return 1;
});

// Its RGBA pixels into out (width * height * 4 bytes); the page lets it go.
EM_JS(void, torqal_picture_take, (const char* path, unsigned char* out), {
    HEAPU8.set(Module.torqalPictures.take(UTF8ToString(path)), out);
});

}  // namespace

namespace engine::platform::web {

bool pagesPicturesReady() {
    return EM_ASM_INT({ return !Module.torqalPictures || Module.torqalPictures.settled ? 1 : 0; }) != 0;
}

bool holdsPicture(const std::string& path) {
    int w = 0, h = 0;
    return torqal_picture_size(path.c_str(), &w, &h) != 0;
}

SDL_Surface* takePicture(const std::string& path) {
    int w = 0, h = 0;
    if (!torqal_picture_size(path.c_str(), &w, &h)) return nullptr;
    // The page's pixels go into a buffer of their own that the surface then owns: a new surface's
    // pixels are zeroed first (3 MB for the title's background, on the way to its first picture).
    void* pixels = SDL_malloc(static_cast<size_t>(w) * h * 4);
    if (!pixels) return nullptr;  // the engine decodes it itself
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        SDL_free(pixels);
        return nullptr;
    }
    surface->flags &= ~SDL_PREALLOC;  // SDL_FreeSurface lets the pixels go with SDL_free
    torqal_picture_take(path.c_str(), static_cast<unsigned char*>(pixels));
    return surface;
}

}  // namespace engine::platform::web
