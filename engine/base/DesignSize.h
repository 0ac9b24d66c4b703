// The design screen: every position the game and the engine use is in these units, origin at the
// bottom left, y up; the window and the headless surface show it scaled (show-all). This is its
// one home: the platform, the pointer and the game read it here, and the art generator reads this
// file too (tools/artgen/tables.py), so full-screen pictures are drawn at this size.
#pragma once

namespace engine {

inline constexpr int kDesignWidth = 1136;
inline constexpr int kDesignHeight = 640;

// The middle of the design screen, where full-screen pictures and centred panels stand.
inline constexpr float kDesignCentreX = kDesignWidth / 2.0f;
inline constexpr float kDesignCentreY = kDesignHeight / 2.0f;

}  // namespace engine
