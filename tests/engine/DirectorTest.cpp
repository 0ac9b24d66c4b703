// The tick order and scene replacement, also from inside call-backs.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Action.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {

// Writes "update" into a list the test owns. `log` has to be set before the first update, because
// it is used without a null check, and the list must outlive the node's updates.
class Probe : public Node {
public:
    std::vector<std::string>* log = nullptr;
    void update(float) override { log->push_back("update"); }
};

}  // namespace

TEST_F(EngineTest, TickRunsTouchesThenActionsThenUpdatesThenTheSceneSwap) {
    std::vector<std::string> order;
    auto scene = runScene();
    auto probe = std::make_shared<Probe>();
    probe->log = &order;
    scene->addChild(probe);
    probe->scheduleUpdate();
    probe->runAction(CallFunc::create([&] { order.push_back("action"); }));
    auto l = TouchListener::create();
    l->onTouchBegan = [&](const Touch&) {
        order.push_back("touch");
        // Asked for in the first stage of the tick, yet the old scene's action and update still
        // have to run, which shows that the swap waits.
        director::replaceScene(Scene::create());
        return true;
    };
    touch::addListener(l, probe.get());
    input::enqueue(input::touchEvent(TouchPhase::Began, 0, {1, 1}));
    EXPECT_TRUE(order.empty());  // queued touches wait for the tick
    director::tick();
    EXPECT_EQ(order, (std::vector<std::string>{"touch", "action", "update"}));
    EXPECT_NE(director::getRunningScene(), scene.get());  // swapped at the end of that tick
    EXPECT_FALSE(probe->isRunning());
}

TEST_F(EngineTest, SceneReplacedFromAnActionCallBackSwapsAtTheEndOfTheTick) {
    auto first = runScene();
    auto second = Scene::create();
    auto n = Node::create();
    first->addChild(n);
    bool stillFirstDuringTick = false;
    // The call-back compares against this copy because `first` is reset before the tick. Capturing
    // a strong pointer instead would keep the old scene alive and defeat the expiry check.
    Scene* firstRaw = first.get();
    n->runAction(Sequence::create({CallFunc::create([&] { director::replaceScene(second); }),
                                   CallFunc::create([&] {
                                       // Runs right after the replacement in the same sequence.
                                       // With a single tick() call, the flag can only become true
                                       // if both steps run in that tick.
                                       stillFirstDuringTick = director::getRunningScene() == firstRaw;
                                   })}));
    WeakPtr<Scene> watchFirst = first;
    // Gives up the test's own hold, so the scene's end depends on the engine letting go.
    first.reset();
    director::tick();
    EXPECT_TRUE(stillFirstDuringTick);
    EXPECT_EQ(director::getRunningScene(), second.get());
    EXPECT_TRUE(second->isRunning());
    EXPECT_TRUE(watchFirst.expired());  // the old scene is gone once nothing holds it
}

TEST_F(EngineTest, LastReplacementInATickWins) {
    runScene();
    auto a = Scene::create(), b = Scene::create();
    director::replaceScene(a);
    director::replaceScene(b);
    director::tick();
    EXPECT_EQ(director::getRunningScene(), b.get());
    // The scene that was overtaken must never have been started, not merely be out of sight.
    EXPECT_FALSE(a->isRunning());
}
