// Action timing in whole ticks, composite actions and call-backs that change the tree.
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Action.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The tick (1-based) on which an action first reports done.
int tickOfCompletion(const ActionPtr& action, engine::Node& node, int limit = 200) {
    // The action starts before the first tick, so tick 1 is its first step. The caller's pointer
    // keeps it readable after the node lets it go. When the limit passes without an end the result
    // is -1, which matches no expected tick.
    node.runAction(action);
    for (int t = 1; t <= limit; ++t) {
        director::tick();
        if (action->isDone()) return t;
    }
    return -1;
}

}  // namespace

TEST_F(EngineTest, AnActionEndsOnTheTickItsDurationEnds) {
    // A duration is counted in ticks of 1/60 s: 0.25 s is 15, and 0.01 s is only 0.6 of a tick but
    // still takes a whole one, as does 0. The float 0.1f lies a hair above 0.1, so its product
    // with 60 is a hair above 6; plain rounding up could give 7, where 6 is wanted.
    struct Case {
        float seconds;
        int tick;
    } cases[] = {{0.1f, 6}, {0.25f, 15}, {0.01f, 1}, {0.2f, 12}, {1.0f / 60, 1}, {0.3f, 18}, {0.0f, 1}};
    auto scene = runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A new node for each case starts again at scale 1, so no end value carries over from the
        // case before.
        auto n = Node::create();
        scene->addChild(n);
        EXPECT_EQ(tickOfCompletion(ScaleTo::create(c.seconds, 2.0f), *n), c.tick);
        EXPECT_EQ(n->getScale(), 2.0f);  // exactly at its end value
    }
}

TEST_F(EngineTest, ScaleProgressesLinearlyPerTick) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    // From 1.0 to 1.6 in 6 ticks is 0.1 a tick: 1.1 after the first, 1.3 after the third.
    n->runAction(ScaleTo::create(0.1f, 1.6f));
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        director::tick();
        seen.push_back(n->getScale());
    }
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(seen[i], 1.0f + 0.1f * (i + 1), 1e-5) << "tick " << i + 1;
}

TEST_F(EngineTest, SequenceCallBackRunsOnTheTickItsTotalTimeEnds) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    // The call-back captures the loop counter by reference, so it records the tick under way when
    // it runs.
    int calledOn = -1, tick = 0;
    n->runAction(Sequence::create({ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f),
                                   CallFunc::create([&] { calledOn = tick; })}));
    // Each scale takes 12 ticks, and the call-back has no length of its own, so it runs on tick 24
    // together with the end of the second scale. The bound of 30 ends the loop if it never runs.
    for (tick = 1; tick <= 30 && calledOn < 0; ++tick) director::tick();
    EXPECT_EQ(calledOn, 24);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(EngineTest, SequenceStepsTimedActionsOneAfterAnother) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    std::vector<int> calls;
    int tick = 0;
    // Both timed steps last 3 ticks. The first call-back takes no time, so the delay covers ticks
    // 1 to 3 and the move ticks 4 to 6, with a call-back on the last tick of each.
    n->runAction(Sequence::create({CallFunc::create([&] { calls.push_back(tick); }), DelayTime::create(0.05f),
                                   CallFunc::create([&] { calls.push_back(tick); }),
                                   MoveTo::create(0.05f, {30, 0}),
                                   CallFunc::create([&] { calls.push_back(tick); })}));
    for (tick = 1; tick <= 10; ++tick) director::tick();
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(n->getPositionX(), 30);
}

TEST_F(EngineTest, SpawnLastsAsLongAsItsLongestAction) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    // The move is over after 6 ticks and the fade after 15, so the position also has to hold for
    // the 9 ticks in between.
    auto spawn = Spawn::create({MoveTo::create(0.1f, {10, 0}), FadeOut::create(0.25f)});
    EXPECT_EQ(tickOfCompletion(spawn, *n), 15);
    EXPECT_EQ(n->getPositionX(), 10);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(EngineTest, RepeatForeverRestartsItsActionWithoutDrift) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    int calls = 0;
    // One round is 6 ticks, so 60 ticks hold exactly 10. Losing a single tick at each restart
    // would make rounds of 7 and only 8 calls.
    n->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    ticks(60);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(EngineTest, AnimateShowsEachFrameForItsDelay) {
    auto scene = runScene();
    std::vector<Ptr<SpriteFrame>> frames;
    // Each frame has its own left edge (0, 10, 20), so minX tells which one is showing.
    for (int i = 0; i < 3; ++i)
        frames.push_back(SpriteFrame::create("picture_40x24.png", {static_cast<float>(i * 10), 0, 10, 24}));
    auto s = Sprite::createWithSpriteFrame(frames[0]);
    scene->addChild(s);
    s->runAction(Animate::create(Animation::create(frames, 0.1f)));
    std::vector<float> xs;
    for (int t = 1; t <= 18; ++t) {
        director::tick();
        xs.push_back(s->getSpriteFrame()->rect().minX());
    }
    // Tick t is stored at t - 1. With 6 ticks a frame, the picture changes on the tick a delay
    // ends, not on the one after.
    EXPECT_EQ(xs[4], 0);    // tick 5: first frame
    EXPECT_EQ(xs[5], 10);   // tick 6: second frame
    EXPECT_EQ(xs[11], 20);  // tick 12: third frame
    EXPECT_EQ(xs[17], 20);  // ends on the last frame
}

TEST_F(EngineTest, PausedNodeHoldsItsActionsUntilResumed) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    // The move covers 10 units a tick. The pause of 10 ticks is longer than the whole action, so
    // time counted during it would show at once; the last 4 ticks then cover 20 to 60.
    n->runAction(MoveTo::create(0.1f, {60, 0}));
    ticks(2);
    n->pause();
    ticks(10);
    EXPECT_EQ(n->getPositionX(), 20);
    n->resume();
    ticks(4);
    EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(EngineTest, NodeRemovesItselfInsideItsOwnCallBack) {
    auto scene = runScene();
    WeakPtr<Node> watch;
    bool ranAfter = false;
    {
        auto n = Sprite::create("picture_40x24.png");
        watch = n;
        scene->addChild(n);
        // The call-back holds a raw pointer, because an owning one inside the node's own action
        // would keep the node alive and the weak pointer would not expire.
        Node* raw = n.get();
        n->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([raw, &ranAfter] {
                                           raw->removeFromParent();  // the last owner lets go here
                                           ranAfter = raw->getTag() == kInvalidTag;  // still alive to read
                                       }),
                                       CallFunc::create([&] { FAIL() << "ran after the node left"; })}));
    }
    ticks(3);
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(watch.expired());  // freed once the step was over
    // More ticks give a call-back that was wrongly kept the chance to run and fail the test.
    ticks(3);
}

TEST_F(EngineTest, ActionStartedInsideACallBackTakesItsFirstStepNextTick) {
    auto scene = runScene();
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // The new move would cover 10 units in a step, so a position still at 0 after this tick shows
    // that it was not stepped in the tick that started it.
    a->runAction(CallFunc::create([&] { b->runAction(MoveTo::create(0.05f, {30, 0})); }));
    director::tick();
    EXPECT_EQ(b->getPositionX(), 0);
    director::tick();
    EXPECT_EQ(b->getPositionX(), 10);
}

TEST_F(EngineTest, StoppingAllActionsInsideACallBackIsSafe) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    int later = 0;
    // Both call-backs are due on the same tick, so the first empties the list of actions while
    // that list is being stepped.
    n->runAction(CallFunc::create([&] { n->stopAllActions(); }));
    n->runAction(CallFunc::create([&] { ++later; }));
    director::tick();
    EXPECT_EQ(later, 0);  // stopped before its turn
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}
