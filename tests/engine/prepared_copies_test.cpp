// Scaled copies made ahead: a new scene's first frame gets ready the copies
// its pictures need, and a picture prepared on the worker is then drawn
// without a frame making (or waiting for) its copy.

#include <gtest/gtest.h>

#include <future>

#include "engine/render/renderer.h"
#include "engine/render/scaled_picture.h"
#include "engine/render/sprite.h"
#include "engine_fixture.h"
#include "solid_texture.h"

using namespace engine;

namespace {

// Waits until the worker has done every job queued before this one.
void drainWorker() {
    std::promise<void> done;
    std::future<void> f = done.get_future();
    TextureCache::getInstance()->runOnWorker([&done] { done.set_value(); });
    f.wait();
}

class PreparedCopies : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        attachRenderer(360, 640);
    }
    // A large picture drawn smaller (so from a scaled copy), at x.
    Sprite* bigSprite(Scene* scene, const std::string& key, float x) {
        Sprite* s = Sprite::createWithTexture(solidTexture(key, Color4B(200, 40, 90, 255), 400, 300));
        s->setScale(0.7f);
        s->setPosition(x, 320);
        scene->addChild(s);
        return s;
    }
};

TEST_F(PreparedCopies, ANewScenesLaterFramesMakeNoCopy) {
    Scene* scene = runScene();
    bigSprite(scene, "prep-scene", 180.3f);
    frames(1);  // the scene's first frame: its copies are got ready here
    const std::uint64_t made = ScaledPicture::copiesMade();
    frames(30);
    EXPECT_EQ(ScaledPicture::copiesMade(), made);
}

// A picture that appears later (a panel): prepared while the scene runs,
// its first frames only draw, wherever its edges round to.
TEST_F(PreparedCopies, APreparedPictureIsDrawnWithoutMakingItsCopy) {
    Scene* scene = runScene();
    frames(2);
    Texture2D* panel = solidTexture("prep-panel", Color4B(20, 200, 90, 200), 400, 300);
    const float scale = director()->getRenderer()->getScale() * 0.7013f;
    panel->prepareScaledCopies(400 * scale, 300 * scale);
    drainWorker();
    const std::uint64_t made = ScaledPicture::copiesMade();
    Sprite* s = Sprite::createWithTexture(panel);
    s->setScale(0.7013f);
    scene->addChild(s);
    for (float x : {100.0f, 100.3f, 100.6f, 101.1f, 180.5f}) {  // both roundings of its width
        s->setPosition(x, 320.4f);
        frames(2);
    }
    EXPECT_EQ(ScaledPicture::copiesMade(), made);
    EXPECT_GT(pixelAt(180.5f, 320.4f).g, 100);
}

// A draw that comes before the worker has got to the job does it itself:
// the same picture, only sooner.
TEST_F(PreparedCopies, ADrawBeforeTheWorkerMakesThePreparedCopyItself) {
    Scene* scene = runScene();
    frames(1);
    Texture2D* early = solidTexture("prep-early", Color4B(90, 90, 250, 255), 400, 300);
    TextureCache::getInstance()->stopWorker();  // queued jobs are dropped: nobody else will
    early->prepareScaledCopies(280, 210);
    Sprite* s = Sprite::createWithTexture(early);
    s->setScale(280.0f / 400 / director()->getRenderer()->getScale());
    s->setPosition(180, 320);
    scene->addChild(s);
    const std::uint64_t made = ScaledPicture::copiesMade();
    frames(1);
    EXPECT_EQ(ScaledPicture::copiesMade(), made + 1);
    EXPECT_EQ(pixelAt(180, 320), Color4B(90, 90, 250, 255));
}

}  // namespace

namespace {

// The roundings a picture did not come to are given back when it is
// prepared again (the next game), and are not made again for it.
TEST_F(PreparedCopies, TheRoundingsNotDrawnAreGivenBack) {
    Scene* scene = runScene();
    frames(1);
    Texture2D* panel = solidTexture("prep-rest", Color4B(20, 90, 200, 255), 400, 300);
    panel->prepareScaledCopies(400 * 0.7013f, 300 * 0.7013f);  // 280.5 × 210.4: four roundings
    drainWorker();
    Sprite* s = Sprite::createWithTexture(panel);
    s->setScale(0.7013f);
    s->setPosition(100.2f, 320.2f);  // rests on one of them
    scene->addChild(s);
    ScaledPicture& copies = panel->scaledPicture();
    auto held = [&] {
        int n = 0;
        for (int w : {280, 281})
            for (int h : {210, 211}) n += copies.has(0, 0, 400, 300, w, h);
        return n;
    };
    frames(2);
    EXPECT_EQ(held(), 4);
    panel->prepareScaledCopies(400 * 0.7013f, 300 * 0.7013f);  // the next game asks again
    EXPECT_EQ(held(), 1);
    s->setPosition(100.7f, 320.7f);  // the rounding given back is made when drawn, as any new size
    frames(3);
    EXPECT_EQ(pixelAt(100.7f, 320.7f), Color4B(20, 90, 200, 255));
}

}  // namespace

namespace {

// A picture with structure, so a copy made from other pixels shows.
std::vector<std::uint32_t> gradient(int w, int h, std::uint32_t salt) {
    std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                0xff000000u | std::uint32_t((x * 3 + salt) & 0xff) | (std::uint32_t(y & 0xff) << 8);
    return px;
}

// Jobs read the picture's pixels where they are, not a copy of them: pixels
// the owner drops are handed to the jobs still to run, and pixels about to
// be written call off the jobs that have not started.
TEST(PreparedCopyJobs, ReadThePixelsInPlaceUntilTheyAreHandedOverOrLetGo) {
    const int w = 300, h = 280, outW = 200, outH = 190;
    std::vector<std::function<void()>> queued;
    auto run = [&queued](std::function<void()> job) { queued.push_back(std::move(job)); };
    std::vector<std::uint32_t> expected;
    {
        std::vector<std::uint32_t> px = gradient(w, h, 0);
        resamplePicture(px.data(), w, 0, 0, w, h, outW, outH, expected);
        ScaledPicture copies;
        copies.prepare(px.data(), w, h, 0, 0, w, h, outW, outH, run);
        ASSERT_EQ(copies.jobsPending(), 1u);
        copies.handOver(std::move(px));
        px.assign(std::size_t(w) * std::size_t(h), 0xff0000ffu);  // the owner's storage is reused
        for (auto& job : queued) job();
        queued.clear();
        EXPECT_EQ(copies.jobsPending(), 0u);
        const std::uint64_t made = ScaledPicture::copiesMade();
        const ScaledPicture::Found found = copies.find(w, h, 0, 0, w, h, outW, outH);
        ASSERT_NE(found.copy, nullptr);
        EXPECT_EQ(found.copy->pixels, expected) << "made from the pixels handed over";
        EXPECT_EQ(ScaledPicture::copiesMade(), made);
    }
    {
        std::vector<std::uint32_t> px = gradient(w, h, 0);
        ScaledPicture copies;
        copies.prepare(px.data(), w, h, 0, 0, w, h, outW, outH, run);
        copies.letGo();  // the pixels change next
        EXPECT_FALSE(copies.has(0, 0, w, h, outW, outH));
        px = gradient(w, h, 77);
        for (auto& job : queued) job();  // called off: reads nothing
        queued.clear();
        EXPECT_EQ(copies.find(w, h, 0, 0, w, h, outW, outH).copy, nullptr);
        const ScaledPicture::Copy* made = copies.make(px.data(), w, 0, 0, w, h, outW, outH);
        std::vector<std::uint32_t> fresh;
        resamplePicture(px.data(), w, 0, 0, w, h, outW, outH, fresh);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->pixels, fresh) << "the new pixels, not the old";
    }
}

// A picture whose drawn extent is a whole number of pixels lands that size
// wherever it is: one copy, not one per rounding; a fractional one gets both.
TEST_F(PreparedCopies, AWholeDrawnSizeGetsOneCopy) {
    frames(1);
    struct Case {
        float w, h;
        std::size_t copies;
    };
    const Case cases[] = {{280.0f, 210.0f, 1}, {280.5f, 210.0f, 2}, {280.0f, 210.4f, 2}, {280.5f, 210.4f, 4}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 1000 + c.h);
        Texture2D* t = solidTexture("prep-whole" + std::to_string(n++), Color4B(10, 20, 30, 255), 400, 300);
        t->prepareScaledCopies(c.w, c.h);
        std::size_t held = 0;
        for (int w : {279, 280, 281})
            for (int h : {209, 210, 211}) held += t->scaledPicture().has(0, 0, 400, 300, w, h);
        EXPECT_EQ(held, c.copies);
    }
    drainWorker();
}

}  // namespace
