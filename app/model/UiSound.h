// The interface's own sounds, under "ui/" so that they are told apart from the battle's: a click
// for a pressed button or tappable picture, a chime for a coin reaching the gold box, the win
// tune and the lost sting of the result dialogs, the level-up fanfare and the sign-in reward.
// They play, like every sound of the game, only while danli's musicOn is 1, and at the effects
// volume.
#pragma once

namespace uisound {

inline constexpr const char* kClick = "ui/click.mp3";
inline constexpr const char* kCoin = "ui/coin.mp3";
inline constexpr const char* kWin = "ui/win.mp3";
inline constexpr const char* kLose = "ui/lose.mp3";
inline constexpr const char* kLevelUp = "ui/levelup.mp3";
inline constexpr const char* kReward = "ui/reward.mp3";

void Play(const char* name);  // One of the names above, unless sound is switched off
void Click();                 // Play(kClick)
void InstallButtonClick();    // Every engine button widget clicks when it is pressed

}  // namespace uisound
