// Named sprite frames: a rectangle of a picture. Frames come from sprite sheets (property-list
// XML listing each frame's rectangle in its sheet picture) or are registered one by one.
// Registering decodes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TextureCache.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"

namespace engine {

class SpriteFrame {
public:
    static Ptr<SpriteFrame> create(const std::string& file, Rect rect);  // A rectangle of a picture file
    static Ptr<SpriteFrame> createWithTexture(Ptr<TextureAsset> texture, Rect rect,
                                              std::string name);         // A rectangle of a known picture
    const Ptr<TextureAsset>& texture() const { return texture_; }
    Rect rect() const { return rect_; }            // Pixels, top-left origin in the picture
    const std::string& name() const { return name_; }  // Frame or file name shown by a sprite

    Ptr<TextureAsset> texture_;
    Rect rect_;
    std::string name_;
};

namespace frames {

struct SheetFrame {
    std::string name;
    Rect rect;   // when valid: finite, not negative, inside the largest picture there can be
    bool valid;  // false when the frame's rectangle is missing or damaged
};

// What a sprite sheet's text says, before its picture is looked at.
struct Sheet {
    std::string picture;                  // the sheet picture's file name, beside the sheet
    std::vector<SheetFrame> frames;       // every frame, in file order
    std::string error;                    // why the whole sheet is unusable ("" when it is not)
};

Sheet parseSheet(std::string_view xml);                              // Read a sheet's property list

bool addSpriteFramesWithFile(const std::string& plist);              // Load a sheet once; false on failure
void addSpriteFrame(const Ptr<SpriteFrame>& frame, const std::string& name);  // Register under a name
Ptr<SpriteFrame> getSpriteFrameByName(const std::string& name);      // The frame, nullptr (logged once) if none
bool hasSpriteFrame(const std::string& name);                        // Whether a frame is registered
int count();                                                         // Registered frames
void clear();                                                        // Forget every frame and sheet (tests)

}  // namespace frames
}  // namespace engine
