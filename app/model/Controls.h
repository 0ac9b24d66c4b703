// The game's keyboard, mouse-wheel and controller mapping, in one table: what a pressed key or
// button means. Each screen acts on the meaning through the same function a tap calls. The
// settings overlay has rows of its own, looked up before the others while it is shown (its
// arrows and Return move and change its rows; Escape, M and the rest mean what they mean
// everywhere). The key list of the program's help is made from the same table.
#pragma once

#include <string>

#include "engine/input/Keys.h"

enum class Command {
    None,
    Back,     // Escape, the back key, controller b and back: a dialog's close / continue, the map's back
    Pause,    // P, controller start: the battle's pause button, or continue in the pause dialog
    Fire,     // Space: a tap at the pointer in the battle
    Gun,      // 1 .. 6: that gun's slot (index 0 .. 5)
    PrevGun,  // controller left shoulder
    NextGun,  // controller right shoulder
    Bet,      // B, a notch of the mouse wheel, controller dpright: the bet button
    Skill,    // Q, W, E, controller x, y, dpup: skill button (index 0 .. 2)
    Gift,     // G: the gift chest
    Sound,    // M: the sound switch, anywhere
    // The settings overlay's own:
    NextRow,      // Down, Tab, controller dpdown
    PreviousRow,  // Up, controller dpup
    Less,         // Left, controller dpleft and left shoulder: the focused row's value down, or off
    More,         // Right, controller dpright and right shoulder: up, or on
    Choose,       // Return, Keypad Enter, Space: switch the focused row, or press the exit
};

struct Control {
    Command command = Command::None;
    int index = 0;  // the gun or the skill
};

Control controlFor(const engine::KeyEvent& key);          // The meaning of a key press (None for a release)
Control settingsControlFor(const engine::KeyEvent& key);  // The settings overlay's meaning, None for the others
std::string keyHelp();  // The keyboard's and the wheel's meanings, one phrase a command, as the help lists them
