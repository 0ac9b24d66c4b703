// A clean engine for each test: no running scene, empty caches, fixtures as the asset root.
#pragma once

#include <gtest/gtest.h>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::files::setRoot(TORQAL_TEST_FIXTURES);
        engine::log::setCapture(true);
        engine::log::takeCaptured();
    }
    void TearDown() override {
        engine::director::end();
        engine::frames::clear();
        engine::textures::clear();
        engine::log::setCapture(false);
    }
    // Runs a scene and returns it.
    engine::Ptr<engine::Scene> runScene() {
        auto scene = engine::Scene::create();
        engine::director::runWithScene(scene);
        return scene;
    }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) engine::director::tick();
    }
};
