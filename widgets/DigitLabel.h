// A number label in one of the game's digit fonts (app/model/DigitFonts.def).
#pragma once

#include <string>

#include "app/model/DigitFonts.h"
#include "engine/base/Ptr.h"
#include "engine/text/Labels.h"

inline engine::Ptr<engine::CharMapLabel> DigitLabel(const std::string& text, const DigitFont& font) {
    return engine::CharMapLabel::create(text, font.picture, font.glyphWidth, font.glyphHeight, font.first);
}
