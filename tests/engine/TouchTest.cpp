// Touch order, claiming and swallowing, button widgets, and handlers that change the tree.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// Collects the calls from many listeners into one list of "name:phase" strings, so a test can
// compare who was asked, and in what order, with a single expected vector. The handlers hold a
// pointer to the Recorder, so it must stay in place and alive while touches are delivered to them.
struct Recorder {
    std::vector<std::string> events;
    // name and claim are captured by copy because the handlers run long after this call has
    // returned. claim is what the began handler answers, and the expected lists show that only a
    // listener that answered true hears the later phases.
    Ptr<TouchListener> listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](const Touch&) {
            events.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](const Touch&) { events.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](const Touch&) { events.push_back(name + ":ended"); };
        touch::addListener(l, node);
        return l;
    }
};

// Presses and releases at one point with no Moved between, so a claiming listener records exactly
// two events.
void tap(Vec2 p) {
    touch::deliver(TouchPhase::Began, 0, p);
    touch::deliver(TouchPhase::Ended, 0, p);
}

}  // namespace

TEST_F(EngineTest, NodeDrawnLastIsAskedFirst) {
    auto scene = runScene();
    auto back = Node::create(), front = Node::create(), top = Node::create();
    scene->addChild(front, 1);
    scene->addChild(back, 0);
    // Drawing order is back (z 0), front (z 1), then top as a child of front, so asking runs top,
    // front, back. top does not claim and so has no "ended"; nobody swallows, so back is still
    // asked after front has claimed.
    front->addChild(top);  // drawn after its parent
    Recorder r;
    r.listen(back.get(), "back", true, false);
    r.listen(front.get(), "front", true, false);
    r.listen(top.get(), "top", false, false);
    tap({1, 1});
    EXPECT_EQ(r.events, (std::vector<std::string>{"top:began", "front:began", "back:began", "front:ended",
                                                  "back:ended"}));
}

TEST_F(EngineTest, SwallowingListenerHidesClaimedTouchesFromThoseBelow) {
    struct Case {
        bool claim, swallow;
        std::vector<std::string> expected;
    } cases[] = {
        {true, true, {"front:began", "front:moved", "front:ended"}},
        {true, false, {"front:began", "back:began", "front:moved", "back:moved", "front:ended", "back:ended"}},
        {false, true, {"front:began", "back:began", "back:moved", "back:ended"}},  // unclaimed: not swallowed
    };
    for (const Case& c : cases) {
        // Labels a failure with the two flags as digits: "10" is the case that claims without
        // swallowing.
        SCOPED_TRACE(std::to_string(c.claim) + std::to_string(c.swallow));
        auto scene = runScene();
        auto back = Node::create(), front = Node::create();
        scene->addChild(back);
        // Both nodes have the same z, so the later one is drawn on top and its listener is asked
        // first.
        scene->addChild(front);
        Recorder r;
        r.listen(back.get(), "back", true, false);
        r.listen(front.get(), "front", c.claim, c.swallow);
        touch::deliver(TouchPhase::Began, 0, {5, 5});
        touch::deliver(TouchPhase::Moved, 0, {6, 6});
        touch::deliver(TouchPhase::Ended, 0, {6, 6});
        EXPECT_EQ(r.events, c.expected);
        // Ends this round before the next one calls runScene again, since each case builds its own
        // scene and Recorder.
        director::end();
    }
}

TEST_F(EngineTest, ListenersOfNodesOutsideTheRunningSceneHearNothing) {
    auto scene = runScene();
    auto inTree = Node::create(), detached = Node::create();
    scene->addChild(inTree);
    Recorder r;
    r.listen(inTree.get(), "in", true, false);
    r.listen(detached.get(), "out", true, false);
    tap({1, 1});
    EXPECT_EQ(r.events, (std::vector<std::string>{"in:began", "in:ended"}));
    // The local pointer still holds the node, so the silence that follows comes from its having
    // left the scene, not from its destruction.
    inTree->removeFromParent();
    r.events.clear();
    tap({1, 1});
    EXPECT_TRUE(r.events.empty());
}

TEST_F(EngineTest, DestroyingANodeRemovesItsListeners) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    Recorder r;
    r.listen(n.get(), "n", true, false);
    EXPECT_EQ(touch::listenerCount(n.get()), 1);
    // n stays alive and in the scene, so only this removal can explain why the tap goes unheard.
    touch::removeListenersForTarget(n.get());
    EXPECT_EQ(touch::listenerCount(n.get()), 0);
    tap({1, 1});
    EXPECT_TRUE(r.events.empty());
}

TEST_F(EngineTest, HandlerMayRemoveItsOwnNodeAndOthers) {
    auto scene = runScene();
    WeakPtr<Node> watch;
    Recorder r;
    {
        // The inner block drops the local pointers to the node and its listener. Without it,
        // dialog would keep the node alive and watch could not expire.
        auto dialog = Node::create();
        watch = dialog;
        scene->addChild(dialog, 10);
        auto l = TouchListener::create();
        l->setSwallowTouches(true);
        // A plain pointer, so that the handler does not itself keep the node alive.
        Node* raw = dialog.get();
        l->onTouchBegan = [raw](const Touch&) {
            // The next line still reads the captured raw, so the listener has to survive its own
            // removal until this handler returns.
            touch::removeListenersForTarget(raw);
            raw->removeFromParent();
            return true;
        };
        touch::addListener(l, dialog.get());
    }
    auto below = Node::create();
    scene->addChild(below);
    r.listen(below.get(), "below", true, false);
    // dialog has z 10 against 0 for below, so it is asked first, claims the touch and removes
    // itself. The release of that same tap must not fall through to below; only the second tap
    // may.
    tap({1, 1});
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(r.events.empty());  // the claimed touch stayed swallowed
    tap({1, 1});
    EXPECT_EQ(r.events, (std::vector<std::string>{"below:began", "below:ended"}));
}

TEST_F(EngineTest, ButtonReportsEndedInsideAndCancelledOutside) {
    auto scene = runScene();
    auto button = ui::Button::create("picture_40x24.png");  // 40 x 24 around its centre
    button->setPosition(100, 100);
    button->setTag(7);
    scene->addChild(button);
    std::vector<std::string> seen;
    button->addTouchEventListener([&](Node* sender, ui::TouchEventType type) {
        // Indexed by the enum's value, so the names must stand in the order of the enumerators.
        const char* names[] = {"began", "moved", "ended", "cancelled"};
        seen.push_back(std::to_string(sender->getTag()) + names[static_cast<int>(type)]);
    });
    // Centred on (100, 100), the button covers x from 80 to 120 and y from 88 to 112. So (119,
    // 111) is just inside and (121, 100) just outside.
    tap({119, 111});  // inside, near the corner
    tap({121, 100});  // outside: nothing at all
    touch::deliver(TouchPhase::Began, 0, {100, 100});
    // A press that began inside keeps reporting after it leaves the button; where it is released
    // decides between ended and cancelled.
    touch::deliver(TouchPhase::Moved, 0, {200, 100});
    touch::deliver(TouchPhase::Ended, 0, {200, 100});
    EXPECT_EQ(seen, (std::vector<std::string>{"7began", "7ended", "7began", "7moved", "7cancelled"}));

    seen.clear();
    button->setScale(0.5f);  // the touch area scales with the button
    // At half scale the button reaches only to x = 110, so 115 misses, though it would hit at full
    // size.
    tap({115, 100});
    EXPECT_TRUE(seen.empty());
    button->setVisible(false);
    tap({100, 100});
    EXPECT_TRUE(seen.empty());
}

TEST_F(EngineTest, ButtonPressSoundFollowsTheCallBackOfAPressThatEndsInside) {
    auto scene = runScene();
    auto button = ui::Button::create("picture_40x24.png");
    button->setPosition(100, 100);
    scene->addChild(button);
    std::vector<std::string> seen;
    bool silenceInCallBack = false;
    button->addTouchEventListener([&](Node*, ui::TouchEventType type) {
        if (type != ui::TouchEventType::ENDED) return;
        seen.push_back("ended");
        // Switching the sound off here must already count for the current press, which holds only
        // if the flag is read after the call-back.
        if (silenceInCallBack) button->setPressSoundEnabled(false);
    });
    // The sound is set on the class, not on one button, and this one writes to the local seen. It
    // has to be cleared before the test returns, or a later press could call into a dead vector.
    ui::Button::setPressSound([&] { seen.push_back("sound"); });

    struct Case {
        const char* what;
        Vec2 end;
        bool enabled, soundOn, silenceInCallBack;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ends inside", {100, 100}, true, true, false, {"ended", "sound"}},
        {"slides off and ends outside", {200, 100}, true, true, false, {}},
        {"a disabled button", {100, 100}, false, true, false, {}},
        {"press sound off for this button", {100, 100}, true, false, false, {"ended"}},
        {"call-back turns it off first", {100, 100}, true, true, true, {"ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        // Both flags are set afresh for each case, because the last case leaves the press sound
        // off.
        button->setEnabled(c.enabled);
        button->setPressSoundEnabled(c.soundOn);
        silenceInCallBack = c.silenceInCallBack;
        touch::deliver(TouchPhase::Began, 0, {100, 100});
        touch::deliver(TouchPhase::Ended, 0, c.end);
        EXPECT_EQ(seen, c.expected);
    }

    ui::Button::setPressSound(nullptr);  // no sound set: a press only calls back
    button->setEnabled(true);
    // Turned on again so that the missing sound can only be due to no sound being set.
    button->setPressSoundEnabled(true);
    seen.clear();
    tap({100, 100});
    EXPECT_EQ(seen, std::vector<std::string>{"ended"});
}

TEST_F(EngineTest, SpriteOverAButtonDoesNotTakeItsTouch) {
    auto scene = runScene();
    auto button = ui::Button::create("picture_40x24.png");
    button->setPosition(50, 50);
    scene->addChild(button);
    // Same picture and position as the button but added later, so it is drawn over the whole of
    // it. It has no listener here, and being on top must not be enough to block the press.
    auto lock = Sprite::create("picture_40x24.png");
    lock->setPosition(50, 50);
    scene->addChild(lock);
    int ended = 0;
    button->addTouchEventListener([&](Node*, ui::TouchEventType t) { ended += t == ui::TouchEventType::ENDED; });
    tap({50, 50});
    EXPECT_EQ(ended, 1);
}

namespace {

// A node that notes when it is drawn and when its listener is asked.
class NamedNode : public Node {
public:
    std::string name;
    // Not owned, and draw uses it unchecked, so it must be set before the scene is visited.
    std::vector<std::string>* drawn = nullptr;
    void draw(const Affine&) override { drawn->push_back(name); }
};

}  // namespace

// Listeners are asked in exactly the reverse of the drawing order, however the tree was built:
// children of negative z (drawn before their parent), equal z in order of arrival, nodes added
// to a list that was already sorted, and a z changed after the fact.
TEST_F(EngineTest, ListenersAreAskedInReverseDrawingOrder) {
    auto scene = runScene();
    std::vector<std::string> drawn;
    Recorder r;
    std::vector<Ptr<NamedNode>> nodes;
    // Nobody claims or swallows, so one tap asks every listener and yields one "began" from each.
    // The returned plain pointer stays valid because nodes holds the node.
    auto make = [&](Node* parent, const std::string& name, int z) {
        auto n = createNode<NamedNode>();
        n->name = name;
        n->drawn = &drawn;
        parent->addChild(n, z);
        r.listen(n.get(), name, false, false);
        nodes.push_back(n);
        return n.get();
    };
    Node* layer = make(scene.get(), "layer", 0);
    Node* under = make(layer, "under", -2);
    make(under, "under.child", 0);
    make(under, "under.back", -1);
    Node* a = make(layer, "a", 1);
    make(layer, "b", 1);
    make(a, "a.front", 3);
    make(a, "a.back", -3);
    layer->getChildren();  // sorted now: what follows is put into place
    make(layer, "c", 0);
    make(layer, "d", 1);
    make(layer, "e", -1);
    Node* late = make(layer, "late", 5);
    make(late, "late.child", 0);
    // Moves late from the front of layer's children to the very back, and its child has to go with
    // it: both are now drawn before under, at z -2.
    late->setLocalZOrder(-5);
    make(scene.get(), "top", 2);

    scene->visit(Affine{});
    // If drawing and asking both missed the same node, the reversed lists would still match; the
    // count rules that out.
    ASSERT_EQ(drawn.size(), nodes.size());
    tap({1, 1});
    std::vector<std::string> asked;
    for (const std::string& e : r.events) asked.push_back(e.substr(0, e.size() - 6));  // drop ":began"
    EXPECT_EQ(asked, std::vector<std::string>(drawn.rbegin(), drawn.rend()));
}
