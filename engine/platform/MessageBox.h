// A message the player must see before the game goes on (or does not start): a box of the
// system's own, shown over any window and without one.
#pragma once

#include <string>

namespace engine::platform {

bool showErrorBox(const std::string& title, const std::string& text);  // Waits until it is closed; false where no box can be shown

}  // namespace engine::platform
