// TrueType text: each (font file, size) opened once through the asset files, a string drawn
// white as a texture.
#include "engine/platform/Graphics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/AssetFile.h"
#include "engine/platform/Backend.h"
#include "engine/platform/GraphicsState.h"

namespace engine::gfx {
namespace {

// The function-local static is built on first use, and both drawing and closing go through this
// one map. A font opened at 12 and at 24 points takes two entries, since a TTF_Font is opened at
// one size.
std::map<std::pair<std::string, int>, TTF_Font*>& fonts() {  // (path, size) -> font, nullptr = missing
    static std::map<std::pair<std::string, int>, TTF_Font*> open;
    return open;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        backend::logOnce("ttf-init", std::string("gfx: cannot start the font library: ") + TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

// Null entries go too, so a font that failed to open is tried again by the next renderText.
void internal::closeFonts() {
    for (auto& [key, font] : fonts())
        if (font) TTF_CloseFont(font);
    fonts().clear();
}

// Each call renders anew and makes a new texture, which the caller releases with destroyTexture;
// only the font is kept. Every path that returns null leaves w and h at 0.
Texture* renderText(const std::string& fontPath, int pointSize, std::string_view utf8, int& w, int& h) {
    w = h = 0;
    if (utf8.empty()) return nullptr;
    if (!ensureTtf()) return nullptr;
    auto key = std::make_pair(fontPath, pointSize);
    auto it = fonts().find(key);
    if (it == fonts().end()) {
        TTF_Font* font = nullptr;
        if (pointSize > 0) {
            SDL_RWops* rw = assetfile::open(fontPath);  // the font keeps the stream, and closes it
            font = rw ? TTF_OpenFontRW(rw, 1, pointSize) : nullptr;
        }
        if (!font) {
            backend::logOnce("font:" + fontPath + "@" + std::to_string(pointSize),
                             "gfx: cannot open font " + fontPath + " at size " + std::to_string(pointSize) +
                                 ": " + TTF_GetError());
        }
        // A failure is stored as well, so later calls with this path and size return null at once
        // without opening the file again.
        it = fonts().emplace(key, font).first;
    }
    if (!it->second) return nullptr;
    // The view need not end in a null character, which the C calls below rely on.
    std::string text(utf8);
    const SDL_Color white{255, 255, 255, 255};
    // The plain call draws a single line; the wrapped one, given width 0, breaks only at the
    // newlines.
    SDL_Surface* surf = text.find('\n') == std::string::npos
                            ? TTF_RenderUTF8_Blended(it->second, text.c_str(), white)
                            : TTF_RenderUTF8_Blended_Wrapped(it->second, text.c_str(), white, 0);
    if (!surf) {
        backend::logOnce("text:" + fontPath, "gfx: cannot render text with " + fontPath + ": " + TTF_GetError());
        return nullptr;
    }
    Texture* t = internal::upload(surf, "text");
    SDL_FreeSurface(surf);
    if (t) {
        w = t->w;
        h = t->h;
    }
    return t;
}

}  // namespace engine::gfx
