// Large file pictures are held at about the size they are drawn at: their
// size in texels stays the file's, what they draw stays the same, a
// rectangle of one still draws its own texels, and a larger output reads
// the file again at the larger size.

#include "engine/render/picture_scale.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/temp_dir.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

TEST(PictureScaleSize, OnlyLargePicturesDrawnWellBelowTheirSizeAreReduced) {
    struct Case {
        float drawScale;
        int w, h;
        int heldW, heldH;
    } cases[] = {
        {0.25f, 1000, 800, 375, 300},                                 // 0.25 × 1.5 headroom
        {0.375f, 1000, 800, 563, 450},                                // rounded up
        {0.25f, 800, 1200, 300, 450},  {0.5f, 1000, 800, 1000, 800},  // 0.75 of the size: not worth it
        {1.0f, 1000, 800, 1000, 800},                                 // drawn at its size
        {0.25f, 400, 600, 400, 600},                                  // small enough to keep whole
        {0.25f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PictureScale::setDrawScale(c.drawScale);
        int w = -1, h = -1;
        PictureScale::heldSize(c.w, c.h, w, h);
        EXPECT_EQ(w, c.heldW) << c.w << "x" << c.h << " at " << c.drawScale;
        EXPECT_EQ(h, c.heldH) << c.w << "x" << c.h << " at " << c.drawScale;
    }
    PictureScale::setDrawScale(1.0f);
}

class PictureScaleTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tempDir = std::make_unique<enginetest::TempDir>("glimmora_picture_scale");
        path = (tempDir->path() / "halves.png").string();
        // 1000 × 500 (past the size kept whole): red left half, blue right half.
        std::vector<std::uint8_t> px(std::size_t(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                std::uint8_t* p = &px[(std::size_t(y) * kW + x) * 4];
                p[x < kW / 2 ? 0 : 2] = 255;
                p[3] = 255;
            }
        Image* img = Image::create();
        ASSERT_TRUE(img->initWithRawData(px.data(), kW, kH));
        ASSERT_TRUE(img->saveToFile(path));
    }
    // An output of side pixels showing a design space of 800 × 800.
    void output(int side) {
        director()->setRenderer(Renderer::createOffscreen(side, side));
        director()->setDesignResolutionSize(800, 800, ResolutionPolicy::FIXED_HEIGHT);
    }
    static Color4B at(int x, int y) { return Director::getInstance()->getRenderer()->readPixel(x, y); }
    static constexpr int kW = 1000, kH = 500;
    std::unique_ptr<enginetest::TempDir> tempDir;
    std::string path;
};

TEST_F(PictureScaleTest, AReducedPictureKeepsItsSizeAndDrawsTheSame) {
    output(200);  // 0.25 pixels a unit: held at 375 × 188
    Scene* scene = runScene();
    Sprite* whole = Sprite::create(path);
    ASSERT_NE(whole, nullptr);
    Texture2D* t = whole->getTexture();
    EXPECT_EQ(t->getPixelsWide(), kW);
    EXPECT_EQ(t->getPixelsHigh(), kH);
    EXPECT_EQ(t->getStoredWide(), 375);
    EXPECT_EQ(t->getStoredHigh(), 188);
    EXPECT_EQ(whole->getContentSize().width, float(kW));
    whole->setScale(0.5f);  // 500 × 250 units, 125 × 63 pixels
    whole->setPosition(400, 600);
    scene->addChild(whole);
    // The right half alone, by its rectangle in the file's texels.
    Sprite* right = Sprite::createWithTexture(t, Rect(500, 0, 500, 500));
    right->setScale(0.5f);
    right->setPosition(400, 200);
    scene->addChild(right);
    frames(2);
    // Whole: red left of the middle (pixel 100), blue right of it.
    for (int x : {45, 60, 95}) EXPECT_EQ(at(x, 50).r, 255) << x;
    for (int x : {105, 140, 155}) EXPECT_EQ(at(x, 50).b, 255) << x;
    // The right half: blue to its left edge, no red from the other half.
    for (int x : {70, 85, 100, 114}) {
        EXPECT_EQ(at(x, 150).b, 255) << x;
        EXPECT_EQ(at(x, 150).r, 0) << x;
    }
}

TEST_F(PictureScaleTest, ALargerOutputReadsThePictureAgainAtTheLargerSize) {
    output(200);
    Scene* scene = runScene();
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr);
    s->setScale(0.5f);
    s->setPosition(400, 400);
    scene->addChild(s);
    frames(1);
    Texture2D* t = s->getTexture();
    ASSERT_EQ(t->getStoredWide(), 375);
    output(800);  // one pixel a unit: the file's own size is wanted
    frames(1);
    EXPECT_EQ(t->getStoredWide(), kW);
    EXPECT_EQ(t->getStoredHigh(), kH);
    EXPECT_EQ(at(300, 400).r, 255);
    EXPECT_EQ(at(500, 400).b, 255);
    output(200);  // a quarter: held small again
    frames(1);
    EXPECT_EQ(t->getStoredWide(), 375);
    EXPECT_EQ(at(75, 100).r, 255);
    EXPECT_EQ(at(125, 100).b, 255);
}

TEST_F(PictureScaleTest, PicturesMadeInMemoryAreHeldWhole) {
    output(200);
    std::vector<std::uint8_t> px(std::size_t(kW) * kH * 4, 255);
    Image* img = Image::create();
    ASSERT_TRUE(img->initWithRawData(px.data(), kW, kH));
    Texture2D* t = TextureCache::getInstance()->addImage(img, "picture-scale-memory");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getStoredWide(), kW);  // nothing to read it back from
}

}  // namespace
