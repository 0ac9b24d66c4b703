// A small rounded toast with an icon in the upper middle of the screen while the progress cannot
// be saved (a full disk, a read-only folder), and for three seconds once it is saved again: below the top row of
// read-outs and buttons, so it hides none of them. The engine draws it after the running scene;
// it is no part of any scene's tree.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine::saveNotice {

void setFont(const std::string& fontFile);  // TrueType font of the notice (an asset name)
void update();                              // Follow the settings store's state; once a tick
void draw();                                // Draw the notice if one is showing
const std::string& text();                  // What the notice says now ("" when none shows)
Rect area();                                // Where it is drawn now, in design units (empty when none shows)
void reset();                               // Forget the notice and its labels (at exit)

}  // namespace engine::saveNotice
