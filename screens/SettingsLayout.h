// The settings panel's layout, in design units (y up): the one home of the numbers that the
// overlay (screens/SettingsLayer.cpp) places its rows by and that the art generator draws the
// panel and its parts by (tools/artgen/settings.py reads this file through tables.py). The
// panel's height follows the number of rows of the overlay's table.
#pragma once

namespace settings_layout {

inline constexpr float kPanelWidth = 600;
inline constexpr float kPanelTop = 535;     // the top edge; the close button sits on its corner
inline constexpr float kHeaderHeight = 125; // from the top edge to the middle of the first row (the title above)
inline constexpr float kRowPitch = 70;      // from one row's middle to the next
inline constexpr float kFooterHeight = 65;  // from the middle of the last row to the bottom edge
inline constexpr float kTrackWidth = 220;   // a volume slider's track

// The panel's height for a number of rows.
constexpr float panelHeight(int rows) { return kHeaderHeight + kRowPitch * static_cast<float>(rows - 1) + kFooterHeight; }

}  // namespace settings_layout
