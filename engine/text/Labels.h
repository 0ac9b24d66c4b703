// Text on screen. A char-map label draws glyphs of equal size cut from one picture, in
// character order row by row from a first character; a character the picture has no glyph for
// draws nothing. A TrueType label renders a font file at a size. A label that is given the
// text it already shows does no work.
#pragma once

#include <string>

#include "engine/assets/TextureCache.h"
#include "engine/scene/Node.h"

namespace engine {

class CharMapLabel : public Node {
public:
    CharMapLabel();
    static Ptr<CharMapLabel> create(const std::string& text, const std::string& picture, int glyphWidth,
                                    int glyphHeight, int firstChar);  // A label from a glyph picture
    const char* typeName() const override { return "CharMapLabel"; }
    using Node::init;  // the plain form stays callable beside this one
    bool init(const std::string& text, const std::string& picture, int glyphWidth, int glyphHeight,
              int firstChar);
    void setString(const std::string& text);                          // Show a text
    const std::string& getString() const { return text_; }
    bool glyphRect(unsigned char c, Rect& out);                       // Where a character's glyph lies
    void draw(const Affine& world) override;
    // A figure that counts up: given a larger number than it shows, the label draws the numbers
    // between the two over the next `ticks` ticks, quickly at first, while its text (getString,
    // its size, what the driver reports) is the new one at once. 0, the default, shows every
    // text at once; a text that is no number, or a smaller one, is always shown at once.
    void setCountUp(int ticks);
    std::string shownText() const;                                    // What a draw now shows

private:
    Ptr<TextureAsset> picture_;
    std::string text_;
    int glyphW_ = 0, glyphH_ = 0, first_ = 0;
    int countTicks_ = 0;
    int64_t countFrom_ = 0, countTo_ = 0, countStart_ = 0;
    bool counting_ = false;
};

// Where character c's glyph lies in a glyph picture of that size; false when it has none.
bool glyphCell(Size picture, int glyphWidth, int glyphHeight, int firstChar, unsigned char c, Rect& out);

class TTFLabel : public Node {
public:
    TTFLabel();
    ~TTFLabel() override;
    static Ptr<TTFLabel> create(const std::string& text, const std::string& fontFile,
                                float size);                          // A label in a TrueType font
    const char* typeName() const override { return "TTFLabel"; }
    using Node::init;  // the plain form stays callable beside this one
    bool init(const std::string& text, const std::string& fontFile, float size);
    void setString(const std::string& text);                          // Show a text
    const std::string& getString() const { return text_; }
    void setTextColor(Color3B color) { setColor(color); }              // Colour of the letters
    // A laid-out box: from now on the label's content size is the box, whatever its text
    // measures, and the text is drawn inside it: placed across by alignX (0 left, 0.5 centred,
    // 1 right), centred upright, scaled down to fit if it is wider. The font library measures a
    // text a pixel wider or narrower from build to build (how it places each letter), so what
    // the label reports (its size, its box, what the driver prints) stays the same on all of them.
    void setBox(Size box, float alignX);
    Rect textRect() const;                                            // Where the letters go, in the content
    void draw(const Affine& world) override;

private:
    void render();
    std::string text_, fontPath_, fontName_;
    float size_ = 12;
    Texture* texture_ = nullptr;
    Size measured_;              // the text's own size, as the font library laid it out
    bool boxed_ = false;
    float alignX_ = 0.5f;
    bool fontMissing_ = false;
};

}  // namespace engine
