// The digit fonts: the rows of app/model/DigitFonts.def (which the art generator and the asset
// checks read too), looked up by picture name when the game is compiled.
#pragma once

#include <string_view>

struct DigitFont {
    const char* picture;  // the char-map picture
    int glyphWidth;       // the width of every glyph cell
    int glyphHeight;      // ... and its height
    char first;           // the character of the first cell
};

inline constexpr DigitFont kDigitFonts[] = {
#define DIGIT_FONT(picture, glyphWidth, glyphHeight, first) {picture, glyphWidth, glyphHeight, first},
#include "app/model/DigitFonts.def"
#undef DIGIT_FONT
};

// The row of the font drawn in `picture`; a name that has no row does not compile.
consteval DigitFont digitFont(std::string_view picture) {
    for (const DigitFont& font : kDigitFonts) {
        if (picture == font.picture) return font;
    }
    throw "no row of app/model/DigitFonts.def draws this picture";
}
