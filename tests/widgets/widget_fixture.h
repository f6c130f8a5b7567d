#pragma once
// A running scene on the headless renderer, fingers put down and lifted
// through the engine's touch dispatcher, frames stepped with a fixed dt and
// the sounds played recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/recording_playback.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/solid_texture.h"
#include "model/game_config.h"
#include "support/process_reset.h"

class WidgetFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    // The default 500 × 900 pixels show the 1000 × 1800 design space at half scale.
    explicit WidgetFixture(int frameWidth = 500, int frameHeight = 900)
        : frameWidth(frameWidth), frameHeight(frameHeight) {}

    void SetUp() override {
        testsupport::resetProcess();
        engine::Director* d = director();
        d->setRenderer(engine::Renderer::createOffscreen(frameWidth, frameHeight));
        d->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
        scene = engine::Scene::create();
        d->runWithScene(scene);
        AudioManager::getInstance()->setPlayback(&sounds);
    }

    void TearDown() override { testsupport::resetProcess(); }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::EventDispatcher* touches() { return director()->getEventDispatcher(); }

    void step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) director()->step(dt);
    }
    // Steps whole frames until at least seconds have passed.
    void run(float seconds, float dt = kDt) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) director()->step(dt);
    }

    // A finger goes down with the lowest free id, as on a touch screen.
    int down(const engine::Vec2& at) {
        const int id = touches()->nextFreeTouchId();
        touches()->touchBegan(id, at);
        return id;
    }
    void move(int id, const engine::Vec2& to) { touches()->touchMoved(id, to); }
    void up(int id, const engine::Vec2& at) { touches()->touchEnded(id, at); }

    static engine::Sprite* solidSprite(const std::string& key, engine::Color4B c, int w, int h) {
        return engine::Sprite::createWithTexture(solidTexture(key, c, w, h));
    }

    // The colour drawn at a design-space point in the last frame.
    static engine::Color4B pixelAt(const engine::Vec2& world) {
        engine::Renderer* r = director()->getRenderer();
        const engine::Vec2 px = r->toPixels(world);
        return r->readPixel(int(px.x), int(px.y));
    }

    int clicks() const {
        int n = 0;
        for (const std::string& path : sounds.effects) n += path == SoundName::CLICK.getPath();
        return n;
    }

    const int frameWidth, frameHeight;
    engine::Scene* scene = nullptr;
    RecordingPlayback sounds;
};
