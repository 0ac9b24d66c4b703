#include "app/model/Controls.h"

#include <array>
#include <cctype>
#include <vector>

using engine::KeyEvent;
using engine::KeySource;

namespace {

enum class Where { Everywhere, Settings };

struct Row {
    Where where;
    KeySource source;
    const char* name;
    Command command;
    int index;
};

constexpr Row kTable[] = {
    {Where::Everywhere, KeySource::Keyboard, "Escape", Command::Back, 0},
    {Where::Everywhere, KeySource::Keyboard, "P", Command::Pause, 0},
    {Where::Everywhere, KeySource::Keyboard, "Space", Command::Fire, 0},
    {Where::Everywhere, KeySource::Keyboard, "1", Command::Gun, 0},
    {Where::Everywhere, KeySource::Keyboard, "2", Command::Gun, 1},
    {Where::Everywhere, KeySource::Keyboard, "3", Command::Gun, 2},
    {Where::Everywhere, KeySource::Keyboard, "4", Command::Gun, 3},
    {Where::Everywhere, KeySource::Keyboard, "5", Command::Gun, 4},
    {Where::Everywhere, KeySource::Keyboard, "6", Command::Gun, 5},
    {Where::Everywhere, KeySource::Keyboard, "B", Command::Bet, 0},
    {Where::Everywhere, KeySource::Keyboard, "Q", Command::Skill, 0},
    {Where::Everywhere, KeySource::Keyboard, "W", Command::Skill, 1},
    {Where::Everywhere, KeySource::Keyboard, "E", Command::Skill, 2},
    {Where::Everywhere, KeySource::Keyboard, "G", Command::Gift, 0},
    {Where::Everywhere, KeySource::Keyboard, "M", Command::Sound, 0},
    {Where::Everywhere, KeySource::Wheel, "WheelUp", Command::Bet, 0},
    {Where::Everywhere, KeySource::Wheel, "WheelDown", Command::Bet, 0},
    {Where::Everywhere, KeySource::Controller, "b", Command::Back, 0},
    {Where::Everywhere, KeySource::Controller, "back", Command::Back, 0},
    {Where::Everywhere, KeySource::Controller, "start", Command::Pause, 0},
    {Where::Everywhere, KeySource::Controller, "leftshoulder", Command::PrevGun, 0},
    {Where::Everywhere, KeySource::Controller, "rightshoulder", Command::NextGun, 0},
    {Where::Everywhere, KeySource::Controller, "x", Command::Skill, 0},
    {Where::Everywhere, KeySource::Controller, "y", Command::Skill, 1},
    {Where::Everywhere, KeySource::Controller, "dpup", Command::Skill, 2},
    {Where::Everywhere, KeySource::Controller, "dpright", Command::Bet, 0},
    {Where::Settings, KeySource::Keyboard, "Down", Command::NextRow, 0},
    {Where::Settings, KeySource::Keyboard, "Tab", Command::NextRow, 0},
    {Where::Settings, KeySource::Keyboard, "Up", Command::PreviousRow, 0},
    {Where::Settings, KeySource::Keyboard, "Left", Command::Less, 0},
    {Where::Settings, KeySource::Keyboard, "Right", Command::More, 0},
    {Where::Settings, KeySource::Keyboard, "Return", Command::Choose, 0},
    {Where::Settings, KeySource::Keyboard, "Keypad Enter", Command::Choose, 0},
    {Where::Settings, KeySource::Keyboard, "Space", Command::Choose, 0},
    {Where::Settings, KeySource::Controller, "dpdown", Command::NextRow, 0},
    {Where::Settings, KeySource::Controller, "dpup", Command::PreviousRow, 0},
    {Where::Settings, KeySource::Controller, "dpleft", Command::Less, 0},
    {Where::Settings, KeySource::Controller, "leftshoulder", Command::Less, 0},
    {Where::Settings, KeySource::Controller, "dpright", Command::More, 0},
    {Where::Settings, KeySource::Controller, "rightshoulder", Command::More, 0},
};

Control lookUp(const KeyEvent& key, Where where) {
    if (!key.down) return {};
    if (key.alt && key.source == KeySource::Keyboard) return {};  // Alt+key belongs to the window
    for (const Row& r : kTable)
        if (r.where == where && r.source == key.source && key.name == r.name) return {r.command, r.index};
    return {};
}

// What the help says a command does.
const char* meaning(Command command) {
    switch (command) {
    case Command::Back: return "goes back (in a battle: pause)";
    case Command::Pause: return "pauses";
    case Command::Fire: return "fires toward the pointer";
    case Command::Gun: return "choose the gun";
    case Command::Bet: return "the bet";
    case Command::Skill: return "the skills";
    case Command::Gift: return "the gift";
    case Command::Sound: return "the sound";
    case Command::NextRow: return "the next row";
    case Command::PreviousRow: return "the previous row";
    case Command::Less: return "lower or off";
    case Command::More: return "higher or on";
    case Command::Choose: return "switch";
    default: return nullptr;  // the controller's own
    }
}

// "1-6" for a run of single digits, "the wheel" for its notches, the others joined by "/".
std::string namesOf(const std::vector<const Row*>& rows) {
    std::vector<std::string> names;
    bool digits = rows.size() > 1;
    for (const Row* r : rows) {
        const std::string name = r->source == KeySource::Wheel ? "the wheel" : r->name;
        digits = digits && name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0]));
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    if (digits) return names.front() + "-" + names.back();
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += name == "the wheel" ? " or " : "/";
        out += name;
    }
    return out;
}

std::string phrasesFor(Where where) {
    std::string out;
    std::vector<Command> done;
    for (const Row& first : kTable) {
        if (first.where != where || first.source == KeySource::Controller || !meaning(first.command)) continue;
        bool seen = false;
        for (Command c : done) seen = seen || c == first.command;
        if (seen) continue;
        done.push_back(first.command);
        std::vector<const Row*> rows;
        for (const Row& r : kTable)
            if (r.where == where && r.command == first.command && r.source != KeySource::Controller) rows.push_back(&r);
        if (!out.empty()) out += ", ";
        out += namesOf(rows) + " " + meaning(first.command);
    }
    return out;
}

}  // namespace

Control controlFor(const KeyEvent& key) { return lookUp(key, Where::Everywhere); }

Control settingsControlFor(const KeyEvent& key) { return lookUp(key, Where::Settings); }

std::string keyHelp() {
    return phrasesFor(Where::Everywhere) + "; in the settings " + phrasesFor(Where::Settings);
}
