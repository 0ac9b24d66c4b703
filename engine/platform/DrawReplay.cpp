// The drawing benchmark's baselines: one frame's SDL calls kept and issued again without the
// engine's work, and the same pictures blended onto the headless surface with plain blits.
#include "engine/platform/Graphics.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/platform/GraphicsState.h"

namespace engine::gfx {
namespace {

using internal::DrawOp;
using internal::State;
using internal::st;

// One recorded copy made ready for SDL_BlitSurface: already cut and scaled, so replaying it only
// tints and blends. The list owns the picture until freeBlits().
struct Blit {
    SDL_Surface* picture = nullptr;  // ARGB at the drawn size
    SDL_Rect at{};
    SDL_Color color{};
};

std::vector<Blit>& blits() {
    static std::vector<Blit> prepared;
    return prepared;
}

// The part of a texture an op shows, scaled by the renderer to `w` x `h`, as an ARGB surface.
SDL_Surface* readBack(SDL_Renderer* r, const DrawOp& op, int w, int h) {
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // With blending off and neutral mods, the texture's own colour and alpha land in the target;
    // replayAsBlits() applies the op's tint later.
    SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(op.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(op.texture, 255);
    SDL_RenderCopy(r, op.texture, &op.src, nullptr);
    // The pixels must be read while the target is still set.
    if (out && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    // drawGeometry() sets no blend mode of its own, so the texture has to go back to BLEND.
    SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    return out;
}

}  // namespace

void internal::freeBlits() {
    for (auto& b : blits()) SDL_FreeSurface(b.picture);
    blits().clear();
}

// Switching off keeps the last frame for replay. While ops remain, endFrame() sweeps no turned
// copies, since ops hold raw texture pointers.
void setRecording(bool on) {
    State& s = st();
    s.recording = on;
    if (on) s.recorded.clear();
}

void replayRecorded() {
    State& s = st();
    if (!s.renderer) return;
    SDL_Renderer* r = s.renderer;
    // Issuing directly skips drawQuad()'s culling and its search for turned copies.
    for (const DrawOp& op : s.recorded) internal::issue(r, op);
}

int recordedCount() { return static_cast<int>(st().recorded.size()); }

void forgetRecorded() {
    State& s = st();
    s.recorded.clear();
    internal::freeBlits();
}

// Needs the recorded textures alive. Ops that are not copies are left out, and true does not
// promise that every copy was prepared.
bool prepareBlits() {
    State& s = st();
    internal::freeBlits();
    if (s.target != backend::Target::Headless || !s.renderer) return false;
    for (const DrawOp& op : s.recorded) {
        if (op.kind != DrawOp::Copy) continue;
        // Rounded to whole pixels: a width of 40.4 gives 40, and 0.4 gives 0, which is skipped.
        const int w = static_cast<int>(std::lround(op.dst.w)), h = static_cast<int>(std::lround(op.dst.h));
        if (w <= 0 || h <= 0) continue;
        SDL_Surface* picture = readBack(s.renderer, op, w, h);
        if (!picture) continue;
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        blits().push_back({picture,
                           SDL_Rect{static_cast<int>(std::lround(op.dst.x)), static_cast<int>(std::lround(op.dst.y)), w, h},
                           op.color});
    }
    return true;
}

void replayAsBlits() {
    State& s = st();
    if (!s.surface) return;
    SDL_FillRect(s.surface, nullptr, SDL_MapRGBA(s.surface->format, 0, 0, 0, 255));
    for (auto& b : blits()) {
        SDL_SetSurfaceColorMod(b.picture, b.color.r, b.color.g, b.color.b);
        SDL_SetSurfaceAlphaMod(b.picture, b.color.a);
        // SDL writes the clipped rectangle back, so a copy is passed: a stored x of -10 would
        // become 0 and shift the next replay.
        SDL_Rect at = b.at;
        SDL_BlitSurface(b.picture, nullptr, s.surface, &at);
    }
}

}  // namespace engine::gfx
