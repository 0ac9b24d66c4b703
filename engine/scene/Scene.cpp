#include "engine/scene/Scene.h"

#include "engine/platform/Graphics.h"

namespace engine {

static Size designSize() {
    return {static_cast<float>(gfx::designWidth()), static_cast<float>(gfx::designHeight())};
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(designSize());
}

Ptr<Layer> Layer::create() { return createNode<Layer>(); }

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(designSize());
}

Ptr<Scene> Scene::create() { return createNode<Scene>(); }

Node* Scene::getLayer() const {
    const auto& c = getChildren();
    return c.empty() ? nullptr : c.front().get();
}

}  // namespace engine
