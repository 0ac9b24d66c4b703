// The sound switch from anywhere (the M key): what the title's sound button does (danli's
// musicOn, the saved "ismusic" and, on the title, the button's picture), and also what a
// player expects of a switch: off stops what plays, on in a battle starts its music.
#pragma once

namespace engine {
struct KeyEvent;
}

void ToggleSound();                               // Flip the switch
bool SoundKey(const engine::KeyEvent& key);       // The global key handler: M flips the switch
