// Internal to engine/platform: the drawing state that Graphics.cpp (the seam and the draw calls)
// shares with its textures, text, capture and benchmark replay files. Nothing outside this folder
// includes it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/platform/Graphics.h"

namespace engine::gfx::internal {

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
    std::unordered_set<std::string> logged;               // keys already logged once

    bool recording = false;
    std::vector<DrawOp> recorded;

    bool softwareRenderer = false;  // mirrors and turns on the CPU, can draw into textures
    bool softwareTurns = false;     // ... and draws this frame at scale 1: keep turned copies
    bool keepShortcuts = true;      // off: blend opaque pictures and turn every time (tests compare both ways)
    bool suppressed = false;        // a pass that only looks at what would be drawn
    int64_t frameNumber = 0;
    std::unordered_map<TurnKey, Turned, TurnKeyHash> turns;
    std::unordered_map<TurnKey, int64_t, TurnKeyHash> sightings;  // drawn turned, not kept yet: last frame
};

State& st();  // the one drawing state (Graphics.cpp)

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

// Graphics.cpp: the turned copies of `of` let go (nullptr: all of them).
void dropTurns(State& s, SDL_Texture* of);
// Textures.cpp: a decoded surface uploaded in the renderer's own pixel format.
Texture* upload(SDL_Surface* decoded, const std::string& what);
// TrueType.cpp: every font of the renderer closed.
void closeFonts();
// DrawReplay.cpp: the pictures prepared for replayAsBlits freed.
void freeBlits();

}  // namespace engine::gfx::internal
