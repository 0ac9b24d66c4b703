// Reading the drawn picture back: as a 1136 x 640 PNG, or one pixel for the tests. The headless
// surface is read as it is; a window's output is cut to the design area it shows.
#include "engine/platform/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/GraphicsState.h"
#include "engine/platform/PngWriter.h"

namespace engine::gfx {
namespace {

using internal::State;
using internal::st;

// The design screen, as the drawing file defines it.
const int kDesignW = designWidth();
const int kDesignH = designHeight();

// The current picture as a 1136 x 640 ARGB8888 surface (caller frees), nullptr on failure.
SDL_Surface* capture() {
    State& s = st();
    if (!s.renderer) return nullptr;
    SDL_RenderFlush(s.renderer);
    if (s.target == backend::Target::Headless) {
        return SDL_ConvertSurfaceFormat(s.surface, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    // Window: read the whole output, then cut the shown design area out of it and scale that
    // to design size. Reading only SDL's viewport would leave the buffer size to its rounding.
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return nullptr;
    SDL_Surface* real = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!real) return nullptr;
    SDL_FillRect(real, nullptr, 0xFF000000u);
    const SDL_Rect whole{0, 0, ow, oh};
    if (SDL_RenderReadPixels(s.renderer, &whole, SDL_PIXELFORMAT_ARGB8888, real->pixels, real->pitch) != 0) {
        backend::logOnce("readpixels", std::string("gfx: cannot read the picture: ") + SDL_GetError());
        SDL_FreeSurface(real);
        return nullptr;
    }
    // The design area is the largest 1136 x 640 shape centred in the output (show-all).
    const double scale = std::min(static_cast<double>(ow) / kDesignW, static_cast<double>(oh) / kDesignH);
    const int aw = std::max(1, static_cast<int>(std::lround(kDesignW * scale)));
    const int ah = std::max(1, static_cast<int>(std::lround(kDesignH * scale)));
    SDL_Rect area{(ow - aw) / 2, (oh - ah) / 2, aw, ah};
    SDL_IntersectRect(&area, &whole, &area);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kDesignW, kDesignH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out) {
        SDL_SetSurfaceBlendMode(real, SDL_BLENDMODE_NONE);
        if (area.w == kDesignW && area.h == kDesignH) SDL_BlitSurface(real, &area, out, nullptr);
        else SDL_BlitScaled(real, &area, out, nullptr);
    }
    SDL_FreeSurface(real);
    return out;
}

}  // namespace

bool savePNG(const std::string& path) {
    SDL_Surface* pic = capture();
    if (!pic) {
        log::write("gfx: no picture to save as " + path);
        return false;
    }
    std::string error;
    const bool ok = png::writeArgb(path, static_cast<const uint32_t*>(pic->pixels), pic->w, pic->h, pic->pitch, error);
    if (!ok) log::write("gfx: cannot write " + path + ": " + error);
    SDL_FreeSurface(pic);
    return ok;
}

Color4B pixelAt(int x, int y) {
    if (x < 0 || y < 0 || x >= kDesignW || y >= kDesignH) return Color4B{0, 0, 0, 0};
    State& s = st();
    if (s.target == backend::Target::Headless) {
        SDL_RenderFlush(s.renderer);
        SDL_Surface* surf = s.surface;
        const int row = kDesignH - 1 - y;
        Uint32 px = 0;
        std::memcpy(&px, static_cast<Uint8*>(surf->pixels) + row * surf->pitch + x * 4, 4);
        Color4B c;
        SDL_GetRGBA(px, surf->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    SDL_Surface* pic = capture();
    if (!pic) return Color4B{0, 0, 0, 0};
    Uint32 px = 0;
    std::memcpy(&px, static_cast<Uint8*>(pic->pixels) + (kDesignH - 1 - y) * pic->pitch + x * 4, 4);
    Color4B c;
    SDL_GetRGBA(px, pic->format, &c.r, &c.g, &c.b, &c.a);
    SDL_FreeSurface(pic);
    return c;
}

}  // namespace engine::gfx
