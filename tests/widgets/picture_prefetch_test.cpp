// PicturePrefetch: pictures decoded on the cache's worker are held while the
// prefetch lives and given back to the cache when it goes, also when the
// decode lands after it went.

#include "widgets/picture_prefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/render/texture2d.h"
#include "widget_fixture.h"

namespace {

namespace fs = std::filesystem;

class PicturePrefetchTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        dir = fs::temp_directory_path() / ("glimmora_prefetch_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        picture = (dir / "panel.png").string();
        engine::Image* image = engine::Image::create();
        std::vector<std::uint8_t> px(16 * 8 * 4, 200);
        ASSERT_TRUE(image->initWithRawData(px.data(), 16, 8));
        ASSERT_TRUE(image->saveToFile(picture));
    }
    void TearDown() override {
        cache()->removeAllTextures();
        WidgetFixture::TearDown();
        fs::remove_all(dir);
    }
    static engine::TextureCache* cache() { return engine::TextureCache::getInstance(); }

    // Steps frames until done() or about two seconds have passed.
    template <typename F>
    bool stepUntil(F done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    fs::path dir;
    std::string picture;
};

TEST_F(PicturePrefetchTest, HoldsDecodedPicturesUntilItGoes) {
    auto prefetch = std::make_unique<PicturePrefetch>();
    prefetch->fetch({picture, (dir / "missing.png").string()});
    ASSERT_TRUE(stepUntil([&] { return prefetch->heldCount() == 1; })) << "decoded on the worker";
    step(5);
    EXPECT_EQ(prefetch->heldCount(), 1u) << "a missing file is held by nobody";
    cache()->removeUnusedTextures();
    EXPECT_NE(cache()->getTextureForKey(picture), nullptr) << "kept while the prefetch lives";
    prefetch.reset();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureForKey(picture), nullptr) << "given back when it goes";
}

TEST_F(PicturePrefetchTest, ADecodeLandingAfterItWentIsNotHeld) {
    auto prefetch = std::make_unique<PicturePrefetch>();
    prefetch->fetch({picture});
    prefetch.reset();
    ASSERT_TRUE(stepUntil([&] { return cache()->getTextureForKey(picture) != nullptr; }));
    step(2);  // the callbacks have run
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureForKey(picture), nullptr) << "no reference left behind";
}

// A picture drawn turned is drawn from its own pixels: it is decoded
// ahead with the others, but gets no scaled copies.
TEST_F(PicturePrefetchTest, ATurnedPictureGetsNoScaledCopy) {
    const std::string upright = (dir / "board.png").string(), turned = (dir / "light.png").string();
    for (const std::string& file : {upright, turned}) {
        engine::Image* image = engine::Image::create();
        std::vector<std::uint8_t> px(300 * 300 * 4, 180);
        ASSERT_TRUE(image->initWithRawData(px.data(), 300, 300));
        ASSERT_TRUE(image->saveToFile(file));
    }
    PicturePrefetch prefetch;
    prefetch.fetch({upright, turned}, 0.5f, {turned});
    ASSERT_TRUE(stepUntil([&] { return prefetch.heldCount() == 2; }));
    auto copies = [&](const std::string& file) {
        engine::Texture2D* t = cache()->getTextureForKey(file);
        return t ? t->scaledPicture().has(0, 0, 300, 300, 150, 150) : false;
    };
    EXPECT_TRUE(copies(upright));
    EXPECT_FALSE(copies(turned));
}

}  // namespace
