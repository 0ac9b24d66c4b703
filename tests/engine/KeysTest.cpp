// Key listeners: asked in reverse drawing order like touches, a handled key ends the dispatch,
// a swallowing listener hides every key from those below, global handlers come first, and a
// listener of a node that left the scene or was destroyed is never asked.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/input/Keys.h"

using namespace engine;

namespace {

// Runs keys through keys::deliver and checks two things: the order in which handlers wrote their
// names down, and the handled result that came back. Asked is the recorder: its listeners append
// to one list when asked, so that list is the path a key took through the node tree. Scenes are
// built with fixed z-orders so that the expected path can be read off the setup. The last test
// needs no scene and checks how written names map to keys and controller buttons.
struct Asked {
    std::vector<std::string> names;
    // The name and the answer are copied into the handler, but this is captured as a bare pointer,
    // so the Asked object must stay alive and in place for as long as a key can reach the
    // listener.
    Ptr<KeyListener> listen(Node* node, const std::string& name, bool handles, bool swallow) {
        auto l = KeyListener::create();
        l->setSwallowKeys(swallow);
        l->onKey = [this, name, handles](const KeyEvent&) {
            names.push_back(name);
            return handles;
        };
        keys::addListener(l, node);
        return l;
    }
};

KeyEvent press(const char* name) { return KeyEvent{KeySource::Keyboard, name, true, false}; }

}  // namespace

TEST_F(EngineTest, KeysAreAskedLikeTouchesAndAHandledOrSwallowedKeyStops) {
    struct Case {
        const char* what;
        bool frontHandles, frontSwallows;
        std::vector<std::string> expected;
        bool handled;
    } cases[] = {
        {"unhandled, not swallowed: everyone in reverse drawing order", false, false, {"top", "front", "back"}, false},
        {"handled: the dispatch ends there", true, false, {"top", "front"}, true},
        {"swallowed though not handled: nothing below is asked", false, true, {"top", "front"}, false},
    };
    for (const Case& c : cases) {
        auto scene = runScene();
        auto back = Node::create(), front = Node::create(), top = Node::create();
        // front is added first yet draws over back because of its higher z-order, and top draws
        // over its parent front. Asked in reverse, that gives top, front, back.
        scene->addChild(front, 1);
        scene->addChild(back, 0);
        front->addChild(top);
        Asked a;
        a.listen(back.get(), "back", false, false);
        a.listen(front.get(), "front", c.frontHandles, c.frontSwallows);
        a.listen(top.get(), "top", false, false);
        // The result tells only whether a listener handled the key. In the third case front
        // swallows it and returns false, so back is missing from the names while deliver still
        // gives false.
        EXPECT_EQ(keys::deliver(press("Escape")), c.handled) << c.what;
        EXPECT_EQ(a.names, c.expected) << c.what;
        // Ends this round's scene while a, to which the listeners point, is still alive, and
        // before the next round calls runScene again.
        director::end();
    }
}

TEST_F(EngineTest, GlobalKeyHandlersComeFirstAndAHandledKeyReachesNoNode) {
    auto scene = runScene();
    Asked a;
    a.listen(scene.get(), "scene", false, false);
    std::vector<std::string> global;
    // The handler answers true for M alone: the first M stops here, while P is noted here and then
    // goes on to the scene.
    int id = keys::addGlobalHandler([&](const KeyEvent& k) {
        global.push_back(k.name);
        return k.name == "M";
    });
    keys::deliver(press("M"));
    keys::deliver(press("P"));
    // The handler refers to local variables of this test, so it must be gone before they are.
    keys::removeGlobalHandler(id);
    keys::deliver(press("M"));
    EXPECT_EQ(global, (std::vector<std::string>{"M", "P"}));
    EXPECT_EQ(a.names, (std::vector<std::string>{"scene", "scene"}));  // P, then M once the handler is gone
}

TEST_F(EngineTest, ListenersOfNodesOutOfTheSceneAreNotAskedAndGoWithTheirNode) {
    auto scene = runScene();
    auto dialog = Node::create(), removed = Node::create();
    scene->addChild(dialog, 2);
    scene->addChild(removed, 1);
    Asked a;
    a.listen(dialog.get(), "dialog", false, false);
    a.listen(removed.get(), "removed", false, false);
    removed->removeFromParent();  // still alive here, but out of the running scene
    keys::deliver(press("Escape"));
    EXPECT_EQ(a.names, std::vector<std::string>{"dialog"});
    EXPECT_EQ(keys::listenerCount(dialog.get()), 1);

    Node* gone = dialog.get();
    // The scene and the variable dialog both hold the node, so both must let go before it is
    // destroyed. The node removed above lives on because its variable still holds it.
    dialog->removeFromParent();
    dialog.reset();  // destroyed: its listener is dropped at the next dispatch
    // From here on gone is only an address to look listeners up by and must not be read through.
    keys::deliver(press("Escape"));
    EXPECT_EQ(keys::listenerCount(gone), 0);
    EXPECT_EQ(a.names, std::vector<std::string>{"dialog"});
}

TEST_F(EngineTest, AHandlerMayRemoveTheListenerBelowOrItsOwnNode) {
    auto scene = runScene();
    auto upper = Node::create(), lower = Node::create();
    scene->addChild(upper, 1);
    scene->addChild(lower, 0);
    Asked a;
    auto l = KeyListener::create();
    l->onKey = [&](const KeyEvent&) {
        a.names.push_back("upper");
        // Both changes are made while deliver is still going through the listeners, so the
        // dispatch must cope with its list and the node tree changing under it.
        keys::removeListenersForTarget(lower.get());
        upper->removeFromParent();
        return false;
    };
    keys::addListener(l, upper.get());
    // lower would answer true, so the false from deliver confirms, along with the names, that it
    // was not asked.
    a.listen(lower.get(), "lower", true, false);
    EXPECT_FALSE(keys::deliver(press("Q")));
    EXPECT_EQ(a.names, std::vector<std::string>{"upper"});
}

TEST(KeyNames, ScriptNamesBecomeTheNamesSdlGives) {
    // The two lookups are independent: "a" is both the key A and the button a, while "start" is a
    // button only. Letter case does not matter in what is given, but the result has one fixed
    // spelling, as with "f11" and "LeftShoulder". A function key needs a plain number in range:
    // F0, F01, F25 and a run of digits too long for an integer are no keys.
    struct Case {
        const char* given;
        const char* keyboard;  // "" = not a key
        const char* pad;       // "" = not a controller button
    } cases[] = {
        {"Escape", "Escape", ""}, {"escape", "Escape", ""},   {"p", "P", ""},        {"1", "1", ""},
        {"Space", "Space", ""},   {"f11", "F11", ""},         {"F3", "F3", ""},      {"F25", "", ""},
        {"Return", "Return", ""}, {"WheelUp", "WheelUp", ""}, {"a", "A", "a"},       {"start", "", "start"},
        {"LeftShoulder", "", "leftshoulder"},                 {"dpup", "", "dpup"},  {"", "", ""},
        {"Esc ape", "", ""},      {"\x01", "", ""},         {"F0", "", ""},        {"F01", "", ""},
        {"f99999999999999999999", "", ""},                    {"F\xe9", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys::keyboardNameFor(c.given), c.keyboard) << c.given;
        EXPECT_EQ(keys::padButtonNameFor(c.given), c.pad) << c.given;
    }
}
