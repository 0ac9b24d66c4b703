// The one navigation point: every change of scene goes through here, so that the screens, the
// battle and the dialogs never build one another. Each replaces the running scene, with no
// transition, at the end of the current tick.
//
// Declared here, below everything that changes scenes; defined in app/Navigation.cpp, at the top,
// which builds every screen on the way (the first title is AppDelegate's, at start-up).
#pragma once

namespace navigation {

void ToTitle();          // The title screen
void ToLevelMap();       // The level map
void ToBattle(int level);  // A battle of a level: danli's currentLevel becomes it, the only value that passes
void ToBattleAgain();    // A fresh battle of the level being played (danli's currentLevel unchanged)

}  // namespace navigation
