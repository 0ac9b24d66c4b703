// Transforms, bounding boxes and the drawing order of the node tree.
#include <cmath>

#include "EngineFixture.h"
#include "engine/actions/Action.h"
#include "engine/input/Touch.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

struct BoxCase {
    const char* name;
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    Rect expected;  // bounding box in the parent of a 40 x 24 content
};

void expectRectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.minX(), b.minX(), 1e-3);
    EXPECT_NEAR(a.minY(), b.minY(), 1e-3);
    EXPECT_NEAR(a.size.width, b.size.width, 1e-3);
    EXPECT_NEAR(a.size.height, b.size.height, 1e-3);
}

}  // namespace

TEST_F(EngineTest, BoundingBoxFollowsPositionAnchorScaleAndRotation) {
    const BoxCase cases[] = {
        {"centred", {100, 50}, {0.5f, 0.5f}, 1, 1, 0, {80, 38, 40, 24}},
        {"corner anchor", {100, 50}, {0, 0}, 1, 1, 0, {100, 50, 40, 24}},
        {"top-right anchor", {100, 50}, {1, 1}, 1, 1, 0, {60, 26, 40, 24}},
        {"scaled", {100, 50}, {0.5f, 0.5f}, 2, 0.5f, 0, {60, 44, 80, 12}},
        {"mirrored", {100, 50}, {0, 0}, -1, 1, 0, {60, 50, 40, 24}},
        {"quarter turn", {100, 50}, {0.5f, 0.5f}, 1, 1, 90, {88, 30, 24, 40}},
        {"clockwise from the corner", {0, 0}, {0, 0}, 1, 1, 90, {0, -40, 24, 40}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Node::create();
        n->setContentSize({40, 24});
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        expectRectNear(n->getBoundingBox(), c.expected);
    }
}

TEST_F(EngineTest, WorldTransformChainsParents) {
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto child = Sprite::create("picture_40x24.png");
    child->setPosition(10, 5);
    parent->addChild(child);
    // The child's centre (its anchor) lies at parent + 2 x (10, 5).
    Vec2 centre = child->convertToWorldSpace(child->getAnchorPointInPoints());
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 110, 1e-4);
    Vec2 back = child->convertToNodeSpace({120, 110});
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 12, 1e-4);
    EXPECT_EQ(child->getContentSize(), Size(40, 24));  // read from the file header
}

TEST_F(EngineTest, ChildrenDrawInZOrderThenArrival) {
    auto root = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    root->addChild(d, -1);
    const auto& kids = root->getChildren();
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0], d);
    EXPECT_EQ(kids[1], b);
    EXPECT_EQ(kids[2], a);
    EXPECT_EQ(kids[3], c);
    a->setLocalZOrder(2);
    EXPECT_EQ(root->getChildren().back(), a);
}

// A node may be drawn above siblings of a higher z-order (a reward flying over the display) and
// still report the z-order it was added at. Its place follows the drawing order, whether it is
// set before the node is added, after, or when the z-order changes later.
TEST_F(EngineTest, ADrawOrderPlacesANodeWithoutChangingItsZOrder) {
    auto root = Node::create();
    auto low = Node::create(), display = Node::create(), later = Node::create(), raised = Node::create();
    auto dialog = Node::create(), behind = Node::create();
    root->addChild(low, 4);
    root->addChild(display, 5);
    raised->setDrawOrder(5);
    root->addChild(raised, 4);      // drawn after the display that arrived before it...
    root->addChild(later, 5);       // ...and under a sibling of that order arriving after it
    root->addChild(dialog, 6);
    root->addChild(behind, 0);
    behind->setDrawOrder(-1);       // set once added: drawn before the parent's own picture
    const std::vector<NodePtr> expected = {behind, low, display, raised, later, dialog};
    EXPECT_EQ(root->getChildren(), expected);
    EXPECT_EQ(raised->getLocalZOrder(), 4);
    EXPECT_EQ(raised->getDrawOrder(), 5);
    EXPECT_EQ(low->getDrawOrder(), 4);  // without one, the z-order is the drawing order
    EXPECT_LT(behind->drawOrderKey(), root->drawOrderKey());
    raised->setLocalZOrder(9);      // the drawing order set stays in force
    EXPECT_EQ(root->getChildren(), expected);
}

// Once the list is sorted, a newcomer goes straight to its place: after every sibling of its z.
TEST_F(EngineTest, ChildrenAddedToASortedListTakeTheirPlace) {
    auto root = Node::create();
    std::vector<NodePtr> made;
    auto add = [&](int z) {
        made.push_back(Node::create());
        root->addChild(made.back(), z);
    };
    for (int z : {2, 0, 2, -1}) add(z);
    root->getChildren();
    for (int z : {0, 3, -2, 2, -1}) add(z);
    // by z, then in order of arrival: indices into `made`
    const std::vector<size_t> expected = {6, 3, 8, 1, 4, 0, 2, 7, 5};
    const auto& kids = root->getChildren();
    ASSERT_EQ(kids.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(kids[i], made[expected[i]]) << "place " << i;
}

TEST_F(EngineTest, RemovingANodeStopsItsActionsAndUpdate) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(MoveTo::create(1.0f, {100, 0}));
    n->scheduleUpdate();
    ticks(3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(n->isUpdateScheduled());
    EXPECT_FALSE(n->isRunning());
    float x = n->getPositionX();
    ticks(3);
    EXPECT_EQ(n->getPositionX(), x);
}

TEST_F(EngineTest, ActionsWaitUntilTheNodeEntersTheRunningScene) {
    auto scene = runScene();
    auto n = Node::create();
    n->runAction(MoveTo::create(0.1f, {60, 0}));
    ticks(2);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    ticks(6);
    EXPECT_EQ(n->getPositionX(), 60);
}

namespace {
// A node that remembers where its drawing went: the corners of its content in design units.
class DrawnBox : public Node {
public:
    void draw(const Affine& world) override {
        drawn = world.applyToRect({0, 0, getContentSize().width, getContentSize().height});
        ++draws;
    }
    Rect drawn;
    int draws = 0;
};
}  // namespace

// A drawing-only scale moves the picture and the children's pictures, never the node: its scale,
// box and hit tests (what the driver reports and taps reach) stay as they were.
TEST_F(EngineTest, ADrawScaleChangesOnlyThePicture) {
    auto scene = runScene();
    auto parent = createNode<DrawnBox>();
    parent->setContentSize({100, 40});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(200, 100);  // centred: the box is 150..250 x 80..120
    auto child = createNode<DrawnBox>();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0, 0});
    child->setPosition(90, 30);  // the parent's top-right corner
    parent->addChild(child);
    scene->addChild(parent);

    float scale = 0.5f;
    parent->setDrawScale([&scale] { return scale; }, {50, 20});  // about the parent's centre
    director::drawScene();
    expectRectNear(parent->drawn, {175, 90, 50, 20});
    expectRectNear(child->drawn, {220, 105, 5, 5});  // the child follows, halved towards the centre
    expectRectNear(parent->getBoundingBox(), {150, 80, 100, 40});
    EXPECT_EQ(parent->getScale(), 1);
    EXPECT_EQ(parent->convertToNodeSpace({150, 80}), Vec2(0, 0));

    scale = 0;  // nothing drawn at all, children included
    parent->draws = child->draws = 0;
    director::drawScene();
    EXPECT_EQ(parent->draws + child->draws, 0);

    parent->setDrawScale(nullptr, {});
    director::drawScene();
    expectRectNear(parent->drawn, {150, 80, 100, 40});
}

namespace {
// A blank sprite of a colour, centred at (x, y).
Ptr<Sprite> solid(Color3B colour, float w, float h, float x, float y) {
    auto s = Sprite::create();
    s->setTextureRect({0, 0, w, h});
    s->setColor(colour);
    s->setPosition(x, y);
    return s;
}
// The screen's pixel at (x, y) once the director has drawn a picture.
Color4B shownAt(int x, int y) {
    gfx::beginFrame();
    director::drawScene();
    gfx::endFrame();
    return gfx::pixelAt(x, y);
}
}  // namespace

// A drawing-only fade: the picture of the node and its children is drawn fainter, while the
// opacity each reports (what the driver prints) is its own.
TEST_F(EngineTest, ADrawFadeChangesOnlyThePicture) {
    ASSERT_TRUE(platform::openHeadless());
    auto scene = runScene();
    scene->addChild(solid({0, 0, 255}, 1136, 640, 568, 320));
    auto group = Node::create();
    auto red = solid({255, 0, 0}, 100, 100, 200, 200);
    group->addChild(red);
    scene->addChild(group);

    EXPECT_EQ(shownAt(200, 200).r, 255);
    float fade = 0.5f;
    group->setDrawFade([&fade] { return fade; });
    Color4B half = shownAt(200, 200);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.b, 127, 2);
    EXPECT_EQ(red->getOpacity(), 255);
    fade = 0;
    EXPECT_EQ(shownAt(200, 200).b, 255);
    EXPECT_EQ(shownAt(200, 200).r, 0);
    group->setDrawFade(nullptr);
    EXPECT_EQ(shownAt(200, 200).r, 255);
    // The fade is the group's alone: a sibling drawn after it is at full strength.
    group->setDrawFade([] { return 0.5f; });
    scene->addChild(solid({0, 255, 0}, 50, 50, 400, 200));
    EXPECT_EQ(shownAt(400, 200).g, 255);
    platform::close();
}

// A node that has left the tree and is kept leaving is a picture only: drawn over the scene where
// its parent put it, until its ticks have run, while no touch reaches it and the tree has it not.
TEST_F(EngineTest, ALeavingNodeIsAPictureOverTheSceneUntilItsTicksHaveRun) {
    ASSERT_TRUE(platform::openHeadless());
    auto scene = runScene();
    scene->addChild(solid({0, 0, 255}, 1136, 640, 568, 320));
    auto holder = Node::create();
    holder->setPosition(100, 0);
    scene->addChild(holder);
    auto leaving = solid({255, 0, 0}, 100, 100, 468, 320);  // (568, 320) on the screen
    holder->addChild(leaving);
    int touched = 0;
    auto listener = TouchListener::create();
    listener->onTouchBegan = [&touched](const Touch&) { return ++touched > 0; };
    touch::addListener(listener, leaving.get());
    ticks(1);

    const Affine parentToWorld = holder->getNodeToWorldTransform();
    leaving->removeFromParent();  // its touch listener stays: out of the tree, nothing asks it
    director::keepLeaving(leaving, parentToWorld, 3);
    scene->addChild(solid({0, 255, 0}, 40, 40, 700, 320));  // added to the scene after it left
    EXPECT_TRUE(holder->getChildren().empty());
    EXPECT_EQ(director::leavingCount(), 1);
    for (int t = 0; t <= 3; ++t) {
        EXPECT_EQ(shownAt(568, 320).r, 255) << "after " << t << " ticks";
        EXPECT_EQ(shownAt(700, 320).g, 255) << "the scene still shows";
        touch::deliver(TouchPhase::Began, 1, {568, 320});
        touch::deliver(TouchPhase::Ended, 1, {568, 320});
        ticks(1);
    }
    EXPECT_EQ(touched, 0);
    EXPECT_EQ(director::leavingCount(), 0);
    EXPECT_EQ(shownAt(568, 320).b, 255);
    EXPECT_EQ(shownAt(568, 320).r, 0);
    EXPECT_EQ(leaving.use_count(), 1) << "released by the director";

    // Kept when the scene ends (a program that quits) it goes with the scenes.
    director::keepLeaving(leaving, parentToWorld, 3);
    director::end();
    EXPECT_EQ(director::leavingCount(), 0);
    platform::close();
}
