// Textures and draw calls on an SDL renderer. The window and the headless surface share every
// line here; only savePNG/pixelAt look at which one is attached.
#include "engine/platform/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/Backend.h"
#include "engine/platform/PictureHeader.h"
#include "engine/platform/PngWriter.h"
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

constexpr int kDesignW = kDesignWidth, kDesignH = kDesignHeight;

// Design y (up, from the bottom) to SDL y (down, from the top): the one place it happens.
inline float toScreenY(float y) { return static_cast<float>(kDesignH) - y; }

// One SDL call that drawQuad issues, already converted to SDL coordinates.
struct DrawOp {
    enum Kind : uint8_t { Copy, Fill, FillRotated } kind = Copy;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;  // Copy: NONE for an opaque picture drawn untinted
    SDL_FPoint corners[4]{};  // FillRotated only, clockwise from the top-left
};

// A picture already mirrored and turned the way one sprite is drawn, kept while it is drawn so
// that the software renderer does not mirror and turn it again every frame. The key is all that
// the turned pixels depend on; the position only moves them, by whole pixels.
struct TurnKey {
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    float w = 0, h = 0;  // destination size
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool operator==(const TurnKey& o) const {
        return texture == o.texture && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
               src.h == o.src.h && w == o.w && h == o.h && angle == o.angle && flip == o.flip;
    }
};

struct TurnKeyHash {
    size_t operator()(const TurnKey& k) const {
        size_t h = std::hash<const void*>()(k.texture);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(static_cast<size_t>(k.src.x) * 31 + static_cast<size_t>(k.src.y));
        mix(static_cast<size_t>(k.src.w) * 31 + static_cast<size_t>(k.src.h));
        mix(std::hash<float>()(k.w) ^ (std::hash<float>()(k.h) << 1));
        mix(std::hash<double>()(k.angle) + static_cast<size_t>(k.flip));
        return h;
    }
};

struct Turned {
    SDL_Texture* texture = nullptr;  // ARGB, transparent around the turned picture
    int w = 0, h = 0;
    int offsetX = 0, offsetY = 0;    // where the destination rectangle's corner lies in it
    int64_t lastDrawn = 0;           // frame number
};

struct State {
    backend::Target target = backend::Target::None;
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    bool vsync = false;
    Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888;
    bool inFrame = false;

    std::unordered_set<Texture*> textures;                // every live texture of the renderer
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;  // (path, size) -> font, nullptr = missing
    std::unordered_set<std::string> logged;               // keys already logged once

    bool recording = false;
    std::vector<DrawOp> recorded;

    bool softwareRenderer = false;  // mirrors and turns on the CPU, can draw into textures
    bool softwareTurns = false;     // ... and draws this frame at scale 1: keep turned copies
    bool keepShortcuts = true;
    bool suppressed = false;     // a pass that only looks at what would be drawn   // off: blend opaque pictures and turn every time (tests compare both ways)
    int64_t frameNumber = 0;
    std::unordered_map<TurnKey, Turned, TurnKeyHash> turns;
    std::unordered_map<TurnKey, int64_t, TurnKeyHash> sightings;  // drawn turned, not kept yet: last frame
    struct Blit {
        SDL_Surface* picture = nullptr;  // ARGB at the drawn size
        SDL_Rect at{};
        SDL_Color color{};
    };
    std::vector<Blit> blits;
};

State& st() {
    static State s;
    return s;
}

constexpr int64_t kTurnKeepFrames = 60;   // a turned copy not drawn for a second is let go ...
constexpr int64_t kTurnSweepFrames = 30;  // ... at the next sweep, every half second
constexpr int kTurnMargin = 3;            // pixels around a turned copy, beyond SDL's rounding

void dropTurns(State& s, SDL_Texture* of) {
    for (auto it = s.turns.begin(); it != s.turns.end();) {
        if (of && it->first.texture != of) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        it = s.turns.erase(it);
    }
    if (!of) s.sightings.clear();
}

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

void freeBlits(State& s) {
    for (auto& b : s.blits) SDL_FreeSurface(b.picture);
    s.blits.clear();
}

Uint32 pickTextureFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
#ifdef __EMSCRIPTEN__  // web: WebGL takes the decoder's RGBA bytes as they are; ARGB would be swapped twice
        if (!(info.flags & SDL_RENDERER_SOFTWARE))
            for (Uint32 i = 0; i < info.num_texture_formats; ++i)
                if (info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888) return SDL_PIXELFORMAT_ABGR8888;
#endif
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            Uint32 f = info.texture_formats[i];
            if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f)) return f;
        }
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        backend::logOnce("ttf-init", std::string("gfx: cannot start the font library: ") + TTF_GetError());
        return false;
    }
    return true;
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

// The issuing half of drawQuad; replayRecorded runs exactly this.
inline void issue(SDL_Renderer* r, const DrawOp& op) {
    switch (op.kind) {
        case DrawOp::Copy:
            SDL_SetTextureBlendMode(op.texture, op.blend);
            SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(op.texture, op.color.a);
            SDL_RenderCopyExF(r, op.texture, &op.src, &op.dst, op.angle, nullptr, op.flip);
            break;
        case DrawOp::Fill:
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRectF(r, &op.dst);
            break;
        case DrawOp::FillRotated: {
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{op.corners[i], op.color, SDL_FPoint{0, 0}};
            static const int kIndices[6] = {0, 1, 2, 2, 3, 0};
            SDL_RenderGeometry(r, nullptr, v, 4, kIndices, 6);
            break;
        }
    }
}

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

// --- backend seam (Window.cpp attaches and detaches the renderer) ----------------------------

namespace backend {

void attach(Target target, SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface, bool vsync) {
    State& s = st();
    s.target = target;
    s.renderer = renderer;
    s.window = window;
    s.surface = surface;
    s.vsync = vsync;
    s.textureFormat = pickTextureFormat(renderer);
    s.inFrame = false;
    s.recorded.clear();
    SDL_RendererInfo info{};
    s.softwareRenderer = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                         (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

void detach() {
    State& s = st();
    dropTurns(s, nullptr);
    // Textures die with their renderer: drop the SDL side now, keep the handles valid for
    // destroyTexture (they draw nothing from here on).
    for (Texture* t : s.textures) {
        if (t->sdl) SDL_DestroyTexture(t->sdl);
        t->sdl = nullptr;
    }
    s.textures.clear();
    for (auto& [key, font] : s.fonts)
        if (font) TTF_CloseFont(font);
    s.fonts.clear();
    s.recorded.clear();
    freeBlits(s);
    s.target = Target::None;
    s.renderer = nullptr;
    s.window = nullptr;
    s.surface = nullptr;
    s.vsync = false;
    s.inFrame = false;
}

Target target() { return st().target; }
bool hasVsync() { return st().vsync; }

void logOnce(const std::string& key, const std::string& line) {
    if (st().logged.insert(key).second) log::write(line);
}

}  // namespace backend

// --- textures --------------------------------------------------------------------------------

bool readImageSize(const std::string& path, int& w, int& h) {
    w = h = 0;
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

Texture* uploadPicture(Picture* picture, const std::string& path) {
    if (!picture) return nullptr;
    Texture* t = st().renderer ? makeTexture(picture->surface, picture->opaque, path) : nullptr;
    SDL_FreeSurface(picture->surface);
    delete picture;
    return t;
}

void setSuppressed(bool on) { st().suppressed = on; }

Texture* renderText(const std::string& fontPath, int pointSize, std::string_view utf8, int& w, int& h) {
    w = h = 0;
    if (utf8.empty()) return nullptr;
    if (!ensureTtf()) return nullptr;
    State& s = st();
    auto key = std::make_pair(fontPath, pointSize);
    auto it = s.fonts.find(key);
    if (it == s.fonts.end()) {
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
        it = s.fonts.emplace(key, font).first;
    }
    if (!it->second) return nullptr;
    std::string text(utf8);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surf = text.find('\n') == std::string::npos
                            ? TTF_RenderUTF8_Blended(it->second, text.c_str(), white)
                            : TTF_RenderUTF8_Blended_Wrapped(it->second, text.c_str(), white, 0);
    if (!surf) {
        backend::logOnce("text:" + fontPath, "gfx: cannot render text with " + fontPath + ": " + TTF_GetError());
        return nullptr;
    }
    Texture* t = upload(surf, "text");
    SDL_FreeSurface(surf);
    if (t) {
        w = t->w;
        h = t->h;
    }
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
    if (texture->sdl && !s.turns.empty()) dropTurns(s, texture->sdl);
    if (texture->sdl) SDL_DestroyTexture(texture->sdl);
    delete texture;
}

// --- drawing ---------------------------------------------------------------------------------

void beginFrame() {
    State& s = st();
    if (!s.renderer) return;
    s.inFrame = true;
    ++s.frameNumber;
    if (s.softwareRenderer) {  // a window may be resized between two frames
        float sx = 0, sy = 0;
        int ow = 0, oh = 0;
        SDL_RenderGetScale(s.renderer, &sx, &sy);
        s.softwareTurns = sx == 1.0f && sy == 1.0f && SDL_GetRendererOutputSize(s.renderer, &ow, &oh) == 0 &&
                          ow == kDesignW && oh == kDesignH;
    } else {
        s.softwareTurns = false;
    }
    if (s.recording) s.recorded.clear();
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
}

namespace {

// The turned copy of what `op` would draw: made once by letting the renderer mirror and turn the
// picture into a transparent texture, exactly as it would onto the screen, then kept.
const Turned* turnedCopy(State& s, const DrawOp& op, float halfW, float halfH) {
    TurnKey key{op.texture, op.src, op.dst.w, op.dst.h, op.angle, op.flip};
    auto found = s.turns.find(key);
    if (found != s.turns.end()) {
        found->second.lastDrawn = s.frameNumber;
        return &found->second;
    }
    // Only what the previous frame drew the same way is kept: a sprite whose size or angle
    // changes every frame (a net opening, a spin) would never draw its copy twice.
    auto [seen, first] = s.sightings.try_emplace(key, s.frameNumber);
    const bool steady = !first && seen->second == s.frameNumber - 1;
    seen->second = s.frameNumber;
    if (!steady) return nullptr;
    const int w = static_cast<int>(op.dst.w), h = static_cast<int>(op.dst.h);
    if (w <= 0 || h <= 0) return nullptr;
    Turned t;
    if (op.angle == 0) {  // mirrored only: the same rectangle
        t.w = w;
        t.h = h;
    } else {
        t.w = static_cast<int>(std::ceil(2 * halfW)) + 2 * kTurnMargin;
        t.h = static_cast<int>(std::ceil(2 * halfH)) + 2 * kTurnMargin;
        t.offsetX = (t.w - w) / 2;
        t.offsetY = (t.h - h) / 2;
    }
    SDL_Renderer* r = s.renderer;
    t.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, t.w, t.h);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    // Drawn with blending NONE onto transparent black, the renderer leaves the turned pixels
    // themselves (colour and alpha) in the texture, and untouched transparency around them.
    SDL_SetRenderTarget(r, t.texture);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(op.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(op.texture, 255);
    const SDL_FRect at{static_cast<float>(t.offsetX), static_cast<float>(t.offsetY), op.dst.w, op.dst.h};
    const int drawn = SDL_RenderCopyExF(r, op.texture, &op.src, &at, op.angle, nullptr, op.flip);
    SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, nullptr);
    if (drawn != 0) {
        SDL_DestroyTexture(t.texture);
        return nullptr;
    }
    t.lastDrawn = s.frameNumber;
    return &s.turns.emplace(key, t).first->second;
}

// Mirrored or turned on the CPU, a picture costs far more than a plain copy: draw the kept
// turned copy instead, where it lands on exactly the same pixels. Returns false to draw as is.
bool useTurnedCopy(State& s, DrawOp& op, float halfW, float halfH) {
    if (!s.softwareTurns || !s.keepShortcuts || op.kind != DrawOp::Copy) return false;
    if (op.flip == SDL_FLIP_NONE && op.angle == 0) return false;
    const int x = static_cast<int>(op.dst.x), y = static_cast<int>(op.dst.y);
    // SDL truncates the turned corner toward zero: only on the positive side is it a whole-pixel
    // shift of the kept copy.
    if (op.angle != 0 && (op.dst.x + op.dst.w * 0.5f - halfW < 1 || op.dst.y + op.dst.h * 0.5f - halfH < 1)) return false;
    const Turned* t = turnedCopy(s, op, halfW, halfH);
    if (!t) return false;
    op.texture = t->texture;
    op.src = SDL_Rect{0, 0, t->w, t->h};
    op.dst = SDL_FRect{static_cast<float>(x - t->offsetX), static_cast<float>(y - t->offsetY),
                       static_cast<float>(t->w), static_cast<float>(t->h)};
    op.angle = 0;
    op.flip = SDL_FLIP_NONE;
    return true;
}

}  // namespace

void drawQuad(const SpriteQuad& q) {
    State& s = st();
    if (!s.renderer || s.suppressed || !(q.w > 0) || !(q.h > 0) || q.color.a == 0) return;
    if (q.texture && !q.texture->sdl) return;

    // Cheap cull: the quad's bounding box (of the turned rectangle) against the design screen.
    float hx = q.w * 0.5f, hy = q.h * 0.5f;
    const bool rotated = std::fmod(q.angle, 360.0f) != 0.0f;
    float c = 1, sn = 0;
    if (rotated) {
        const double rad = q.angle * M_PI / 180.0;
        c = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
        const float bx = hx * std::fabs(c) + hy * std::fabs(sn), by = hx * std::fabs(sn) + hy * std::fabs(c);
        hx = bx;
        hy = by;
    }
    if (q.cx + hx <= 0 || q.cx - hx >= kDesignW || q.cy + hy <= 0 || q.cy - hy >= kDesignH) return;

    DrawOp op;
    op.color = SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a};
    op.dst = SDL_FRect{q.cx - q.w * 0.5f, toScreenY(q.cy + q.h * 0.5f), q.w, q.h};
    if (q.texture) {
        op.kind = DrawOp::Copy;
        op.texture = q.texture->sdl;
        if (q.srcW > 0 && q.srcH > 0) {
            op.src = SDL_Rect{static_cast<int>(std::lround(q.srcX)), static_cast<int>(std::lround(q.srcY)),
                              static_cast<int>(std::lround(q.srcW)), static_cast<int>(std::lround(q.srcH))};
        } else {
            op.src = SDL_Rect{0, 0, q.texture->w, q.texture->h};
        }
        op.angle = q.angle;
        op.flip = static_cast<SDL_RendererFlip>((q.flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                                (q.flipY ? SDL_FLIP_VERTICAL : 0));
        const bool plain = op.angle == 0 && op.flip == SDL_FLIP_NONE;
        const bool untinted = q.color.r == 255 && q.color.g == 255 && q.color.b == 255 && q.color.a == 255;
        if (plain && untinted && q.texture->opaque && s.keepShortcuts) op.blend = SDL_BLENDMODE_NONE;
        else if (!plain) useTurnedCopy(s, op, hx, hy);
    } else if (!rotated) {
        op.kind = DrawOp::Fill;  // mirroring a solid rectangle changes nothing
    } else {
        op.kind = DrawOp::FillRotated;
        // Clockwise on screen in SDL's y-down space is the ordinary rotation matrix.
        const float scx = q.cx, scy = toScreenY(q.cy);
        const float px[4] = {-q.w * 0.5f, q.w * 0.5f, q.w * 0.5f, -q.w * 0.5f};
        const float py[4] = {-q.h * 0.5f, -q.h * 0.5f, q.h * 0.5f, q.h * 0.5f};
        for (int i = 0; i < 4; ++i)
            op.corners[i] = SDL_FPoint{scx + px[i] * c - py[i] * sn, scy + px[i] * sn + py[i] * c};
    }
    if (s.recording) s.recorded.push_back(op);
    issue(s.renderer, op);
}

void drawGeometry(Texture* texture, const GeometryVertex* vertices, int count) {
    State& s = st();
    if (!s.renderer || s.suppressed || !vertices || count < 3) return;
    if (texture && !texture->sdl) return;
    count -= count % 3;
    std::vector<SDL_Vertex> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const GeometryVertex& g = vertices[i];
        v[i] = SDL_Vertex{SDL_FPoint{g.x, toScreenY(g.y)}, SDL_Color{g.color.r, g.color.g, g.color.b, g.color.a},
                          SDL_FPoint{g.u, g.v}};
    }
    if (texture) {
        SDL_SetTextureColorMod(texture->sdl, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture->sdl, 255);
    }
    SDL_RenderGeometry(s.renderer, texture ? texture->sdl : nullptr, v.data(), count, nullptr, 0);
}

void endFrame() {
    State& s = st();
    if (!s.renderer) return;
    s.inFrame = false;
    // Headless: presenting only flushes the batched calls into the surface.
    SDL_RenderPresent(s.renderer);
    // (Not while a recorded frame may still be replayed: it names the copies it drew.)
    if (s.frameNumber % kTurnSweepFrames == 0 && s.recorded.empty()) {
        for (auto it = s.turns.begin(); it != s.turns.end();) {
            if (s.frameNumber - it->second.lastDrawn < kTurnKeepFrames) {
                ++it;
                continue;
            }
            SDL_DestroyTexture(it->second.texture);
            it = s.turns.erase(it);
        }
        for (auto it = s.sightings.begin(); it != s.sightings.end();) {
            if (s.frameNumber - it->second > 1) it = s.sightings.erase(it);
            else ++it;
        }
    }
}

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

void setRecording(bool on) {
    State& s = st();
    s.recording = on;
    if (on) s.recorded.clear();
}

void replayRecorded() {
    State& s = st();
    if (!s.renderer) return;
    SDL_Renderer* r = s.renderer;
    for (const DrawOp& op : s.recorded) issue(r, op);
}

int recordedCount() { return static_cast<int>(st().recorded.size()); }

void forgetRecorded() {
    State& s = st();
    s.recorded.clear();
    freeBlits(s);
}

namespace {

// The part of a texture an op shows, scaled by the renderer to `w` x `h`, as an ARGB surface.
SDL_Surface* readBack(SDL_Renderer* r, const DrawOp& op, int w, int h) {
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(op.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(op.texture, 255);
    SDL_RenderCopy(r, op.texture, &op.src, nullptr);
    if (out && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    return out;
}

}  // namespace

bool prepareBlits() {
    State& s = st();
    freeBlits(s);
    if (s.target != backend::Target::Headless || !s.renderer) return false;
    for (const DrawOp& op : s.recorded) {
        if (op.kind != DrawOp::Copy) continue;
        const int w = static_cast<int>(std::lround(op.dst.w)), h = static_cast<int>(std::lround(op.dst.h));
        if (w <= 0 || h <= 0) continue;
        SDL_Surface* picture = readBack(s.renderer, op, w, h);
        if (!picture) continue;
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        s.blits.push_back({picture,
                           SDL_Rect{static_cast<int>(std::lround(op.dst.x)), static_cast<int>(std::lround(op.dst.y)), w, h},
                           op.color});
    }
    return true;
}

void replayAsBlits() {
    State& s = st();
    if (!s.surface) return;
    SDL_FillRect(s.surface, nullptr, SDL_MapRGBA(s.surface->format, 0, 0, 0, 255));
    for (auto& b : s.blits) {
        SDL_SetSurfaceColorMod(b.picture, b.color.r, b.color.g, b.color.b);
        SDL_SetSurfaceAlphaMod(b.picture, b.color.a);
        SDL_Rect at = b.at;
        SDL_BlitSurface(b.picture, nullptr, s.surface, &at);
    }
}

void setDrawShortcuts(bool on) { st().keepShortcuts = on; }

int keptTurnCount() { return static_cast<int>(st().turns.size()); }

int64_t keptTurnBytes() {
    int64_t bytes = 0;
    for (const auto& [key, turned] : st().turns) bytes += int64_t{turned.w} * turned.h * 4;
    return bytes;
}

int designWidth() { return kDesignW; }
int designHeight() { return kDesignH; }

}  // namespace engine::gfx
