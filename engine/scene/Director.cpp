#include "engine/scene/Director.h"

#include <algorithm>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Clock.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SaveNotice.h"
#include "engine/store/SettingsStore.h"

namespace engine::director {
namespace {

Ptr<Scene> gRunning;
Ptr<Scene> gNext;
int64_t gSceneSerial = 0;      // counts the scenes run
int64_t gDrawnSceneSerial = -1;  // the last scene drawn
int64_t gFrames = 0;
bool gStats = false;
bool gAnimating = true;

struct Leaving {
    Ptr<Node> node;
    Affine parentToWorld;
    int64_t lastFrame;  // drawn while frameCount() is at most this
};
std::vector<Leaving> gLeaving;

void swapScenes() {
    if (!gNext) return;
    Ptr<Scene> old = std::move(gRunning);
    gRunning = std::move(gNext);
    gNext = nullptr;
    if (old) {
        old->onExit();
        old->cleanupTree();
    }
    ++gSceneSerial;
    gRunning->onEnter();
    textures::sceneChanged();
    // `old` is released here, after the new scene is running.
}

}  // namespace

void runWithScene(const Ptr<Scene>& scene) {
    if (!scene) return;
    if (gRunning) {
        replaceScene(scene);
        return;
    }
    gRunning = scene;
    ++gSceneSerial;
    gRunning->onEnter();
}

void replaceScene(const Ptr<Scene>& scene) {
    if (scene) gNext = scene;
}

Scene* getRunningScene() { return gRunning.get(); }

void tick() {
    input::deliverQueued();  // touches, keys, pointer and controller as they came, then the stick's step
    actions::tick();
    scheduler::tick();
    swapScenes();
    settings().commit();
    saveNotice::update();
    ++gFrames;
    clock::advanceFrame();
    std::erase_if(gLeaving, [](const Leaving& l) { return gFrames > l.lastFrame; });
}

void prepareDrawing() {
    if (gRunning) textures::uploadDecodedElsewhere([] { gRunning->visit(Affine{}); });
}

void drawScene() {
    if (!gRunning) return;
    if (gDrawnSceneSerial != gSceneSerial) {  // a scene's first frame: decode its pictures side by side first
        gDrawnSceneSerial = gSceneSerial;
        textures::decodeAhead([] { gRunning->visit(Affine{}); });
    }
    gRunning->visit(Affine{});
    for (size_t i = 0; i < gLeaving.size(); ++i) {
        const Ptr<Node> node = gLeaving[i].node;  // (a visit changes nothing, but keep it alive)
        node->visit(gLeaving[i].parentToWorld);
    }
    textures::frameDrawn();
    saveNotice::draw();  // over the scene, never part of it
}

int64_t frameCount() { return gFrames; }

void keepLeaving(const Ptr<Node>& node, const Affine& parentToWorld, int ticks) {
    if (!node || ticks <= 0) return;
    gLeaving.push_back({node, parentToWorld, gFrames + ticks});
}

int leavingCount() { return static_cast<int>(gLeaving.size()); }

void setDisplayStats(bool on) {
    gStats = on;
    platform::setShowStats(on);
}
bool isDisplayStats() { return gStats; }

void stopAnimation() {
    gAnimating = false;
    platform::setAnimating(false);
}

void startAnimation() {
    gAnimating = true;
    platform::setAnimating(true);
}

bool isAnimating() { return gAnimating; }

void end() {
    gNext = nullptr;
    if (gRunning) {
        gRunning->onExit();
        gRunning->cleanupTree();
    }
    gRunning = nullptr;
    gLeaving.clear();  // (after the exit above, which may have left some)
    gFrames = 0;  // a director started again counts its ticks from 0, as at the program's start
    saveNotice::reset();
}

}  // namespace engine::director
