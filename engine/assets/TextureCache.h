// Pictures by name. Looking a picture up reads only its size from the file header; its pixels
// are decoded the first time it is drawn and then kept for the life of the process. A missing
// or broken picture is logged once and drawn as a visible placeholder.
#pragma once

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
    Texture* texture();                                  // Decoded texture (decodes on first use)
    bool isDecoded() const { return decoded_; }
    void release();                                      // Free the decoded pixels

private:
    std::string name_, path_;
    Size size_;
    bool sizeKnown_ = false;
    bool decoded_ = false;
    bool broken_ = false;
    Texture* texture_ = nullptr;
};

namespace textures {

inline constexpr float kPlaceholderSize = 64;

Ptr<TextureAsset> get(const std::string& name);  // The picture of that name (never null)
void clear();                                    // Free and forget every picture (before the renderer closes)
int decodedCount();                              // Pictures decoded so far

}  // namespace textures
}  // namespace engine
