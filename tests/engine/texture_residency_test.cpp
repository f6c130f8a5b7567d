// One resident copy per picture: a texture read from a file keeps only its
// GPU copy once uploaded and reads the file again when its pixels are
// needed; pictures made in memory keep theirs; releasing and reloading the
// GPU copy (what lazily loaded sprites do) still works.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/render/sprite.h"
#include "engine/temp_dir.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

class TextureResidencyTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A folder of this test's own: under ctest -j the tests of this file
        // run at once, and one removing or rewriting another's picture made
        // them fail now and then.
        tempDir = std::make_unique<enginetest::TempDir>("glimmora_texture_residency");
        dir = tempDir->path();
        path = (dir / "green.png").string();
        Image* img = Image::create();
        std::vector<std::uint8_t> px(16 * 16 * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) px[i + 1] = px[i + 3] = 255;
        img->initWithRawData(px.data(), 16, 16);
        ASSERT_TRUE(img->saveToFile(path));
    }
    // SDL_Renderer drawing (what a GPU window does), uploading textures.
    void attachSdlRenderer() {
        setenv("GLIMMORA_SDL_SOFTWARE", "1", 1);
        director()->setRenderer(Renderer::createOffscreen(120, 120));
        unsetenv("GLIMMORA_SDL_SOFTWARE");
        director()->setDesignResolutionSize(120, 120, ResolutionPolicy::FIXED_HEIGHT);
        ASSERT_FALSE(director()->getRenderer()->usesRasterizer());
    }
    Sprite* show(Texture2D* t) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(60, 60);
        scene->addChild(s);
        return s;
    }
    std::unique_ptr<enginetest::TempDir> tempDir;
    std::filesystem::path dir;
    std::string path;
    Scene* scene = nullptr;
};

TEST_F(TextureResidencyTest, AFilePictureOnTheGpuKeepsNoCpuCopyAndComesBackFromItsFile) {
    attachSdlRenderer();
    scene = runScene();
    Texture2D* t = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getSourceFile(), path);
    EXPECT_TRUE(t->hasCpuCopy());  // until it is uploaded
    show(t);
    frames(1);
    EXPECT_FALSE(t->hasCpuCopy());
    EXPECT_TRUE(t->hasGpuCopy());
    EXPECT_EQ(pixelAt(60, 60).g, 255);

    // Our rasteriser needs the pixels: read from the file again.
    director()->setRenderer(Renderer::createOffscreen(120, 120));
    ASSERT_TRUE(director()->getRenderer()->usesRasterizer());
    EXPECT_TRUE(t->hasGpuCopy());  // drawable: the file has it
    frames(1);
    EXPECT_TRUE(t->hasCpuCopy());
    EXPECT_EQ(pixelAt(60, 60).g, 255);
}

TEST_F(TextureResidencyTest, APictureMadeInMemoryKeepsItsCpuCopy) {
    attachSdlRenderer();
    scene = runScene();
    Texture2D* t = solidTexture("residency-red", Color4B::RED, 8, 8);
    show(t);
    frames(1);
    EXPECT_TRUE(t->hasCpuCopy());  // nothing to read it back from
    EXPECT_EQ(pixelAt(60, 60).r, 255);
}

// A picture is never held twice: an image given up to the cache hands its
// pixels over; one the caller keeps is copied and stays whole.
TEST_F(TextureResidencyTest, AnImageGivenUpIsTakenAndOneKeptIsCopied) {
    Image* kept = Image::create();
    ASSERT_TRUE(kept->initWithImageFile(path));
    Image* givenUp = Image::create();
    ASSERT_TRUE(givenUp->initWithImageFile(path));
    Texture2D* copied = TextureCache::getInstance()->addImage(kept, "residency-kept");
    Texture2D* taken = TextureCache::getInstance()->addImage(givenUp, "residency-taken", true);
    ASSERT_TRUE(copied && taken);
    EXPECT_FALSE(kept->isEmpty());
    EXPECT_TRUE(givenUp->isEmpty());
    for (Texture2D* t : {copied, taken}) {
        EXPECT_EQ(t->getPixelsWide(), 16);
        EXPECT_TRUE(t->isOpaque());
        ASSERT_NE(t->getCpuPixels(), nullptr);
        const auto* px = reinterpret_cast<const std::uint8_t*>(t->getCpuPixels());
        EXPECT_EQ(px[0], 0);
        EXPECT_EQ(px[1], 255);  // green, as saved
        EXPECT_EQ(px[3], 255);
        EXPECT_EQ(px[16 * 16 * 4 - 3], 255);
    }
    EXPECT_EQ(std::memcmp(copied->getCpuPixels(), kept->getData(), 16 * 16 * 4), 0);
}

TEST_F(TextureResidencyTest, ReleasedGpuCopiesStayReleasedUntilInitialisedAgain) {
    attachSdlRenderer();
    scene = runScene();
    Texture2D* t = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(t, nullptr);
    Sprite* s = show(t);
    frames(1);
    t->releaseGpuCopy();
    EXPECT_FALSE(t->hasGpuCopy());  // a lazily loaded sprite reloads on this
    EXPECT_EQ(t->getCpuPixels(), nullptr);
    frames(1);
    EXPECT_EQ(pixelAt(60, 60).g, 0);  // nothing drawn, and no silent reload from the file

    Image* img = new Image();
    ASSERT_TRUE(img->initWithImageFile(path));
    EXPECT_TRUE(t->initWithImage(img));
    img->release();
    EXPECT_TRUE(t->hasGpuCopy());
    frames(1);
    EXPECT_EQ(pixelAt(60, 60).g, 255);
    EXPECT_EQ(s->getTexture(), t);
}

TEST_F(TextureResidencyTest, AFileGoneSinceUploadLeavesTheSpriteBlank) {
    attachSdlRenderer();
    scene = runScene();
    Texture2D* t = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(t, nullptr);
    show(t);
    frames(1);
    std::filesystem::remove(path);
    director()->setRenderer(Renderer::createOffscreen(120, 120));
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        director()->setNeedsRedraw();
        frames(1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);  // one line, not one a frame
    EXPECT_EQ(pixelAt(60, 60).g, 0);
    EXPECT_FALSE(t->hasGpuCopy());
}

TEST_F(TextureResidencyTest, PicturesOnlyAGoneSceneShowedAreReleasedWithIt) {
    director()->setRenderer(Renderer::createOffscreen(120, 120));
    director()->setDesignResolutionSize(120, 120, ResolutionPolicy::FIXED_HEIGHT);
    scene = runScene();
    Texture2D* kept = solidTexture("residency-kept", Color4B::RED, 8, 8);
    show(TextureCache::getInstance()->addImage(path));
    show(kept);
    frames(1);
    const std::size_t before = TextureCache::getInstance()->getTextureCount();

    Scene* next = Scene::create();
    Sprite* still = Sprite::createWithTexture(kept);
    still->setPosition(60, 60);
    next->addChild(still);
    director()->replaceScene(next);
    frames(1);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(path), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("residency-kept"), kept);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), before - 1);
    EXPECT_EQ(pixelAt(60, 60).r, 255);
}

}  // namespace
