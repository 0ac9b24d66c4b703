#include "engine/text/Labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/PictureHeader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace engine {

// ----------------------------------------------------------------------------------------------
// Char-map label

CharMapLabel::CharMapLabel() { setAnchorPoint({0.5f, 0.5f}); }

Ptr<CharMapLabel> CharMapLabel::create(const std::string& text, const std::string& picture, int gw, int gh,
                                       int first) {
    return createNode<CharMapLabel>(text, picture, gw, gh, first);
}

bool CharMapLabel::init(const std::string& text, const std::string& picture, int gw, int gh, int first) {
    if (gw <= 0 || gh <= 0) return false;
    picture_ = textures::get(picture);
    glyphW_ = gw;
    glyphH_ = gh;
    first_ = first;
    text_ = text;
    setContentSize({static_cast<float>(glyphW_ * text_.size()), static_cast<float>(glyphH_)});
    return true;
}

namespace {

// A text of at most 18 decimal digits as its number; -1 for anything else.
int64_t countOf(const std::string& text) {
    if (text.empty() || text.size() > 18) return -1;
    int64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return -1;
        value = value * 10 + (ch - '0');
    }
    return value;
}

}  // namespace

void CharMapLabel::setString(const std::string& text) {
    if (text == text_) return;
    if (countTicks_ > 0) {
        const int64_t shown = countOf(shownText()), next = countOf(text);
        counting_ = shown >= 0 && next > shown;
        countFrom_ = shown;
        countTo_ = next;
        countStart_ = director::frameCount();
    }
    text_ = text;
    setContentSize({static_cast<float>(glyphW_ * text_.size()), static_cast<float>(glyphH_)});
}

void CharMapLabel::setCountUp(int ticks) {
    countTicks_ = ticks > 0 ? ticks : 0;
    counting_ = false;
}

std::string CharMapLabel::shownText() const {
    if (!counting_) return text_;
    const int64_t ticks = director::frameCount() - countStart_;
    if (ticks >= countTicks_ || ticks < 0) return text_;
    // ease out: most of the way early, the last figures ticking over slowly. Rounded up, so that
    // a small step (a coin of 1 gold) shows on the first tick rather than only at the end.
    const double t = static_cast<double>(ticks) / countTicks_;
    const double eased = 1 - (1 - t) * (1 - t);
    const auto climbed = static_cast<int64_t>(std::ceil(static_cast<double>(countTo_ - countFrom_) * eased));
    return std::to_string(std::min(countTo_, countFrom_ + climbed));
}

bool CharMapLabel::glyphRect(unsigned char c, Rect& out) {
    return glyphCell(picture_->size(), glyphW_, glyphH_, first_, c, out);
}

bool glyphCell(Size picture, int glyphW, int glyphH, int first, unsigned char c, Rect& out) {
    // Whole cells of a picture of a sane size; anything else (NaN, negative, absurd) has none.
    auto cells = [](float side, int glyph) -> int64_t {
        if (glyph <= 0 || !(side >= 1) || side > static_cast<float>(pictures::kMaxSide)) return 0;
        return static_cast<int64_t>(side) / glyph;
    };
    int64_t columns = cells(picture.width, glyphW), rows = cells(picture.height, glyphH);
    int64_t index = static_cast<int64_t>(c) - first;
    if (index < 0 || columns <= 0 || index >= columns * rows) return false;
    out = {static_cast<float>(index % columns * glyphW), static_cast<float>(index / columns * glyphH),
           static_cast<float>(glyphW), static_cast<float>(glyphH)};
    return true;
}

void CharMapLabel::draw(const Affine& world) {
    const std::string shown = shownText();
    if (shown.empty()) return;
    Color3B c = getColor();
    Color4B color{c.r, c.g, c.b, getOpacity()};
    Texture* texture = picture_->texture();
    for (size_t i = 0; i < shown.size(); ++i) {
        Rect content{static_cast<float>(i * glyphW_), 0, static_cast<float>(glyphW_), static_cast<float>(glyphH_)};
        if (picture_->isMissing()) {
            Size ps = picture_->size();
            drawTexturedRect(texture, {0, 0, ps.width, ps.height}, world, content, color);
            continue;
        }
        Rect glyph;
        if (glyphRect(static_cast<unsigned char>(shown[i]), glyph))
            drawTexturedRect(texture, glyph, world, content, color);
    }
}

// ----------------------------------------------------------------------------------------------
// TrueType label

TTFLabel::TTFLabel() { setAnchorPoint({0.5f, 0.5f}); }

TTFLabel::~TTFLabel() { gfx::destroyTexture(texture_); }

Ptr<TTFLabel> TTFLabel::create(const std::string& text, const std::string& fontFile, float size) {
    return createNode<TTFLabel>(text, fontFile, size);
}

bool TTFLabel::init(const std::string& text, const std::string& fontFile, float size) {
    fontName_ = fontFile;
    fontPath_ = files::fullPath(fontFile);
    if (fontPath_.empty()) {
        log::writef("missing font: %s", fontFile.c_str());
        fontMissing_ = true;
    }
    size_ = size;
    text_ = text;
    render();
    return true;
}

void TTFLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void TTFLabel::render() {
    gfx::destroyTexture(texture_);
    texture_ = nullptr;
    int w = 0, h = 0;
    if (!fontMissing_ && !text_.empty())
        texture_ = gfx::renderText(fontPath_, static_cast<int>(size_ + 0.5f), text_, w, h);
    if (!texture_ && !text_.empty()) {
        // No font: a stand-in of about the text's size keeps layouts readable.
        w = static_cast<int>(text_.size() * size_ * 0.5f);
        h = static_cast<int>(size_);
    }
    measured_ = {static_cast<float>(w), static_cast<float>(h)};
    if (!boxed_) setContentSize(measured_);
}

void TTFLabel::setBox(Size box, float alignX) {
    boxed_ = true;
    alignX_ = std::clamp(alignX, 0.0f, 1.0f);
    setContentSize(box);
}

Rect TTFLabel::textRect() const {
    if (!boxed_) return {0, 0, measured_.width, measured_.height};
    const Size box = getContentSize();
    const float fit = measured_.width > box.width && measured_.width > 0 ? box.width / measured_.width : 1;
    const float w = measured_.width * fit, h = measured_.height * fit;
    // whole units, so that letters drawn at scale 1 stay on the pixel grid
    return {std::round((box.width - w) * alignX_), std::round((box.height - h) / 2), w, h};
}

void TTFLabel::draw(const Affine& world) {
    if (measured_.width <= 0) return;
    const Rect at = textRect();
    Color3B c = getColor();
    Color4B color{c.r, c.g, c.b, getOpacity()};
    if (!texture_) {
        color.a = static_cast<uint8_t>(color.a / 3);
        drawTexturedRect(nullptr, {}, world, at, color);
        return;
    }
    drawTexturedRect(texture_, {0, 0, measured_.width, measured_.height}, world, at, color);
}

}  // namespace engine
