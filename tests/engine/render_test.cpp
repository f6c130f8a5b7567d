// Headless drawing checked by pixels, textures, images and screenshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "engine/core/layer_color.h"
#include "engine/core/scene.h"
#include "engine/render/clipping_rectangle_node.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/temp_dir.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Draws small scenes into a 480 x 640 output and compares single pixels with colours worked out by
// hand. A test adds nodes to the scene made in SetUp, calls frames() to have them drawn, and
// samples with pixelAt(), which counts from the bottom left with y upwards. Changes to a node show
// in the samples only after another frames() call. Textures go through the shared TextureCache
// under the key each test gives, and tests that need files write them to a directory created on
// first use.
class RenderTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        attachRenderer(480, 640);
        scene = runScene();
    }
    // The sprite is centred on the given point, so it covers half its size to each side. The
    // returned pointer is for further changes; the scene holds the node.
    Sprite* solid(const std::string& key, Color4B c, int w, int h, Vec2 at) {
        Sprite* s = Sprite::createWithTexture(solidTexture(key, c, w, h));
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
    // This test's own directory: ctest -j runs the tests of this file at once.
    const std::filesystem::path& tempDir() {
        if (!temp_) temp_ = std::make_unique<enginetest::TempDir>("glimmora_render_test");
        return temp_->path();
    }
    std::unique_ptr<enginetest::TempDir> temp_;
    Scene* scene = nullptr;
};

// The tolerance leaves room for rounding in blending and sampling. Alpha is not compared.
void expectColour(Color4B got, Color4B want, int tol = 3) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

TEST_F(RenderTest, ASpriteIsDrawnWhereItIs) {
    solid("red", Color4B::RED, 20, 20, Vec2(100, 100));
    frames(1);
    expectColour(pixelAt(100, 100), Color4B::RED);
    // The square covers 90 to 110 both ways. This point is just inside its top left corner; the
    // next two lie three units beyond the right and the bottom edge.
    expectColour(pixelAt(91, 109), Color4B::RED);
    expectColour(pixelAt(113, 100), Color4B::BLACK);
    expectColour(pixelAt(100, 87), Color4B::BLACK);
}

TEST_F(RenderTest, RotationScaleAndFlipAreApplied) {
    Sprite* bar = solid("bar", Color4B::GREEN, 40, 10, Vec2(100, 300));
    // Turned, the 40 x 10 bar covers 95 to 105 across and 280 to 320 up, so (100, 315) is on it
    // and (115, 300) is not.
    bar->setRotation(90);
    Sprite* wide = solid("dot", Color4B::BLUE, 10, 10, Vec2(300, 300));
    // Stretched across only: 280 to 320 wide but still 295 to 305 high, hence blue at x 318 and
    // black at y 308.
    wide->setScale(4, 1);
    // Left half red, right half blue, then flipped.
    std::vector<std::uint8_t> px(16 * 8 * 4, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &px[std::size_t((y * 16 + x) * 4)];
            p[0] = x < 8 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 8 ? 0 : 255;
        }
    Image* img = Image::create();
    img->initWithRawData(px.data(), 16, 8);
    Sprite* halves = Sprite::createWithTexture(TextureCache::getInstance()->addImage(img, "halves"));
    // 16 x 8 becomes 64 x 32, spanning 168 to 232, so the samples at 180 and 220 are well inside
    // either half and away from the blended seam.
    halves->setScale(4);
    halves->setPosition(200, 500);
    halves->setFlippedX(true);
    scene->addChild(halves);
    frames(1);
    expectColour(pixelAt(100, 315), Color4B::GREEN);  // vertical now
    expectColour(pixelAt(115, 300), Color4B::BLACK);
    expectColour(pixelAt(318, 300), Color4B::BLUE);
    expectColour(pixelAt(300, 308), Color4B::BLACK);
    expectColour(pixelAt(180, 500), Color4B::BLUE);  // left shows the right half
    expectColour(pixelAt(220, 500), Color4B::RED);
}

TEST_F(RenderTest, ASkewedTransformIsStillDrawn) {
    // A rotated parent with a non-uniformly scaled child makes a parallelogram.
    Node* parent = Node::create();
    parent->setPosition(240, 320);
    // The stretch is on the parent and the turn on the child. The turned square reaches 14.1 units
    // from its centre; the parent widens that to 42.4 across but leaves the height, so 25 units up
    // is already outside.
    parent->setScale(3, 1);
    scene->addChild(parent);
    Sprite* s = Sprite::createWithTexture(solidTexture("skew", Color4B::YELLOW, 20, 20));
    s->setRotation(45);
    parent->addChild(s);
    frames(1);
    expectColour(pixelAt(240, 320), Color4B::YELLOW);
    expectColour(pixelAt(240, 345), Color4B::BLACK);
}

TEST_F(RenderTest, AClippedChildDrawsNothingOutsideTheClipAndNestedClipsIntersect) {
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, 100, 100));
    clip->setPosition(50, 50);
    scene->addChild(clip);
    Sprite* big = Sprite::createWithTexture(solidTexture("white", Color4B::WHITE, 300, 300));
    big->setPosition(50, 50);
    clip->addChild(big);
    // In scene units the outer clip is 50 to 150 and this one 130 to 230, which leaves 130 to 150
    // for the red sprite: (140, 140) shows it and (160, 160) does not.
    ClippingRectangleNode* inner = ClippingRectangleNode::create(Rect(80, 80, 100, 100));  // sticks out
    clip->addChild(inner);
    Sprite* red = Sprite::createWithTexture(solidTexture("red", Color4B::RED, 300, 300));
    red->setPosition(100, 100);
    inner->addChild(red);
    frames(1);
    expectColour(pixelAt(60, 60), Color4B::WHITE);
    expectColour(pixelAt(140, 140), Color4B::RED);    // inside both
    expectColour(pixelAt(160, 160), Color4B::BLACK);  // inside the inner clip only
    expectColour(pixelAt(40, 40), Color4B::BLACK);
    expectColour(pixelAt(250, 100), Color4B::BLACK);

    // Both have to be off for the last sample: x 250 is beyond the outer clip's edge at 150 and
    // also beyond the inner one's at 230. The red sprite itself reaches to 300.
    clip->setClippingEnabled(false);
    inner->setClippingEnabled(false);
    frames(1);
    expectColour(pixelAt(250, 100), Color4B::RED);
}

TEST_F(RenderTest, TintOpacityAndAdditiveBlending) {
    Sprite* tinted = solid("white", Color4B::WHITE, 20, 20, Vec2(50, 50));
    tinted->setColor(Color3B(0, 255, 0));
    LayerColor* dark = LayerColor::create(Color4B(100, 0, 0, 255), 200, 100);
    dark->setPosition(100, 400);
    scene->addChild(dark);
    Sprite* normal = Sprite::createWithTexture(solidTexture("dim", Color4B(100, 0, 0, 255), 20, 20));
    normal->setPosition(150, 450);
    dark->addChild(normal);
    // A child's position is relative to its parent: (50, 50) in the layer at (100, 400) is (150,
    // 450) in the scene. It replaces the position set before.
    normal->setPosition(50, 50);
    Sprite* added = Sprite::createWithTexture(solidTexture("dim", Color4B(100, 0, 0, 255), 20, 20));
    // Adds to what is below instead of covering it: 100 from the layer and 100 from the sprite
    // make the 200 expected at (250, 450).
    added->setBlendFunc(BlendFunc::ADDITIVE);
    added->setPosition(150, 50);
    dark->addChild(added);
    Sprite* half = solid("white", Color4B::WHITE, 20, 20, Vec2(400, 50));
    // White at 128 of 255 over the black background leaves 128 in each channel.
    half->setOpacity(128);
    frames(1);
    expectColour(pixelAt(50, 50), Color4B(0, 255, 0, 255));
    expectColour(pixelAt(150, 450), Color4B(100, 0, 0, 255));
    expectColour(pixelAt(250, 450), Color4B(200, 0, 0, 255));
    expectColour(pixelAt(400, 50), Color4B(128, 128, 128, 255));

    // Cascaded tint and opacity reach the drawing.
    dark->setCascadeColorEnabled(true);
    // The child's colour is multiplied by the layer's: (100, 0, 0) times (0, 0, 255) leaves
    // nothing in any channel. The sample at (120, 410) is on the layer but clear of the child.
    dark->setColor(Color3B(0, 0, 255));  // the layer turns blue, and the red child black
    frames(1);
    expectColour(pixelAt(150, 450), Color4B::BLACK);
    expectColour(pixelAt(120, 410), Color4B::BLUE);
}

TEST_F(RenderTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // 30 × 30: 10-pixel red corners, green edges, blue centre.
    std::vector<std::uint8_t> px(30 * 30 * 4, 255);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Each flag says whether the pixel lies in an outer band along that axis. (5, 5) has
            // both and is a red corner, (15, 5) has one and is a green edge, (15, 15) has neither
            // and is the blue centre.
            const bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
            std::uint8_t* p = &px[std::size_t((y * 30 + x) * 4)];
            p[0] = (ex && ey) ? 255 : 0;
            p[1] = (ex != ey) ? 255 : 0;
            p[2] = (!ex && !ey) ? 255 : 0;
        }
    Image* img = Image::create();
    img->initWithRawData(px.data(), 30, 30);
    Scale9Sprite* s = Scale9Sprite::createWithTexture(TextureCache::getInstance()->addImage(img, "nine"),
                                                      Rect(10, 10, 10, 10));
    // With 10-pixel corners kept, the centre grows from 10 x 10 to 280 x 70.
    s->setContentSize(Size(300, 90));
    // Anchored at its bottom left corner, the picture covers 50 to 350 across and 100 to 190 up,
    // so the sample points can be read off directly.
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(50, 100);
    scene->addChild(s);
    frames(1);
    expectColour(pixelAt(54, 104), Color4B::RED);     // bottom-left corner keeps 10 × 10
    expectColour(pixelAt(345, 185), Color4B::RED);    // top-right corner
    expectColour(pixelAt(65, 104), Color4B::GREEN);   // bottom edge right after the corner
    expectColour(pixelAt(200, 145), Color4B::BLUE);   // stretched centre
    expectColour(pixelAt(54, 145), Color4B::GREEN);   // left edge
    expectColour(pixelAt(200, 195), Color4B::BLACK);  // outside

    s->setContentSize(Size(300, 0));  // a zero-height bar draws nothing and does not fail
    frames(1);
    expectColour(pixelAt(200, 145), Color4B::BLACK);
}

TEST_F(RenderTest, ATextureCanDropItsGpuCopyAndBeRestoredFromAnImage) {
    Texture2D* tex = solidTexture("t", Color4B::RED, 20, 20);
    Sprite* s = Sprite::createWithTexture(tex);
    s->setPosition(100, 100);
    scene->addChild(s);
    frames(1);
    EXPECT_TRUE(tex->hasGpuCopy());
    tex->releaseGpuCopy();
    EXPECT_FALSE(tex->hasGpuCopy());
    // The size outlives the pixels, so layout that depends on it still works after the release.
    EXPECT_EQ(tex->getPixelsWide(), 20);
    frames(1);
    expectColour(pixelAt(100, 100), Color4B::BLACK);  // nothing to draw with

    std::vector<std::uint8_t> blue(20 * 20 * 4);
    // The buffer starts as zeros, so setting the third and fourth byte of each pixel gives opaque
    // blue.
    for (std::size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    Image* img = Image::create();
    img->initWithRawData(blue.data(), 20, 20);
    // The same texture object is filled again, so the sprite that points to it needs no change to
    // show the new picture.
    EXPECT_TRUE(tex->initWithImage(img));
    EXPECT_TRUE(tex->hasGpuCopy());
    frames(1);
    expectColour(pixelAt(100, 100), Color4B::BLUE);
}

TEST_F(RenderTest, SpriteFramesAndTextureRectsShowPartOfATexture) {
    std::vector<std::uint8_t> px(20 * 10 * 4, 255);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) px[std::size_t((y * 20 + x) * 4) + 1] = 0;  // right half magenta
    Image* img = Image::create();
    img->initWithRawData(px.data(), 20, 10);
    Texture2D* tex = TextureCache::getInstance()->addImage(img, "two");
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(10, 0, 10, 10)));
    // The sprite takes the size of the frame's rectangle, not that of the 20 x 10 texture.
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    s->setScale(4);
    s->setPosition(100, 100);
    scene->addChild(s);
    frames(1);
    expectColour(pixelAt(100, 100), Color4B(255, 0, 255, 255));
    s->setTextureRect(Rect(0, 0, 10, 10));
    frames(1);
    expectColour(pixelAt(100, 100), Color4B::WHITE);
    // The frame describes what the sprite shows now, not the frame it was created with.
    SpriteFrame* f = s->getSpriteFrame();
    EXPECT_EQ(f->getTexture(), tex);
    EXPECT_EQ(f->getRect(), Rect(0, 0, 10, 10));
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheOutputSize) {
    solid("red", Color4B::RED, 20, 20, Vec2(100, 100));
    frames(1);
    const std::string path = (tempDir() / "frame.png").string();
    // A file left at this path could otherwise be taken for the new screenshot.
    std::filesystem::remove(path);
    ASSERT_TRUE(director()->saveScreenshot(path));
    auto* img = new Image();
    ASSERT_TRUE(img->initWithImageFile(path));
    EXPECT_EQ(img->getWidth(), 480);
    EXPECT_EQ(img->getHeight(), 640);
    // Image rows run from the top while y runs upwards: y 100 is row 540, four bytes per pixel.
    const std::uint8_t* p = img->getData() + (std::size_t(640 - 100) * 480 + 100) * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    img->release();
    // Saving into a directory that does not exist reports failure and does not create it.
    EXPECT_FALSE(director()->saveScreenshot((tempDir() / "no-such-dir" / "x.png").string()));
}

TEST_F(RenderTest, ImagesRoundTripThroughPngWithAlpha) {
    // The first pixel is nearly transparent on purpose. Were colours multiplied by alpha on the
    // way, 10 at alpha 40 would become 2 and come back as about 13, so the exact comparison below
    // would fail.
    const std::uint8_t px[8] = {10, 20, 30, 40, 200, 100, 50, 255};
    Image* img = Image::create();
    ASSERT_TRUE(img->initWithRawData(px, 2, 1));
    const std::string path = (tempDir() / "alpha.png").string();
    ASSERT_TRUE(img->saveToFile(path));
    auto* back = new Image();
    ASSERT_TRUE(back->initWithImageFile(path));
    ASSERT_EQ(back->getDataLen(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(back->getData(), back->getData() + 8),
              std::vector<std::uint8_t>(px, px + 8));
    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(back->initWithImageData(junk, sizeof junk));
    // A failed load also drops the picture held before; the two pixels read above are gone.
    EXPECT_TRUE(back->isEmpty());
    back->release();
}

TEST_F(RenderTest, TextureCacheLoadsByPathAsynchronouslyAndRemovesByKey) {
    const std::string path = (tempDir() / "async.png").string();
    Image* img = Image::create();
    const std::uint8_t px[4] = {0, 255, 0, 255};
    img->initWithRawData(px, 1, 1);
    ASSERT_TRUE(img->saveToFile(path));

    auto* cache = TextureCache::getInstance();
    Texture2D* got = nullptr;
    int calls = 0;
    // The callbacks write to locals of this test, which therefore must stay alive until both have
    // run.
    cache->addImageAsync(path, [&](Texture2D* t) {
        got = t;
        ++calls;
    });
    cache->addImageAsync(path, [&](Texture2D*) { ++calls; });  // joins the same load
    EXPECT_EQ(calls, 0);                                       // never on the caller's stack
    // Still frames cost next to nothing now, so the bound is generous.
    for (int i = 0; i < 200000 && calls < 2; ++i) {
        // The worker posts to the main-thread queue; frames drain it. Bounded.
        frames(1);
        if (calls < 2) std::this_thread::yield();
    }
    ASSERT_EQ(calls, 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(cache->getTextureForKey(path), got);
    EXPECT_EQ(cache->addImage(path), got);  // cached

    // A non-null marker, never dereferenced: it tells a callback that delivered null from one that
    // has not run yet.
    Texture2D* missing = reinterpret_cast<Texture2D*>(1);
    cache->addImageAsync((tempDir() / "none.png").string(), [&](Texture2D* t) { missing = t; });
    for (int i = 0; i < 200000 && missing != nullptr; ++i) {
        frames(1);
        std::this_thread::yield();
    }
    EXPECT_EQ(missing, nullptr);

    // This reference keeps the texture alive when the cache lets go of its own, so the count can
    // still be read and is exactly one.
    got->retain();
    cache->removeTextureForKey(path);
    EXPECT_EQ(cache->getTextureForKey(path), nullptr);
    EXPECT_EQ(got->getReferenceCount(), 1u);
    got->release();
    EXPECT_EQ(cache->addImage((tempDir() / "none.png").string()), nullptr);
}

TEST_F(RenderTest, FixedHeightViewShowsTheFullHeight) {
    director()->setDesignResolutionSize(1000, 1800, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().height, 1800);
    // The 480 x 640 output is 0.75 as wide as high, and 1800 x 0.75 = 1350; the design width of
    // 1000 has no say.
    EXPECT_FLOAT_EQ(director()->getVisibleSize().width, 1350);
    director()->setFrameSize(1800, 900);  // landscape
    EXPECT_FLOAT_EQ(director()->getVisibleSize().height, 1800);
    // At twice as wide as high the height stays 1800 and the width becomes 3600. The origin stays
    // at zero, so the extra width all lies to the right.
    EXPECT_FLOAT_EQ(director()->getVisibleSize().width, 3600);
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
}

}  // namespace
