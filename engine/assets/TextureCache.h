// Pictures by name. Looking a picture up reads only its size from the file header; its pixels
// are decoded the first time it is drawn and kept while the game goes on drawing it: once the
// first frame of a new scene is drawn, every picture not drawn since the scene changed is let
// go, and within a scene so is every picture not drawn for kIdleFrames frames. A picture let go
// is decoded again, lazily, when it is drawn again. A missing or broken picture is logged once
// and drawn as a visible placeholder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"

namespace engine {

class Texture;

class TextureAsset {
public:
    TextureAsset(std::string name, std::string path);
    const std::string& name() const { return name_; }   // Name the game asked for
    const std::string& path() const { return path_; }   // Resolved file ("" when missing)
    bool isMissing() const { return path_.empty() || broken_; }
    Size size();                                         // Pixel size (header only); placeholder size if missing
    Texture* texture();                                  // Decoded texture for drawing (decodes if needed)
    bool isDecoded() const { return decoded_; }
    void release();                                      // Free the decoded pixels
    int64_t lastDrawnFrame() const { return drawnFrame_; }  // Drawn-frame count when last drawn
    const Texture* decodedTexture() const { return texture_; }  // nullptr unless decoded
    void adopt(Texture* texture);                        // Take pixels decoded elsewhere (see textures::decodeAhead)

private:
    std::string name_, path_;
    Size size_;
    bool sizeKnown_ = false;
    bool decoded_ = false;
    bool broken_ = false;
    Texture* texture_ = nullptr;
    int64_t drawnFrame_ = -1;
};

namespace textures {

inline constexpr float kPlaceholderSize = 64;
inline constexpr int64_t kIdleFrames = 300;  // five seconds of drawing


Ptr<TextureAsset> get(const std::string& name);  // The picture of that name (never null)
void clear();                                    // Free and forget every picture (before the renderer closes)
int decodedCount();                              // Pictures decoded so far (a picture decoded again counts again)
void sceneChanged();                             // A new scene runs: its first drawn frame lets the rest go
void frameDrawn();                               // End of a drawn frame: let go what is no longer drawn
int heldCount();                                 // Pictures decoded and held now
int64_t heldBytes();                             // Their pixels, 4 bytes a pixel
int64_t drawnFrames();                           // Frames drawn so far
// Runs `look` (a pass over what a frame would draw, with drawing suppressed), then decodes every
// picture it asked for that is not decoded yet, several at a time on worker threads.
void decodeAhead(const std::function<void()>& look);
// Runs `look` as decodeAhead does, then uploads only the pictures it asked for that were decoded
// elsewhere already (gfx::decodedElsewhere): what a frame still to come will draw, made ready
// while it waits, without decoding anything here.
void uploadDecodedElsewhere(const std::function<void()>& look);
int64_t bytesDrawnSince(int64_t frame);          // Pixels of the held pictures drawn in that frame or later

}  // namespace textures
}  // namespace engine
