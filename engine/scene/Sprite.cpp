#include "engine/scene/Sprite.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

Ptr<SpriteFrame> placeholderFrame(const std::string& name) {
    auto texture = textures::get(name);  // missing: logged once, placeholder size
    Size s = texture->size();
    return SpriteFrame::createWithTexture(texture, {0, 0, s.width, s.height}, name);
}

}  // namespace

void drawTexturedRect(Texture* texture, Rect source, const Affine& m, Rect content, Color4B color) {
    if (const float fade = drawFade(); fade < 1) color.a = static_cast<uint8_t>(std::lround(color.a * fade));
    if (color.a == 0 || content.size.width <= 0 || content.size.height <= 0) return;
    float lx = std::hypot(m.a, m.b), ly = std::hypot(m.c, m.d);
    if (lx == 0 || ly == 0) return;
    float dot = m.a * m.c + m.b * m.d;
    if (std::fabs(dot) > 1e-4f * lx * ly) {
        // A skewing transform: two triangles.
        Vec2 p0 = m.apply({content.minX(), content.minY()}), p1 = m.apply({content.maxX(), content.minY()});
        Vec2 p2 = m.apply({content.maxX(), content.maxY()}), p3 = m.apply({content.minX(), content.maxY()});
        int tw = 1, th = 1;
        if (texture) gfx::textureSize(texture, tw, th);
        float u0 = source.minX() / tw, u1 = source.maxX() / tw;
        float v0 = source.maxY() / th, v1 = source.minY() / th;  // picture rows run downwards
        GeometryVertex v[6] = {{p0.x, p0.y, u0, v0, color}, {p1.x, p1.y, u1, v0, color},
                               {p2.x, p2.y, u1, v1, color}, {p0.x, p0.y, u0, v0, color},
                               {p2.x, p2.y, u1, v1, color}, {p3.x, p3.y, u0, v1, color}};
        gfx::drawGeometry(texture, v, 6);
        return;
    }
    bool mirrored = m.a * m.d - m.b * m.c < 0;
    SpriteQuad q;
    q.texture = texture;
    q.srcX = source.minX();
    q.srcY = source.minY();
    q.srcW = source.size.width;
    q.srcH = source.size.height;
    Vec2 centre = m.apply({content.minX() + content.size.width * 0.5f, content.minY() + content.size.height * 0.5f});
    q.cx = centre.x;
    q.cy = centre.y;
    q.w = content.size.width * lx;
    q.h = content.size.height * ly;
    q.angle = mirrored ? std::atan2(m.b, -m.a) * kRadToDeg : std::atan2(-m.b, m.a) * kRadToDeg;
    q.flipX = mirrored;
    q.color = color;
    gfx::drawQuad(q);
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ptr<Sprite> Sprite::create() { return createNode<Sprite>(); }

Ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_shared<Sprite>();
    s->initWithFile(file);
    return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->initWithSpriteFrameName(name);
    return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrame(const Ptr<SpriteFrame>& frame) {
    auto s = std::make_shared<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

bool Sprite::initWithFile(const std::string& file) {
    setTexture(file);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    setSpriteFrame(name);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    auto texture = textures::get(file);
    Size s = texture->size();
    setSpriteFrame(SpriteFrame::createWithTexture(texture, {0, 0, s.width, s.height}, file));
}

void Sprite::setSpriteFrame(const std::string& name) {
    auto frame = frames::getSpriteFrameByName(name);
    setSpriteFrame(frame ? frame : placeholderFrame(name));
}

void Sprite::setSpriteFrame(const Ptr<SpriteFrame>& frame) {
    if (!frame) return;
    frame_ = frame;
    rect_ = frame->rect();
    setContentSize(rect_.size);
}

void Sprite::setTextureRect(Rect rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

const std::string& Sprite::pictureName() const {
    static const std::string kNone;
    return frame_ ? frame_->name() : kNone;
}

void Sprite::draw(const Affine& world) {
    Size cs = getContentSize();
    Color3B c = getColor();
    Color4B color{c.r, c.g, c.b, getOpacity()};
    Texture* texture = frame_ ? frame_->texture()->texture() : nullptr;
    if (frame_ && frame_->texture()->isMissing()) {
        // The placeholder covers the whole stand-in texture.
        Size ps = frame_->texture()->size();
        drawTexturedRect(texture, {0, 0, ps.width, ps.height}, world, {0, 0, cs.width, cs.height}, color);
        return;
    }
    drawTexturedRect(texture, rect_, world, {0, 0, cs.width, cs.height}, color);
}

}  // namespace engine
