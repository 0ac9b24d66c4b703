// The key table: what a key means everywhere, what it means over the settings overlay (where
// the arrows and Return move and change the rows, and keys that mean something else in a battle
// mean the overlay's own), and the help's key list made from it.
#include <gtest/gtest.h>

#include <string>

#include "app/model/Controls.h"

using engine::KeyEvent;
using engine::KeySource;

// Every row goes through both lookups, so a key with two meanings is pinned in both. Space is Fire
// from controlFor and Choose from settingsControlFor; leftshoulder is PrevGun and Less.
TEST(Controls, TheSettingsRowsComeBeforeTheOthersOnlyOverTheOverlay) {
    struct Case {
        KeySource source;
        const char* name;
        bool alt, down;
        Command everywhere;
        Command settings;
    };
    // None in the last column means the overlay has no row of its own for that key. Escape and M
    // show that settingsControlFor does not fall back to the general meaning: Back and Sound come
    // from controlFor alone.
    const Case cases[] = {
        {KeySource::Keyboard, "Down", false, true, Command::None, Command::NextRow},
        {KeySource::Keyboard, "Tab", false, true, Command::None, Command::NextRow},
        {KeySource::Keyboard, "Up", false, true, Command::None, Command::PreviousRow},
        {KeySource::Keyboard, "Left", false, true, Command::None, Command::Less},
        {KeySource::Keyboard, "Right", false, true, Command::None, Command::More},
        {KeySource::Keyboard, "Return", false, true, Command::None, Command::Choose},
        {KeySource::Keyboard, "Space", false, true, Command::Fire, Command::Choose},
        {KeySource::Keyboard, "Return", true, true, Command::None, Command::None},  // Alt+Return: the window's
        {KeySource::Keyboard, "Down", false, false, Command::None, Command::None},  // a release
        {KeySource::Keyboard, "Escape", false, true, Command::Back, Command::None},
        {KeySource::Keyboard, "M", false, true, Command::Sound, Command::None},
        {KeySource::Controller, "dpup", false, true, Command::Skill, Command::PreviousRow},
        {KeySource::Controller, "dpright", false, true, Command::Bet, Command::More},
        {KeySource::Controller, "leftshoulder", false, true, Command::PrevGun, Command::Less},
        {KeySource::Controller, "dpdown", false, true, Command::None, Command::NextRow},
        {KeySource::Controller, "b", false, true, Command::Back, Command::None},
        {KeySource::Wheel, "WheelUp", false, true, Command::Bet, Command::None},
    };
    for (const Case& c : cases) {
        // Return and Down each stand in the table twice for the keyboard, so the trace adds Alt or
        // the release to tell a failing row from its twin.
        SCOPED_TRACE(std::string(c.name) + (c.alt ? " with Alt" : "") + (c.down ? "" : " released"));
        // A fresh event for each row, so no alt or down state carries over from the row before.
        KeyEvent key;
        key.source = c.source;
        key.name = c.name;
        key.alt = c.alt;
        key.down = c.down;
        EXPECT_EQ(controlFor(key).command, c.everywhere);
        EXPECT_EQ(settingsControlFor(key).command, c.settings);
    }
}

TEST(Controls, TheHelpListsTheKeyboardRowsOfTheTableAndNoControllerButton) {
    // Phrases are matched as substrings: their wording and joined key names must be exact, but
    // their order in the help is free.
    const std::string help = keyHelp();
    for (const char* phrase : {"Escape goes back", "P pauses", "Space fires toward the pointer", "1-6 choose the gun",
                               "B or the wheel the bet", "Q/W/E the skills", "G the gift", "M the sound",
                               "in the settings Down/Tab the next row", "Up the previous row", "Return/Keypad Enter/Space switch"})
        EXPECT_NE(help.find(phrase), std::string::npos) << phrase << " in: " << help;
    // These are the table's raw names. The search is case-sensitive and ignores word boundaries,
    // so "the wheel" passes, while a help text with "restart" in it would fail on "start".
    for (const char* button : {"dpup", "leftshoulder", "start", "WheelUp"})
        EXPECT_EQ(help.find(button), std::string::npos) << button << " in: " << help;
}
