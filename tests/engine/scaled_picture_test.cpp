// Large upright pictures drawn at a steady size are resampled once and then
// copied; the copy must look like the picture and follow every change.
#include "engine/render/scaled_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/temp_dir.h"
#include "engine_fixture.h"

namespace engine {
namespace {

std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
unsigned channel(std::uint32_t p, int i) { return (p >> (8 * i)) & 0xff; }

TEST(ResamplePicture, AveragesByAreaWeightedByAlphaAndGrowsBilinearly) {
    // 2 x 2 texels -> 1 pixel: the average; a transparent texel lends no colour.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> texels;
        std::uint32_t expected;
    } cases[] = {
        {"uniform",
         {rgba(10, 20, 30, 255), rgba(10, 20, 30, 255), rgba(10, 20, 30, 255), rgba(10, 20, 30, 255)},
         rgba(10, 20, 30, 255)},
        {"black and white",
         {rgba(0, 0, 0, 255), rgba(255, 255, 255, 255), rgba(255, 255, 255, 255), rgba(0, 0, 0, 255)},
         rgba(128, 128, 128, 255)},
        {"red beside transparent black",
         {rgba(255, 0, 0, 255), 0, 0, rgba(255, 0, 0, 255)},
         rgba(255, 0, 0, 128)},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> out;
        resamplePicture(c.texels.data(), 2, 0, 0, 2, 2, 1, 1, out);
        ASSERT_EQ(out.size(), 1u);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(int(channel(out[0], i)), int(channel(c.expected, i)), 1)
                << c.name << " channel " << i;
    }
    // 2 texels -> 4 pixels across: the outer pixels keep the end colours, the middle ones blend.
    const std::uint32_t row[2] = {rgba(0, 0, 0, 255), rgba(200, 200, 200, 255)};
    std::vector<std::uint32_t> out;
    resamplePicture(row, 2, 0, 0, 2, 1, 4, 1, out);
    EXPECT_EQ(channel(out[0], 0), 0u);
    EXPECT_NEAR(int(channel(out[1], 0)), 50, 1);
    EXPECT_NEAR(int(channel(out[2], 0)), 150, 1);
    EXPECT_EQ(channel(out[3], 0), 200u);
}

TEST(ScaledPicture, CopyIsMadeOnTheSecondRequestOfTheSameSizeOnly) {
    std::vector<std::uint32_t> pixels(600 * 600, rgba(1, 2, 3, 255));
    ScaledPicture cache;
    EXPECT_EQ(cache.request(pixels.data(), 600, 600, 0, 0, 600, 600, 300, 300), nullptr);
    EXPECT_NE(cache.request(pixels.data(), 600, 600, 0, 0, 600, 600, 300, 300), nullptr);
    // A picture changing size every frame (an animation) never gets a copy.
    for (int size = 301; size < 310; ++size)
        EXPECT_EQ(cache.request(pixels.data(), 600, 600, 0, 0, 600, 600, size, size), nullptr);
    // Small drawings and rectangles outside the texture are drawn directly.
    EXPECT_EQ(cache.request(pixels.data(), 600, 600, 0, 0, 600, 600, 50, 50), nullptr);
    EXPECT_EQ(cache.request(pixels.data(), 600, 600, 0, 0, 600, 600, 50, 50), nullptr);
    EXPECT_EQ(cache.request(pixels.data(), 600, 600, 10, 10, 600, 600, 300, 300), nullptr);
    EXPECT_EQ(cache.request(pixels.data(), 600, 600, 10, 10, 600, 600, 300, 300), nullptr);
    cache.request(pixels.data(), 600, 600, 0, 0, 600, 600, 300, 300);
    cache.clear();
    EXPECT_EQ(cache.request(pixels.data(), 600, 600, 0, 0, 600, 600, 300, 300), nullptr);
}

TEST(ScaledPicture, EveryPieceOfANineSliceKeepsItsCopy) {
    // Nine rectangles of one texture drawn frame after frame, as a nine-slice
    // board is: each gets its copy from the second frame on.
    std::vector<std::uint32_t> pixels(300 * 300, rgba(9, 8, 7, 255));
    ScaledPicture cache;
    auto piece = [&](int i) {
        const int x = (i % 3) * 100, y = (i / 3) * 100;
        return cache.request(pixels.data(), 300, 300, x, y, 100, 100, 150 + i, 150);
    };
    for (int i = 0; i < 9; ++i) EXPECT_EQ(piece(i), nullptr) << i;
    for (int frame = 0; frame < 3; ++frame)
        for (int i = 0; i < 9; ++i) EXPECT_NE(piece(i), nullptr) << frame << " " << i;
    // More rectangles than it keeps: the least recently used give way.
    for (int size = 0; size < int(ScaledPicture::kEntries); ++size)
        cache.request(pixels.data(), 300, 300, 0, 0, 300, 300, 200 + size, 200);
    EXPECT_EQ(piece(0), nullptr);
}

TEST(ScaledPicture, OnlyASizeHeldOverTwoFramesInARowGetsACopy) {
    std::vector<std::uint32_t> pixels(300 * 300, rgba(9, 8, 7, 255));
    ScaledPicture cache;
    auto at = [&](int size, std::uint64_t frame) {
        return cache.request(pixels.data(), 300, 300, 0, 0, 300, 300, size, size, frame);
    };
    // A pulse passes each size on its way out and again on its way back.
    for (std::uint64_t f = 1; f <= 5; ++f) EXPECT_EQ(at(int(200 + f), f), nullptr);
    for (std::uint64_t f = 6; f <= 10; ++f) EXPECT_EQ(at(int(210 - f), f), nullptr);
    // A picture that holds its size gets its copy on the second frame.
    EXPECT_EQ(at(250, 11), nullptr);
    EXPECT_NE(at(250, 12), nullptr);
    EXPECT_NE(at(250, 20), nullptr);  // kept once made
}

class ScaledPictureDrawing : public enginetest::EngineFixture {};

// A 900 x 1200 picture of four coloured quarters, shown at 0.4 (360 x 480 pixels).
TEST_F(ScaledPictureDrawing, SteadyPictureLooksTheSameDrawnFromItsCopyAndFollowsNewPixels) {
    attachRenderer(480, 640);
    Scene* scene = runScene();
    const auto quarters = [](std::uint8_t k) {
        std::vector<std::uint8_t> px(std::size_t(900) * 1200 * 4);
        for (int y = 0; y < 1200; ++y)
            for (int x = 0; x < 900; ++x) {
                std::uint8_t* p = &px[(std::size_t(y) * 900 + std::size_t(x)) * 4];
                p[0] = x < 450 ? 250 : 10;
                p[1] = y < 600 ? 240 : 20;
                p[2] = k;
                p[3] = 255;
            }
        return px;
    };
    auto first = quarters(30);
    Image* img = Image::create();
    img->initWithRawData(first.data(), 900, 1200);
    Texture2D* tex = TextureCache::getInstance()->addImage(img, "test:quarters");
    Sprite* s = Sprite::createWithTexture(tex);
    s->setScale(0.4f);
    s->setPosition(240, 320);
    scene->addChild(s);

    frames(1);  // drawn directly
    std::vector<Color4B> direct;
    const int probes[][2] = {{70, 170}, {170, 170}, {310, 170}, {410, 170},
                             {70, 470}, {410, 470}, {239, 319}};
    for (const auto& p : probes) direct.push_back(pixelAt(float(p[0]), float(p[1])));
    frames(2);  // from the copy
    for (std::size_t i = 0; i < direct.size(); ++i) {
        const Color4B now = pixelAt(float(probes[i][0]), float(probes[i][1]));
        EXPECT_NEAR(now.r, direct[i].r, 3) << i;
        EXPECT_NEAR(now.g, direct[i].g, 3) << i;
        EXPECT_NEAR(now.b, direct[i].b, 3) << i;
    }
    // Outside the picture nothing is drawn.
    EXPECT_EQ(pixelAt(30, 320).r, 0);
    EXPECT_EQ(pixelAt(455, 320).r, 0);

    // New pixels in the same texture show at once.
    auto second = quarters(200);
    Image* img2 = Image::create();
    img2->initWithRawData(second.data(), 900, 1200);
    tex->initWithImage(img2);
    frames(2);
    EXPECT_NEAR(pixelAt(70, 170).b, 200, 3);
}

// A picture read from a file and drawn only from its scaled copy gives up
// its design-size pixels after a second of frames (a 1000 x 1800
// background is 7 MiB), reads them back when a draw needs them (a new
// size, a resized window), and looks the same throughout.
TEST_F(ScaledPictureDrawing, AFilePictureDrawnFromItsCopyHoldsOnlyTheCopy) {
    attachRenderer(480, 640);
    Scene* scene = runScene();
    enginetest::TempDir dir("glimmora_scaled_drop");
    const std::string path = (dir.path() / "halves.png").string();
    std::vector<std::uint8_t> px(std::size_t(300) * 300 * 4, 255);
    for (int y = 0; y < 300; ++y)
        for (int x = 150; x < 300; ++x)
            px[(std::size_t(y) * 300 + std::size_t(x)) * 4 + 1] = 0;  // right: magenta
    Image* img = Image::create();
    img->initWithRawData(px.data(), 300, 300);
    ASSERT_TRUE(img->saveToFile(path));
    Texture2D* tex = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(tex, nullptr);
    Sprite* s = Sprite::createWithTexture(tex);
    s->setScale(0.5f);
    s->setPosition(240, 320);
    scene->addChild(s);
    // Frames drawn in full (a still scene is not drawn at all).
    auto drawn = [&](int n) {
        for (int i = 0; i < n; ++i) {
            director()->setNeedsRedraw();
            frames(1);
        }
    };
    auto looksRight = [&](float halfWidth) {
        EXPECT_EQ(pixelAt(240 - halfWidth / 2, 320), Color4B(255, 255, 255, 255));
        EXPECT_EQ(pixelAt(240 + halfWidth / 2, 320), Color4B(255, 0, 255, 255));
        EXPECT_EQ(pixelAt(240 + halfWidth + 5, 320).r, 0);
    };

    drawn(3);
    EXPECT_TRUE(tex->hasCpuCopy());  // the copy is made; a draw may still need the pixels
    looksRight(75);
    drawn(70);
    EXPECT_FALSE(tex->hasCpuCopy());
    looksRight(75);

    s->setScale(0.6f);  // a new size: drawn from the pixels, read again
    drawn(1);
    EXPECT_TRUE(tex->hasCpuCopy());
    looksRight(90);

    drawn(70);
    EXPECT_FALSE(tex->hasCpuCopy());
    director()->setFrameSize(360, 480);  // the copies were for the old output
    drawn(2);
    EXPECT_TRUE(tex->hasCpuCopy());
    looksRight(90);
}

}  // namespace
}  // namespace engine
