// The kept underlay: a light turning over a still background is redrawn
// from the frame kept under it, and every frame looks exactly as a frame
// drawn in full would.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/frame_profile.h"
#include "engine/core/layer_color.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine_fixture.h"
#include "solid_texture.h"

using namespace engine;

namespace {

// A picture with some structure (so a wrong pixel shows): stripes with soft alpha.
Texture2D* stripes(const std::string& key, int w, int h, std::uint8_t alpha) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(x * 7);
            p[1] = std::uint8_t(y * 5);
            p[2] = std::uint8_t((x / 8 + y / 8) % 2 ? 220 : 30);
            p[3] = alpha;
        }
    Image* image = Image::create();
    image->initWithRawData(px.data(), w, h);
    return TextureCache::getInstance()->addImage(image, key);
}

class UnderlayTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        attachRenderer(240, 320);
        scene = runScene();
        // Background (drawn from a scaled copy), a still picture, a veil,
        // then the turning light and a small pulse above it.
        Sprite* back = Sprite::createWithTexture(stripes("under-back", 300, 400, 255));
        back->setScale(0.8f);
        back->setPosition(120, 160);
        scene->addChild(back);
        Sprite* still = Sprite::createWithTexture(stripes("under-still", 90, 60, 200));
        still->setPosition(100, 150);
        scene->addChild(still);
        // A small change under the depth, far from the light.
        corner = Sprite::createWithTexture(solidTexture("under-corner", Color4B(0, 200, 90, 255), 10, 10));
        corner->setPosition(20, 20);
        corner->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, Vec2(6, 0)), MoveBy::create(0.3f, Vec2(-6, 0)))));
        scene->addChild(corner);
        scene->addChild(LayerColor::create(Color4B(255, 107, 138, 120)));
        light = Sprite::createWithTexture(stripes("under-light", 80, 80, 160));
        light->setPosition(120, 170);
        light->runAction(RepeatForever::create(RotateBy::create(3, 360)));
        scene->addChild(light);
        Sprite* pulse =
            Sprite::createWithTexture(solidTexture("under-pulse", Color4B(250, 250, 0, 200), 16, 16));
        pulse->setPosition(130, 180);
        pulse->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1.0f))));
        scene->addChild(pulse);
    }
    std::vector<std::uint8_t> pixels() {
        std::vector<std::uint8_t> rgba;
        director()->getRenderer()->backend().readPixels(rgba);
        return rgba;
    }
    Scene* scene = nullptr;
    Sprite* light = nullptr;
    Sprite* corner = nullptr;
};

TEST_F(UnderlayTest, EveryFrameLooksAsOneDrawnInFull) {
    Renderer* r = director()->getRenderer();
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        frames(1);

        const std::vector<std::uint8_t> shown = pixels();
        r->redrawLastFrame();  // the same calls drawn over the whole output
        ASSERT_EQ(shown, pixels());
    }
}

TEST_F(UnderlayTest, ATurningLightRedrawsOnlyWhatLiesOverIt) {
    FrameProfile profile;
    profile.recordDraws = true;
    director()->setFrameProfile(&profile);
    frames(40);  // the light has led long enough: the underlay is cut below it
    ASSERT_TRUE(profile.presented);
    EXPECT_GT(profile.underlaidPixels, 0.5f * profile.drawnPixels);
    Texture2D* back = TextureCache::getInstance()->getTextureForKey("under-back");
    Texture2D* still = TextureCache::getInstance()->getTextureForKey("under-still");
    int stillDraws = 0, lightDraws = 0;
    float backPixels = 0, lightPixels = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        for (const FrameProfile::Draw& d : profile.draws) {
            stillDraws += d.texture == still;
            if (d.texture == back) backPixels += d.pixels;
            if (d.texture == light->getTexture()) {
                ++lightDraws;
                lightPixels += d.pixels;
            }
        }
    }
    // The corner moving under the depth redraws the background in its own
    // small box; over the light it comes from the underlay.
    EXPECT_EQ(lightDraws, 30);
    EXPECT_EQ(stillDraws, 0);
    EXPECT_LT(backPixels, 0.25f * lightPixels);
    director()->setFrameProfile(nullptr);
}

}  // namespace

namespace {

// The kept frame is as large as the output: it is given back once nothing
// has been drawn from it for a while, and when the scene changes; kept
// again, it still gives frames as drawn in full.
TEST_F(UnderlayTest, TheKeptFrameIsGivenBackWhenNotDrawnFrom) {
    RenderBackend& backend = director()->getRenderer()->backend();
    frames(40);
    ASSERT_GT(backend.underlayBytes(), 0u) << "the turning light is drawn over a kept frame";
    for (Node* child : scene->getChildren()) child->stopAllActions();  // a still scene
    frames(Renderer::kUnderlayIdleFrames + 2);
    EXPECT_EQ(backend.underlayBytes(), 0u) << "still: nothing drawn from it";

    light->runAction(RepeatForever::create(RotateBy::create(3, 360)));
    frames(40);
    EXPECT_GT(backend.underlayBytes(), 0u) << "kept again once the light turns";
    const std::vector<std::uint8_t> shown = pixels();
    director()->getRenderer()->redrawLastFrame();
    EXPECT_EQ(shown, pixels());

    runScene();
    frames(1);
    EXPECT_EQ(backend.underlayBytes(), 0u) << "a new scene: the old frame is not kept";
}

}  // namespace
