/*
 * Plays a script against the game, one command a line, and answers in plain text or JSON.
 * runScript() reads the lines and runCommand() splits and carries out each one, passing words it
 * does not know to runInputCommand(). Frames run through `frames` and `seconds`; other commands
 * act between them. A bad command throws ScriptError, which runScript() turns into a message with
 * the line number and a status of 2. After a command succeeds its settings changes are committed.
 */
#include "engine/driver/Driver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/driver/ScriptParse.h"
#include "engine/input/Input.h"
#include "engine/input/Pointer.h"
#include "engine/input/Touch.h"
#include "engine/platform/Graphics.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "engine/text/Labels.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressTimer.h"

namespace engine::driver {
namespace {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string clockText(int64_t us) {
    int64_t ms = us >= 0 ? us / 1000 : -((-us + 999) / 1000);  // truncate toward the past
    int64_t sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    char buf[48];
    // 1234567890 microseconds give 1234567 ms and 1234 s, printed as "1234.567". The digits below
    // a millisecond are dropped, not rounded.
    std::snprintf(buf, sizeof buf, "%lld.%03lld", static_cast<long long>(sec),
                  static_cast<long long>(ms - sec * 1000));
    return buf;
}

// Whether the file now holds a PNG from its signature to its end chunk: a full disk or a
// device that swallows what is written (/dev/full) does not tell the encoder it failed.
bool isWholePNG(const std::string& path) {
    static const unsigned char kHead[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char kTail[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[8] = {}, tail[12] = {};
    // The steps stop at the first failure. A file shorter than 12 bytes fails at the latest in the
    // seek, which would land before its start.
    bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && std::fseek(f, -12, SEEK_END) == 0 &&
              std::fread(tail, 1, sizeof tail, f) == sizeof tail;
    std::fclose(f);
    return ok && std::memcmp(head, kHead, sizeof head) == 0 && std::memcmp(tail, kTail, sizeof tail) == 0;
}

void runFrames(long long n) {
    for (long long i = 0; i < n; ++i) {
        // Asked before each frame, so the run ends as soon as the director stops animating. The
        // frames left over are dropped, not made up later.
        if (!director::isAnimating()) return;  // in the background nothing runs
        director::tick();
    }
}

void printTree(Node& node, int depth, std::ostream& out) {
    // A parent is printed before its children, so the flat list of lines can be put back into a
    // tree from the depth alone.
    out << describeNode(node, depth) << '\n';
    for (const NodePtr& child : node.getChildren()) printTree(*child, depth + 1, out);
}

std::string statLine(Application& app) {
    std::string s = "{\"scene\":";
    Scene* scene = director::getRunningScene();
    Node* layer = scene ? scene->getLayer() : nullptr;
    // The layer names the scene when there is one, then the scene's own type. With no running
    // scene the name is an empty string.
    s += jsonString(layer ? layer->typeName() : (scene ? scene->typeName() : ""));
    // The value goes in as it stands, so describeState() has to supply finished JSON, with its
    // strings already quoted.
    for (const auto& [name, value] : app.describeState()) s += "," + jsonString(name) + ":" + value;
    s += ",\"frame\":" + std::to_string(director::frameCount());
    s += ",\"clock\":" + clockText(clock::nowMicros()) + "}";
    return s;
}

void touchPhase(TouchPhase phase, const std::vector<std::string>& w, const char* usage) {
    // The count is checked before w[1] and w[2] are read, and both coordinates are parsed before
    // anything is delivered, so a bad line leaves no half-done touch.
    expectArgs(w, 2, usage);
    Vec2 p{parseCoordinate(w[1], "X"), parseCoordinate(w[2], "Y")};
    // The touch id is always 0, so a script has one finger. It is delivered at once, where the
    // window's loop queues its touches.
    touch::deliver(phase, 0, p);
}

// `key`, `keydown`, `keyup`: an SDL key name, "Alt+" before it for Alt held, or a wheel notch.
input::Event keyFrom(const std::vector<std::string>& w, bool down, const char* usage) {
    expectArgs(w, 1, usage);
    std::string name = w[1];
    bool alt = false;
    // The name must be longer than the prefix: "Alt+" alone is looked up whole and not cut down to
    // an empty name.
    if (name.size() > 4 && (name.compare(0, 4, "Alt+") == 0 || name.compare(0, 4, "alt+") == 0)) {
        alt = true;
        name.erase(0, 4);
    }
    // Lookup gives one canonical spelling for the event, or an empty string for an unknown name.
    // Errors quote the word as typed, prefix included.
    const std::string canonical = keys::keyboardNameFor(name);
    if (canonical.empty()) throw ScriptError{"not a key name: " + w[1]};
    if (canonical == "WheelUp" || canonical == "WheelDown") {
        // A wheel notch is sent without an Alt state, so the combination is refused rather than
        // silently losing its Alt.
        if (alt) throw ScriptError{"not a key name: " + w[1]};
        return input::keyEvent(KeySource::Wheel, canonical, down);
    }
    return input::keyEvent(KeySource::Keyboard, canonical, down, alt);
}

input::Event padButtonFrom(const std::vector<std::string>& w, bool down, const char* usage) {
    expectArgs(w, 1, usage);
    const std::string button = keys::padButtonNameFor(w[1]);
    // An empty result means the name is unknown, and the throw comes before any event is made.
    if (button.empty()) throw ScriptError{"not a controller button: " + w[1]};
    return input::padButtonEvent(button, down);
}

// The new input commands; false when the line is none of them.
bool runInputCommand(Application& app, const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    if (cmd == "key") {
        // The press is parsed in full before it is delivered, so a wrong name throws here and no
        // key is left held down. The release is built from the same words.
        input::deliver(keyFrom(w, true, "key NAME"));
        input::deliver(keyFrom(w, false, "key NAME"));
    } else if (cmd == "keydown" || cmd == "keyup") {
        input::deliver(keyFrom(w, cmd == "keydown", cmd == "keydown" ? "keydown NAME" : "keyup NAME"));
    } else if (cmd == "pointer") {
        expectArgs(w, 2, "pointer X Y");
        // The pointer stays on the screen: an absurd coordinate is its edge, never a float overflow.
        auto coordinate = [](const std::string& word, const char* what) {
            return static_cast<float>(std::clamp(parseNumber(word, what), -1e6, 1e6));
        };
        input::deliver(input::pointerEvent({coordinate(w[1], "X"), coordinate(w[2], "Y")}));
    } else if (cmd == "pad") {
        input::deliver(padButtonFrom(w, true, "pad BUTTON"));
        input::deliver(padButtonFrom(w, false, "pad BUTTON"));
    } else if (cmd == "paddown" || cmd == "padup") {
        input::deliver(padButtonFrom(w, cmd == "paddown", cmd == "paddown" ? "paddown BUTTON" : "padup BUTTON"));
    } else if (cmd == "padaxis") {
        expectArgs(w, 2, "padaxis AXIS VALUE");
        static const char* const kAxes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
        bool known = false;
        // Once one name matches, known stays true. The comparison is exact, so "LeftX" is refused.
        for (const char* a : kAxes) known = known || w[1] == a;
        if (!known) throw ScriptError{"not a controller axis: " + w[1]};
        double v = parseNumber(w[2], "VALUE");
        // An axis value outside the range is an error, unlike a pointer coordinate, which is
        // clamped.
        if (v < -1 || v > 1) throw ScriptError{"VALUE is out of range: " + w[2]};
        input::deliver(input::padAxisEvent(w[1], static_cast<float>(v)));
    } else if (cmd == "padremoved") {
        expectArgs(w, 0, "padremoved");
        runtime::controllerRemoved(app);
    } else if (cmd == "focus") {
        expectArgs(w, 1, "focus lost|gained");
        // Checked here because everything except "gained" would otherwise count as lost in the
        // call below.
        if (w[1] != "lost" && w[1] != "gained") throw ScriptError{"usage: focus lost|gained"};
        runtime::setFocus(app, w[1] == "gained");
    } else {
        return false;
    }
    return true;
}

// Runs one command line; returns false on quit.
bool runCommand(Application& app, const std::string& line, std::ostream& out) {
    // Everything below works on these words except `echo`, which goes back to the line itself.
    std::vector<std::string> w = splitWords(line);
    if (w.empty()) return true;  // blank or a comment
    const std::string& cmd = w[0];
    if (cmd == "frames") {
        expectArgs(w, 1, "frames N");
        runFrames(parseFrames(w[1]));
    } else if (cmd == "seconds") {
        expectArgs(w, 1, "seconds S");
        // Seconds become a whole number of frames first, so both commands share one loop and the
        // same stop in the background.
        runFrames(parseSecondsAsFrames(w[1]));
    } else if (cmd == "tap") {
        // This call also checks the word count and both coordinates, so the release below can read
        // w[1] and w[2] directly. No frame runs between the two phases.
        touchPhase(TouchPhase::Began, w, "tap X Y");
        touch::deliver(TouchPhase::Ended, 0, {parseCoordinate(w[1], "X"), parseCoordinate(w[2], "Y")});
    } else if (cmd == "down") {
        touchPhase(TouchPhase::Began, w, "down X Y");
    } else if (cmd == "move") {
        touchPhase(TouchPhase::Moved, w, "move X Y");
    } else if (cmd == "up") {
        touchPhase(TouchPhase::Ended, w, "up X Y");
    } else if (cmd == "clock") {
        expectArgs(w, 1, "clock T");
        // Setting the clock also restarts its frame count, so later frames are counted from T.
        clock::setVirtual(parseClockMicros(w[1], "T"));
    } else if (cmd == "sleep") {
        expectArgs(w, 1, "sleep S");
        // The current time already includes the frames run since the clock was last set. The
        // result becomes the new base, and no frame is run to get there.
        clock::setVirtual(parseSleepMicros(w[1], clock::nowMicros()));
    } else if (cmd == "background") {
        expectArgs(w, 0, "background");
        // The same function as the window's hook, so the settings are flushed before the
        // application hears of it.
        runtime::enterBackground(app);
    } else if (cmd == "foreground") {
        expectArgs(w, 0, "foreground");
        runtime::enterForeground(app);
    } else if (cmd == "get") {
        expectArgs(w, 1, "get KEY");
        // The key is tested before the store is touched, so a mistyped one is reported as a script
        // error.
        if (!SettingsStore::isValidKey(w[1])) throw ScriptError{"not a valid key: " + w[1]};
        out << w[1] << ' ' << settings().getInt(w[1]) << '\n';
    } else if (cmd == "set") {
        expectArgs(w, 2, "set KEY VALUE");
        if (!SettingsStore::isValidKey(w[1])) throw ScriptError{"not a valid key: " + w[1]};
        // The limits are those of a 32-bit integer, so the cast to int loses nothing.
        settings().setInt(w[1], static_cast<int>(parseInteger(w[2], "VALUE", INT32_MIN, INT32_MAX)));
    } else if (cmd == "stat") {
        expectArgs(w, 0, "stat");
        out << statLine(app) << '\n';
    } else if (cmd == "tree") {
        expectArgs(w, 0, "tree");
        // Without a running scene nothing is printed, and that is no error.
        if (Scene* scene = director::getRunningScene()) printTree(*scene, 0, out);
    } else if (cmd == "sounds") {
        expectArgs(w, 0, "sounds");
        // Taking the calls empties the record, so each `sounds` shows just the ones since the
        // last.
        for (const std::string& s : audio::takeRecorded()) out << s << '\n';
    } else if (cmd == "log") {
        expectArgs(w, 0, "log");
        for (const std::string& s : log::takeCaptured()) out << s << '\n';
    } else if (cmd == "screenshot") {
        expectArgs(w, 1, "screenshot FILE");
        // runFrames() only ticks, so the picture is drawn here on demand. The pointer comes after
        // the scene to lie on top of it.
        gfx::beginFrame();
        director::drawScene();
        pointer::draw();
        gfx::endFrame();
        // The file is read back only when the encoder reports success; both must hold.
        if (!gfx::savePNG(w[1]) || !isWholePNG(w[1])) throw ScriptError{"cannot write the screenshot " + w[1]};
    } else if (cmd == "echo") {
        out << echoText(line) << '\n';
        out.flush();  // a mark is seen at once by a program that drives the game through a pipe
    } else if (cmd == "quit") {
        expectArgs(w, 0, "quit");
        // Returns before the commit below; the commands before it have already committed their own
        // changes.
        return false;
    } else if (runInputCommand(app, w)) {
        // done
    } else {
        throw ScriptError{"unknown command: " + cmd};
    }
    settings().commit();  // what a command changed reaches the file as a tick's changes would
    return true;
}

}  // namespace

// Gives at most three decimals with no trailing zeros, so equal values print alike: 1.5 gives
// "1.500", then "1.5".
std::string formatNumber(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zeros stop at the point, so 100 goes from "100.000" to "100." to "100" and keeps its own
    // zeros.
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.0001 rounds to "-0.000" and is trimmed to "-0"; the sign would
    // show a difference where there is none.
    if (s == "-0") s = "0";
    return s;
}

std::string describeNode(Node& node, int depth) {
    auto num = [](double v) { return formatNumber(v); };
    std::string s = "{\"depth\":" + std::to_string(depth);
    s += ",\"type\":" + jsonString(node.typeName());
    // A node without a tag has no "tag" field at all, so readers must not expect one.
    if (node.getTag() != kInvalidTag) s += ",\"tag\":" + std::to_string(node.getTag());
    Vec2 p = node.getPosition();
    // x and y are relative to the parent; wx and wy give the anchor point in world space, which is
    // where a script would aim a tap.
    Vec2 world = node.convertToWorldSpace(node.getAnchorPointInPoints());
    s += ",\"x\":" + num(p.x) + ",\"y\":" + num(p.y);
    s += ",\"wx\":" + num(world.x) + ",\"wy\":" + num(world.y);
    s += ",\"z\":" + std::to_string(node.getLocalZOrder());
    s += std::string(",\"visible\":") + (node.isVisible() ? "true" : "false");
    s += ",\"sx\":" + num(node.getScaleX()) + ",\"sy\":" + num(node.getScaleY());
    s += ",\"rotation\":" + num(node.getRotation());
    s += ",\"opacity\":" + std::to_string(node.getOpacity());
    Color3B c = node.getColor();
    s += ",\"color\":[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "]";
    Size cs = node.getContentSize();
    s += ",\"w\":" + num(cs.width) + ",\"h\":" + num(cs.height);
    Rect box = node.getBoundingBox();
    s += ",\"box\":[" + num(box.minX()) + "," + num(box.minY()) + "," + num(box.size.width) + "," +
         num(box.size.height) + "]";
    // The first matching type supplies the picture and the later ones are not tried. A sprite
    // without a picture name gets no field.
    if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        if (!sprite->pictureName().empty()) s += ",\"picture\":" + jsonString(sprite->pictureName());
    } else if (auto* button = dynamic_cast<ui::Button*>(&node)) {
        s += ",\"picture\":" + jsonString(button->normalPicture());
    } else if (auto* bar = dynamic_cast<ProgressTimer*>(&node)) {
        s += ",\"picture\":" + jsonString(bar->getSprite()->pictureName());
        s += ",\"percent\":" + num(bar->getPercentage());
    }
    // Tested apart from the chain above, so a node that already gave a picture can still add its
    // text.
    if (auto* label = dynamic_cast<CharMapLabel*>(&node)) s += ",\"text\":" + jsonString(label->getString());
    if (auto* label = dynamic_cast<TTFLabel*>(&node)) s += ",\"text\":" + jsonString(label->getString());
    s += ",\"actions\":" + std::to_string(node.getNumberOfRunningActions());
    s += std::string(",\"paused\":") + (node.isPaused() ? "true" : "false");
    return s + "}";
}

int runScript(Application& app, std::istream& script, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Blank lines and comments count too, so the number in an error matches the script's own
        // lines.
        ++number;
        // getline leaves the carriage return of a CRLF line in place, and it would become part of
        // the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        try {
            if (!runCommand(app, line.substr(first), out)) break;
        } catch (const ScriptError& e) {
            // What earlier commands printed goes out before the message. The first error ends the
            // script, and the remaining lines are not run.
            out.flush();
            err << "error: line " << number << ": " << e.what << '\n';
            return 2;
        }
    }
    out.flush();
    // The loop ends alike at the end of the script and on a failed read; bad() tells them apart.
    // The line that failed was never counted, hence the + 1.
    if (script.bad()) {
        err << "error: line " << number + 1 << ": the script cannot be read\n";
        return 2;
    }
    return 0;
}

std::string commandHelp() {
    // Written by hand beside the branches of runCommand() and runInputCommand(): a command added
    // or changed there needs its line here too.
    return "Script commands (one a line; blank lines and lines starting with # are ignored):\n"
           "  frames N              run N frames\n"
           "  seconds S             run round(S x 60) frames\n"
           "  tap X Y               a touch that begins and ends at (X, Y), now\n"
           "  down X Y | move X Y | up X Y   one phase of a touch, now\n"
           "  clock T               set the virtual wall clock to T epoch seconds\n"
           "  sleep S               move the wall clock forward S seconds without frames\n"
           "  background | foreground        the application's background and foreground hooks\n"
           "  key NAME              a key pressed and released (SDL's names: Escape, P, Space, 1, F11;\n"
           "                        Alt+Return with Alt held; WheelUp, WheelDown for a notch of the wheel)\n"
           "  keydown NAME | keyup NAME      one phase of a key\n"
           "  pointer X Y           the mouse pointer moves to (X, Y) without a press\n"
           "  pad BUTTON            a controller button pressed and released (a, b, x, y, start, back, ...)\n"
           "  paddown BUTTON | padup BUTTON  one phase of a controller button\n"
           "  padaxis AXIS VALUE    a controller axis (leftx, lefty, ...) held at VALUE in [-1, 1]\n"
           "  padremoved            the game controller in use is disconnected\n"
           "  focus lost | focus gained      the window loses or regains the input focus\n"
           "  get KEY               print `KEY VALUE` of a saved key\n"
           "  set KEY VALUE         write a saved key\n"
           "  stat                  print the global state as one JSON object\n"
           "  tree                  print the running scene's nodes, one JSON object a line\n"
           "  sounds                print the audio calls since the last `sounds`\n"
           "  log                   print the debug log lines since the last `log`\n"
           "  screenshot FILE       write what the screen shows now as a PNG\n"
           "  echo TEXT             print TEXT\n"
           "  quit                  stop (the end of the script does the same)\n"
           "Coordinates are design coordinates: 1136 x 640, origin bottom-left.\n";
}

}  // namespace engine::driver
