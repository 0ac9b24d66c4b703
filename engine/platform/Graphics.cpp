// The drawing backend's seam and its draw calls on an SDL renderer: attaching a renderer, each
// frame's clear, quads and triangles, and the turned copies that spare the software renderer.
// The window and the headless surface share every line here. Textures (Textures.cpp), TrueType
// text (TrueType.cpp), reading the picture back (Capture.cpp) and the drawing benchmark's replay
// (DrawReplay.cpp) are files of their own over the same state (GraphicsState.h).
#include "engine/platform/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/GraphicsState.h"

namespace engine::gfx {
namespace {

constexpr int kDesignW = kDesignWidth, kDesignH = kDesignHeight;

// Design y (up, from the bottom) to SDL y (down, from the top): the one place it happens.
inline float toScreenY(float y) { return static_cast<float>(kDesignH) - y; }

}  // namespace

namespace internal {

State& st() {
    static State s;
    return s;
}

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

}  // namespace internal

using internal::DrawOp;
using internal::State;
using internal::st;
using internal::Turned;
using internal::TurnKey;

namespace {

constexpr int64_t kTurnKeepFrames = 60;   // a turned copy not drawn for a second is let go ...
constexpr int64_t kTurnSweepFrames = 30;  // ... at the next sweep, every half second
constexpr int kTurnMargin = 3;            // pixels around a turned copy, beyond SDL's rounding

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
    internal::dropTurns(s, nullptr);
    // Textures die with their renderer: drop the SDL side now, keep the handles valid for
    // destroyTexture (they draw nothing from here on).
    for (Texture* t : s.textures) {
        if (t->sdl) SDL_DestroyTexture(t->sdl);
        t->sdl = nullptr;
    }
    s.textures.clear();
    internal::closeFonts();
    s.recorded.clear();
    internal::freeBlits();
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

void setSuppressed(bool on) { st().suppressed = on; }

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
