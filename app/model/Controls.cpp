#include "app/model/Controls.h"

#include <array>

using engine::KeyEvent;
using engine::KeySource;

namespace {

struct Row {
    KeySource source;
    const char* name;
    Command command;
    int index;
};

constexpr std::array<Row, 26> kTable{{
    {KeySource::Keyboard, "Escape", Command::Back, 0},
    {KeySource::Keyboard, "P", Command::Pause, 0},
    {KeySource::Keyboard, "Space", Command::Fire, 0},
    {KeySource::Keyboard, "1", Command::Gun, 0},
    {KeySource::Keyboard, "2", Command::Gun, 1},
    {KeySource::Keyboard, "3", Command::Gun, 2},
    {KeySource::Keyboard, "4", Command::Gun, 3},
    {KeySource::Keyboard, "5", Command::Gun, 4},
    {KeySource::Keyboard, "6", Command::Gun, 5},
    {KeySource::Keyboard, "B", Command::Bet, 0},
    {KeySource::Keyboard, "Q", Command::Skill, 0},
    {KeySource::Keyboard, "W", Command::Skill, 1},
    {KeySource::Keyboard, "E", Command::Skill, 2},
    {KeySource::Keyboard, "G", Command::Gift, 0},
    {KeySource::Keyboard, "M", Command::Sound, 0},
    {KeySource::Wheel, "WheelUp", Command::Bet, 0},
    {KeySource::Wheel, "WheelDown", Command::Bet, 0},
    {KeySource::Controller, "b", Command::Back, 0},
    {KeySource::Controller, "back", Command::Back, 0},
    {KeySource::Controller, "start", Command::Pause, 0},
    {KeySource::Controller, "leftshoulder", Command::PrevGun, 0},
    {KeySource::Controller, "rightshoulder", Command::NextGun, 0},
    {KeySource::Controller, "x", Command::Skill, 0},
    {KeySource::Controller, "y", Command::Skill, 1},
    {KeySource::Controller, "dpup", Command::Skill, 2},
    {KeySource::Controller, "dpright", Command::Bet, 0},
}};

}  // namespace

Control controlFor(const KeyEvent& key) {
    if (!key.down) return {};
    if (key.alt && key.source == KeySource::Keyboard) return {};  // Alt+key belongs to the window
    for (const Row& r : kTable)
        if (r.source == key.source && key.name == r.name) return {r.command, r.index};
    return {};
}
