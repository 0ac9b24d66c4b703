// Textures: pictures decoded through the asset files and uploaded in the renderer's own pixel
// format, the stand-in for a missing one, and their release.
#include "engine/platform/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "engine/platform/AssetFile.h"
#include "engine/platform/Backend.h"
#include "engine/platform/GraphicsState.h"
#include "engine/platform/PictureHeader.h"
#ifdef __EMSCRIPTEN__  // web
#include "engine/platform/WebHooks.h"
#endif

namespace engine {

// Decoded pixels, already in the format of the textures, with what upload needs to know.
class Picture {
public:
    SDL_Surface* surface = nullptr;
    bool opaque = false;
};

}  // namespace engine

namespace engine::gfx {
namespace {

using internal::State;
using internal::st;

// Whether every pixel of a 32-bit surface with an alpha channel is fully opaque.
bool allOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || !f->Amask) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

// The surface in the textures' format: itself if it is in it already, else a converted copy.
SDL_Surface* inTextureFormat(SDL_Surface* surface) {
    const Uint32 format = st().textureFormat;
    return surface->format->format == format ? surface : SDL_ConvertSurfaceFormat(surface, format, 0);
}

// A texture of a surface that is already in the textures' format.
Texture* makeTexture(SDL_Surface* native, bool opaque, const std::string& what) {
    State& s = st();
    SDL_Texture* tex = SDL_CreateTexture(s.renderer, s.textureFormat, SDL_TEXTUREACCESS_STATIC,
                                         native->w, native->h);
    if (!tex || SDL_UpdateTexture(tex, nullptr, native->pixels, native->pitch) != 0) {
        backend::logOnce("texture:" + what, "gfx: cannot create a texture for " + what + ": " + SDL_GetError());
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto* t = new Texture;
    t->sdl = tex;
    t->w = native->w;
    t->h = native->h;
    t->opaque = opaque;
    s.textures.insert(t);
    return t;
}

// Decode a picture file through the asset layer; the file's extension hints at its format.
SDL_Surface* loadSurface(const std::string& path) {
#ifdef __EMSCRIPTEN__  // web: a picture the page has decoded already (WebPictures.cpp)
    if (SDL_Surface* decoded = platform::web::takePicture(path)) return decoded;
#endif
    SDL_RWops* rw = assetfile::open(path);
    if (!rw) return nullptr;  // SDL's error says why
    const auto dot = path.rfind('.');
    const std::string type = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    return IMG_LoadTyped_RW(rw, 1, type.c_str());
}

}  // namespace

namespace internal {

// Upload a decoded surface as a texture in the renderer's own pixel format.
Texture* upload(SDL_Surface* decoded, const std::string& what) {
    State& s = st();
    if (!s.renderer) {
        backend::logOnce("no-renderer:" + what, "gfx: no renderer open for " + what);
        return nullptr;
    }
    SDL_Surface* native = inTextureFormat(decoded);
    if (!native) {
        backend::logOnce("convert:" + what, "gfx: cannot convert " + what + ": " + SDL_GetError());
        return nullptr;
    }
    // Only the software renderer copies opaque pictures instead of blending them.
    Texture* t = makeTexture(native, s.softwareRenderer && allOpaque(native), what);
    if (native != decoded) SDL_FreeSurface(native);
    return t;
}

}  // namespace internal

using internal::upload;

// --- textures --------------------------------------------------------------------------------

bool readImageSize(const std::string& path, int& w, int& h) {
    w = h = 0;
#ifdef __EMSCRIPTEN__  // web: the size the packages list (WebAssets.cpp), though the file may not have come yet
    if (platform::web::listedPictureSize(path, w, h)) return true;
#endif
    SDL_RWops* rw = assetfile::open(path);
    if (!rw) {
        backend::logOnce("missing:" + path, "gfx: no image file " + path);
        return false;
    }
    unsigned char head[pictures::kHeaderBytes];
    size_t got = SDL_RWread(rw, head, 1, sizeof head);
    SDL_RWclose(rw);
    switch (pictures::readPngHeader(head, got, w, h)) {
        case pictures::Header::Png: return true;
        case pictures::Header::Damaged:
            backend::logOnce("broken:" + path, "gfx: broken PNG header in " + path);
            return false;
        case pictures::Header::Other: break;
    }
    // Other formats: decode once to learn the size.
    SDL_Surface* img = loadSurface(path);
    if (!img) {
        backend::logOnce("broken:" + path, "gfx: cannot read image " + path + ": " + IMG_GetError());
        return false;
    }
    bool sane = pictures::isSaneSize(img->w, img->h);
    if (sane) {
        w = img->w;
        h = img->h;
    } else {
        backend::logOnce("broken:" + path, "gfx: picture too large in " + path);
    }
    SDL_FreeSurface(img);
    return sane;
}

Texture* loadImage(const std::string& path) {
    SDL_Surface* img = loadSurface(path);
    if (!img) {
        backend::logOnce("broken:" + path, "gfx: cannot load image " + path + ": " + IMG_GetError());
        return nullptr;
    }
    Texture* t = nullptr;
    if (pictures::isSaneSize(img->w, img->h)) t = upload(img, path);
    else backend::logOnce("broken:" + path, "gfx: picture too large in " + path);
    SDL_FreeSurface(img);
    return t;
}

Texture* createPlaceholder(int w, int h) {
    // A stand-in is stretched over whatever it stands for: it never needs many pixels.
    constexpr int kMaxPlaceholderSide = 1024;
    w = std::clamp(w, 1, kMaxPlaceholderSide);
    h = std::clamp(h, 1, kMaxPlaceholderSide);
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surf) {
        backend::logOnce("placeholder", std::string("gfx: cannot make a placeholder: ") + SDL_GetError());
        return nullptr;
    }
    const Uint32 magenta = 0xFFFF00FFu, dark = 0xFF202020u;
    const int cell = std::max(4, std::min(w, h) / 8);
    const int border = std::max(1, std::min(w, h) / 32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf->pixels) +
                                              static_cast<size_t>(y) * static_cast<size_t>(surf->pitch));
        for (int x = 0; x < w; ++x) {
            bool edge = x < border || y < border || x >= w - border || y >= h - border;
            bool odd = ((x / cell) + (y / cell)) & 1;
            row[x] = (edge || odd) ? magenta : dark;
        }
    }
    Texture* t = upload(surf, "placeholder");
    SDL_FreeSurface(surf);
    return t;
}

Picture* decodePicture(const std::string& path) {
    State& s = st();
    SDL_Surface* img = loadSurface(path);
    if (!img) return nullptr;
    SDL_Surface* native = inTextureFormat(img);
    if (native != img) SDL_FreeSurface(img);
    if (!native) return nullptr;
    auto* p = new Picture;
    p->surface = native;
    p->opaque = s.softwareRenderer && allOpaque(native);
    return p;
}

bool decodedElsewhere(const std::string& path) {
#ifdef __EMSCRIPTEN__  // web (WebPictures.cpp)
    return platform::web::holdsPicture(path);
#else
    (void)path;
    return false;
#endif
}

Texture* uploadPicture(Picture* picture, const std::string& path) {
    if (!picture) return nullptr;
    Texture* t = st().renderer ? makeTexture(picture->surface, picture->opaque, path) : nullptr;
    SDL_FreeSurface(picture->surface);
    delete picture;
    return t;
}

void textureSize(const Texture* texture, int& w, int& h) {
    w = texture ? texture->w : 0;
    h = texture ? texture->h : 0;
}

void destroyTexture(Texture* texture) {
    if (!texture) return;
    State& s = st();
    s.textures.erase(texture);
    if (texture->sdl && !s.turns.empty()) internal::dropTurns(s, texture->sdl);
    if (texture->sdl) SDL_DestroyTexture(texture->sdl);
    delete texture;
}

}  // namespace engine::gfx
