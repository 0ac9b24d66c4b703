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
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/assets/PictureHeader.h"
#include "engine/base/Log.h"
#include "engine/platform/Backend.h"

namespace engine::gfx {
namespace {

constexpr int kDesignW = 1136;
constexpr int kDesignH = 640;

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
    SDL_FPoint corners[4]{};  // FillRotated only, clockwise from the top-left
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
};

State& st() {
    static State s;
    return s;
}

Uint32 pickTextureFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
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

// Upload a decoded surface as a texture in the renderer's own pixel format.
Texture* upload(SDL_Surface* decoded, const std::string& what) {
    State& s = st();
    if (!s.renderer) {
        backend::logOnce("no-renderer:" + what, "gfx: no renderer open for " + what);
        return nullptr;
    }
    SDL_Surface* native = SDL_ConvertSurfaceFormat(decoded, s.textureFormat, 0);
    if (!native) {
        backend::logOnce("convert:" + what, "gfx: cannot convert " + what + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(s.renderer, s.textureFormat, SDL_TEXTUREACCESS_STATIC,
                                         native->w, native->h);
    if (!tex || SDL_UpdateTexture(tex, nullptr, native->pixels, native->pitch) != 0) {
        backend::logOnce("texture:" + what, "gfx: cannot create a texture for " + what + ": " + SDL_GetError());
        if (tex) SDL_DestroyTexture(tex);
        SDL_FreeSurface(native);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto* t = new Texture;
    t->sdl = tex;
    t->w = native->w;
    t->h = native->h;
    SDL_FreeSurface(native);
    s.textures.insert(t);
    return t;
}

// The issuing half of drawQuad; replayRecorded runs exactly this.
inline void issue(SDL_Renderer* r, const DrawOp& op) {
    switch (op.kind) {
        case DrawOp::Copy:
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

// --- backend seam (Platform.cpp attaches and detaches the renderer) --------------------------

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
}

void detach() {
    State& s = st();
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
    s.target = Target::None;
    s.renderer = nullptr;
    s.window = nullptr;
    s.surface = nullptr;
    s.vsync = false;
    s.inFrame = false;
}

Target target() { return st().target; }
SDL_Renderer* renderer() { return st().renderer; }
bool hasVsync() { return st().vsync; }

void logOnce(const std::string& key, const std::string& line) {
    if (st().logged.insert(key).second) log::write(line);
}

}  // namespace backend

// --- textures --------------------------------------------------------------------------------

bool readImageSize(const std::string& path, int& w, int& h) {
    w = h = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        backend::logOnce("missing:" + path, "gfx: no image file " + path);
        return false;
    }
    unsigned char head[pictures::kHeaderBytes];
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    switch (pictures::readPngHeader(head, got, w, h)) {
        case pictures::Header::Png: return true;
        case pictures::Header::Damaged:
            backend::logOnce("broken:" + path, "gfx: broken PNG header in " + path);
            return false;
        case pictures::Header::Other: break;
    }
    // Other formats: decode once to learn the size.
    SDL_Surface* img = IMG_Load(path.c_str());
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
    SDL_Surface* img = IMG_Load(path.c_str());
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

Texture* renderText(const std::string& fontPath, int pointSize, std::string_view utf8, int& w, int& h) {
    w = h = 0;
    if (utf8.empty()) return nullptr;
    if (!ensureTtf()) return nullptr;
    State& s = st();
    auto key = std::make_pair(fontPath, pointSize);
    auto it = s.fonts.find(key);
    if (it == s.fonts.end()) {
        TTF_Font* font = pointSize > 0 ? TTF_OpenFont(fontPath.c_str(), pointSize) : nullptr;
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
    if (texture->sdl) SDL_DestroyTexture(texture->sdl);
    delete texture;
}

// --- drawing ---------------------------------------------------------------------------------

void beginFrame() {
    State& s = st();
    if (!s.renderer) return;
    s.inFrame = true;
    if (s.recording) s.recorded.clear();
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
}

void drawQuad(const SpriteQuad& q) {
    State& s = st();
    if (!s.renderer || !(q.w > 0) || !(q.h > 0) || q.color.a == 0) return;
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
    if (!s.renderer || !vertices || count < 3) return;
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
}

bool savePNG(const std::string& path) {
    SDL_Surface* pic = capture();
    if (!pic) {
        log::write("gfx: no picture to save as " + path);
        return false;
    }
    bool ok = IMG_SavePNG(pic, path.c_str()) == 0;
    if (!ok) log::write("gfx: cannot write " + path + ": " + IMG_GetError());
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

int designWidth() { return kDesignW; }
int designHeight() { return kDesignH; }

}  // namespace engine::gfx
