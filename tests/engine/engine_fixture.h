#pragma once
// A fresh director per test, with an optional offscreen renderer whose design
// space equals its pixels (so a design point (x, y) is pixel (x, H − y)).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/solid_texture.h"

namespace enginetest {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    engine::Director* director() { return engine::Director::getInstance(); }

    // Headless output of w × h pixels, design space w × h.
    void attachRenderer(int w = 480, int h = 640) {
        director()->setRenderer(engine::Renderer::createOffscreen(w, h));
        director()->setDesignResolutionSize(float(w), float(h), engine::ResolutionPolicy::FIXED_HEIGHT);
    }

    // A running scene to hang nodes on.
    engine::Scene* runScene() {
        engine::Scene* s = engine::Scene::create();
        director()->runWithScene(s);
        return s;
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) director()->step(dt);
    }

    engine::Color4B pixelAt(float designX, float designY) {
        engine::Renderer* r = director()->getRenderer();
        const engine::Vec2 p = r->toPixels({designX, designY});
        return r->readPixel(int(p.x), int(p.y));
    }
};

}  // namespace enginetest
