// Scenes and layers: full-screen nodes whose position names their bottom-left corner.
// Each scene of the game holds exactly one layer.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    Layer();
    static Ptr<Layer> create();                                 // An empty full-screen layer
    const char* typeName() const override { return "Layer"; }
};

class Scene : public Node {
public:
    Scene();
    static Ptr<Scene> create();                                 // An empty scene
    const char* typeName() const override { return "Scene"; }
    Node* getLayer() const;                                     // The layer it holds, or nullptr
};

// A new scene holding one new layer of type T (created with T::create()); the scene is empty
// when the layer cannot be built.
template <class T>
Ptr<Scene> createSceneWith() {
    auto scene = Scene::create();
    if (auto layer = T::create()) scene->addChild(layer);
    return scene;
}

}  // namespace engine
