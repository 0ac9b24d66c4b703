// The drawing backend: textures and the few draw calls the scene graph needs.
// Two targets share this code: a resizable window (hardware or software SDL renderer) and the
// headless offscreen 1136 x 640 surface, so a screenshot shows exactly what a player would see.
// Coordinates given here are design coordinates: origin bottom-left, y up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/DesignSize.h"

namespace engine {

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

class Texture;  // Opaque; owned by the backend, released with gfx::destroyTexture
class Picture;  // Opaque; decoded pixels ready to become a texture

// One textured (or, with texture == nullptr, solid) rectangle, transformed without skew:
// scaled, rotated clockwise about its centre and optionally mirrored.
struct SpriteQuad {
    Texture* texture = nullptr;
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // pixel rectangle in the texture, top-left origin
                                                   // (srcW or srcH <= 0: the whole texture)
    float cx = 0, cy = 0;                          // centre of the destination, design coordinates
    float w = 0, h = 0;                            // destination size in design units (>= 0)
    float angle = 0;                               // degrees, clockwise on screen
    bool flipX = false, flipY = false;             // mirror before rotating
    Color4B color;                                 // tint (r, g, b) and opacity (a)
};

// A vertex for the skew fallback: position in design coordinates, texture coordinates 0..1
// (v = 0 is the top row of the texture, as with SpriteQuad's source rectangle).
struct GeometryVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color4B color;
};

namespace gfx {

bool readImageSize(const std::string& path, int& w, int& h);  // Size from the file header, no decode
Texture* loadImage(const std::string& path);                  // Decode and upload in native format; nullptr on failure
Texture* createPlaceholder(int w, int h);                     // A visible stand-in for a missing picture
Picture* decodePicture(const std::string& path);              // Any thread: decode into the texture format; nullptr on failure
bool decodedElsewhere(const std::string& path);               // web: the page's workers decoded this file already (decodePicture only copies it); false elsewhere
Texture* uploadPicture(Picture* picture, const std::string& path);  // Main thread: the picture as a texture (frees it); nullptr on failure
void setSuppressed(bool on);                                  // On: the draw calls do nothing (a pass that only looks)
Texture* renderText(const std::string& fontPath, int pointSize,
                    std::string_view utf8, int& w, int& h);   // White text as a texture; nullptr on failure
void textureSize(const Texture* texture, int& w, int& h);     // Pixel size of a texture
void destroyTexture(Texture* texture);                        // Release a texture (nullptr is fine)

void beginFrame();                                            // Clear to black before drawing a picture
void drawQuad(const SpriteQuad& quad);                        // One rectangle (SDL_RenderCopyExF)
void drawGeometry(Texture* texture, const GeometryVertex* vertices,
                  int count);                                 // Triangles, count a multiple of 3
void endFrame();                                              // Show the picture (window) or keep it (headless)
bool savePNG(const std::string& path);                        // Write the last picture as a 1136 x 640 PNG (window: call before endFrame)
Color4B pixelAt(int x, int y);                                // Pixel of the last picture whose bottom-left corner is (x, y); for tests

// Raw baseline for the drawing benchmark: the SDL calls of one frame, replayed without engine work.
void setRecording(bool on);                                   // On: beginFrame clears, then drawQuad keeps each SDL call it issues
void replayRecorded();                                        // Issue the kept SDL calls again, exactly as recorded
int recordedCount();                                          // Number of kept SDL calls
void forgetRecorded();                                        // Drop the kept calls (and the prepared blits)
// The limit for a software frame: the kept pictures, already scaled to their destination size,
// blended onto the headless surface with SDL_BlitSurface (flips and turns left out).
bool prepareBlits();                                          // Read back each kept picture at its drawn size; false if not headless
void replayAsBlits();                                         // Clear, then blend every prepared picture in place

// Drawing shortcuts that leave every pixel as it was: opaque pictures copied instead of blended,
// mirrored and turned pictures that two frames in a row drew the same way kept turned while they
// are drawn (software renderer at scale 1).
void setDrawShortcuts(bool on);                               // On by default; off only to compare (the kept copies stay)
int keptTurnCount();                                          // Turned copies held now
int64_t keptTurnBytes();                                      // Their pixels, 4 bytes a pixel

int designWidth();                                            // kDesignWidth (engine/base/DesignSize.h)
int designHeight();                                           // kDesignHeight

}  // namespace gfx
}  // namespace engine
