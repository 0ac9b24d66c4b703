// A picture on screen: a whole picture file, a named sprite frame, or a blank rectangle of a
// colour. Scale, rotation and mirroring are drawn with one textured rectangle; only a
// transform that skews falls back to triangles.
#pragma once

#include <string>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/platform/Graphics.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite();
    static Ptr<Sprite> create();                                      // A blank sprite (set a texture rect)
    static Ptr<Sprite> create(const std::string& file);              // A whole picture file
    static Ptr<Sprite> createWithSpriteFrameName(const std::string& name);  // A registered frame
    static Ptr<Sprite> createWithSpriteFrame(const Ptr<SpriteFrame>& frame);  // A frame object
    const char* typeName() const override { return "Sprite"; }

    bool initWithFile(const std::string& file);                      // Show a whole picture file
    bool initWithSpriteFrameName(const std::string& name);           // Show a registered frame
    void setTexture(const std::string& file);                        // Show another picture file
    void setSpriteFrame(const Ptr<SpriteFrame>& frame);              // Show another frame
    void setSpriteFrame(const std::string& name);                    // Show another registered frame
    const Ptr<SpriteFrame>& getSpriteFrame() const { return frame_; }
    void setTextureRect(Rect rect);                                  // Part of the picture (or blank size)
    const std::string& pictureName() const;                          // File or frame name shown ("" if blank)

    void draw(const Affine& nodeToWorld) override;

private:
    Ptr<SpriteFrame> frame_;  // nullptr: a blank rectangle of the node's colour
    Rect rect_;
};

// Draws a rectangle of a picture (or a solid one when texture is null) through a node's world
// transform: the content rectangle (0, 0, w, h) of the node. Shared by sprites and labels.
void drawTexturedRect(Texture* texture, Rect source, const Affine& world, Rect content, Color4B color);

}  // namespace engine
