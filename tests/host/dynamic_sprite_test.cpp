// Lazily loaded sprites: pixels freed after two seconds off screen (frame
// clock), reloaded by the worker when seen again.

#include "host/dynamic_sprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace {

namespace fs = std::filesystem;
// One frame of game time. The two-second limit is counted in these, so 118 frames (1.97 s) fall
// just short of it and 121 (2.02 s) just past it.
constexpr float kDt = 1.0f / 60;
constexpr int kW = 480, kH = 640;

// Drives the real director, texture cache and reload worker against an offscreen renderer. A test
// makes picture files, shows them through sprites under a holder node, moves the holder and steps
// frames. hasGpuCopy() then tells whether the pixels are held, and queuedCount() how many reloads
// are unfinished.
class DynamicSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setRenderer(engine::Renderer::createOffscreen(kW, kH));
        // The design size equals the renderer's size, so positions in the tests are output pixels.
        engine::Director::getInstance()->setDesignResolutionSize(kW, kH,
                                                                 engine::ResolutionPolicy::FIXED_HEIGHT);
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        // The process id and test name keep the folders of tests running at the same time apart.
        dir_ = fs::temp_directory_path() / ("glimmora-dynsprite-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // This flag is static and outlives a test. Left set, it would make the first expiry of the
        // next test spare its texture and shift the counts.
        DynamicSprite::skipNextRelease = false;
    }
    void TearDown() override {
        // The queue is emptied first: finishing a reload takes director frames, and the worker may
        // still need files from the folder removed below.
        waitForQueue();
        engine::Director::getInstance()->reset();
        // Each picture was cached under its path, so those entries are dropped by hand rather than
        // left for the next test.
        for (const std::string& p : paths_) engine::TextureCache::getInstance()->removeTextureForKey(p);
        fs::remove_all(dir_);
    }

    // A 16 × 16 picture file, cached under its path.
    std::string picture(const std::string& name) {
        // Four bytes a pixel, all 200. The contents don't matter to these tests, only whether they
        // are held.
        std::vector<std::uint8_t> px(16 * 16 * 4, 200);
        auto* image = engine::Image::create();
        image->initWithRawData(px.data(), 16, 16);
        const std::string path = (dir_ / (name + ".png")).string();
        // The file has to exist as well as the cache entry, because a reload reads the picture
        // from disk again. EXPECT is used since ASSERT can't leave a function that returns a
        // value.
        EXPECT_TRUE(image->saveToFile(path));
        EXPECT_NE(engine::TextureCache::getInstance()->addImage(path), nullptr);
        paths_.push_back(path);
        return path;
    }
    engine::Texture2D* cached(const std::string& path) {
        return engine::TextureCache::getInstance()->getTextureForKey(path);
    }
    // An active sprite showing the picture cached under path, in a holder
    // node that the tests move on and off screen.
    DynamicSprite* sprite(const std::string& path, engine::Node* holder) {
        DynamicSprite* s = DynamicSprite::create(path);
        s->setTexture(cached(path));
        // Being active under a path is what makes the sprite take part in freeing and reloading;
        // the path must name the cache entry of the texture it shows.
        s->setActive(true, path);
        s->setPosition({kW / 2.0f, kH / 2.0f});
        holder->addChild(s);
        return s;
    }
    engine::Node* holder() {
        engine::Node* n = engine::Node::create();
        scene_->addChild(n);
        return n;
    }
    // Game time moves only by dt per step, so two seconds off screen pass without any real
    // waiting.
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(dt);
    }
    // Steps frames until no reload is left. Sleeping alone would not do: an entry stays counted
    // until its completion has run on the main thread. The wait moves the frame clock on as well.
    // After 30 s it returns without failing, and the caller's own checks show the unfinished
    // reload.
    void waitForQueue() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (DynamicSprite::DynamicSyncHelper::getInstance()->queuedCount() > 0 &&
               std::chrono::steady_clock::now() < deadline) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Raises the holder by one window height, which takes a sprite's centre from y 320 to y 960;
    // onScreen() brings it back.
    static void offScreen(engine::Node* n) { n->setPosition({0, float(kH)}); }
    static void onScreen(engine::Node* n) { n->setPosition({0, 0}); }

    engine::Scene* scene_ = nullptr;
    fs::path dir_;
    std::vector<std::string> paths_;
};

TEST_F(DynamicSpriteTest, FreedAfterTwoSecondsOffScreenAndReloadedWhenSeenAgain) {
    const std::string path = picture("a");
    engine::Node* h = holder();
    DynamicSprite* s = sprite(path, h);
    // The texture object itself stays alive and cached throughout. Only its pixels go and come
    // back, so this pointer can be asked again after the reload.
    engine::Texture2D* t = s->getTexture();
    offScreen(h);
    frames(118);
    EXPECT_TRUE(t->hasGpuCopy());
    frames(3);
    EXPECT_FALSE(t->hasGpuCopy());
    // A release sets the flag, which makes the next expiry spare its texture.
    EXPECT_TRUE(DynamicSprite::skipNextRelease);

    onScreen(h);
    frames(1);
    auto* helper = DynamicSprite::DynamicSyncHelper::getInstance();
    // The worker may or may not have finished by now. Either the reload is still queued (1 + 0) or
    // the pixels are back (0 + 1); a sum of 0 would mean nothing was asked for, 2 that a finished
    // reload was queued again.
    EXPECT_EQ(helper->queuedCount() + (t->hasGpuCopy() ? 1u : 0u), 1u);
    frames(1);  // a second frame on screen queues nothing more
    EXPECT_LE(helper->queuedCount(), 1u);
    waitForQueue();
    EXPECT_TRUE(t->hasGpuCopy());
    EXPECT_EQ(t->getPixelsWide(), 16);
}

// Both sprites leave on the same frame and so expire together. The first to expire frees its
// pixels and sets the flag; the second finds it set, clears it and keeps its pixels.
TEST_F(DynamicSpriteTest, TwoExpiriesOnOneFrameFreeOnlyOne) {
    engine::Node* h = holder();
    DynamicSprite* a = sprite(picture("a"), h);
    DynamicSprite* b = sprite(picture("b"), h);
    offScreen(h);
    frames(121);
    // Unequal, rather than naming one, because the order in which the two expire is not part of
    // the rule.
    EXPECT_NE(a->getTexture()->hasGpuCopy(), b->getTexture()->hasGpuCopy());
    EXPECT_FALSE(DynamicSprite::skipNextRelease);
    // Another 2.08 s lets the spared sprite expire again, this time with the flag clear.
    frames(125);  // the next round frees the other one
    EXPECT_FALSE(a->getTexture()->hasGpuCopy());
    EXPECT_FALSE(b->getTexture()->hasGpuCopy());
}

// Three sprites that must neither free nor reload: one never made active, one whose texture is not
// the one cached under its own path, and one active without a texture.
TEST_F(DynamicSpriteTest, LeftAloneWhenInactiveReplacedOrWithoutTexture) {
    engine::Node* h = holder();
    const std::string path = picture("a");
    DynamicSprite* inactive = DynamicSprite::create(path);
    inactive->setTexture(cached(path));
    h->addChild(inactive);

    const std::string other = picture("b");
    DynamicSprite* replaced = sprite(other, h);
    replaced->setTexture(cached(path));  // no longer the texture cached under its path

    DynamicSprite* bare = DynamicSprite::create("");
    bare->setActive(true, (dir_ / "none.png").string());
    h->addChild(bare);

    offScreen(h);
    // Five seconds, long enough for two expiries, so being spared once by the skip flag can't pass
    // for being left alone.
    frames(300);
    EXPECT_TRUE(cached(path)->hasGpuCopy());
    EXPECT_TRUE(cached(other)->hasGpuCopy());
    onScreen(h);
    frames(5);
    EXPECT_EQ(DynamicSprite::DynamicSyncHelper::getInstance()->queuedCount(), 0u);
}

// Both sprites show the one texture cached under the path. The timer of the sprite that is away
// must not take the pixels from the one still being drawn.
TEST_F(DynamicSpriteTest, ATextureShownOnScreenByAnotherSpriteIsKept) {
    const std::string path = picture("shared");
    engine::Node* away = holder();
    engine::Node* here = holder();
    sprite(path, away);
    sprite(path, here);
    offScreen(away);
    frames(300);
    EXPECT_TRUE(cached(path)->hasGpuCopy());
}

TEST_F(DynamicSpriteTest, VisibilityReachesHalfAWindowBeyondEachEdge) {
    DynamicSprite* s = DynamicSprite::create("");
    const engine::Size tiny(2, 2);
    // The check takes the transform of the sprite's corner, so stepping back by half of the 2 × 2
    // size puts its centre at x, y.
    auto at = [](float x, float y) { return engine::Transform::translation(x - 1, y - 1); };
    struct Case {
        float x, y;
        bool visible;
    };
    // With a 480 wide window the reach is from -240 to 720: x = 672 is seen and 768 is not, -192
    // is seen and -288 is not.
    const Case cases[] = {
        {kW / 2.0f, kH / 2.0f, true},   {kW + 0.4f * kW, kH / 2.0f, true}, {kW + 0.6f * kW, kH / 2.0f, false},
        {-0.4f * kW, kH / 2.0f, true},  {-0.6f * kW, kH / 2.0f, false},    {kW / 2.0f, kH + 0.4f * kH, true},
        {kW / 2.0f, -0.6f * kH, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->customCheckVisibility(at(c.x, c.y), tiny), c.visible) << c.x << "," << c.y;
    // A big sprite counts its half extent too.
    EXPECT_TRUE(s->customCheckVisibility(engine::Transform::translation(kW + 0.6f * kW - 100, 0),
                                         engine::Size(200, 10)));
}

TEST_F(DynamicSpriteTest, AFileThatDoesNotDecodeIsRetriedAtMostEveryTwoSeconds) {
    const std::string path = picture("bad");
    engine::Node* h = holder();
    DynamicSprite* s = sprite(path, h);
    offScreen(h);
    frames(125);
    // The pixels must be gone first, or coming back on screen would ask for no reload.
    ASSERT_FALSE(s->getTexture()->hasGpuCopy());
    // Overwritten only after the picture was cached and freed, so the reload is the first to meet
    // the bad contents. The temporary stream closes at the end of this statement, which puts the
    // bytes on disk before the sprite is seen.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a picture";
    auto* helper = DynamicSprite::DynamicSyncHelper::getInstance();
    const auto before = helper->acceptedPushes();
    onScreen(h);
    // Six seconds on screen, letting the worker finish each attempt.
    for (int i = 0; i < 360; ++i) {
        frames(1);
        waitForQueue();
    }
    const auto attempts = helper->acceptedPushes() - before;
    // Tries two seconds apart fall at about 0, 2 and 4 s, with a fourth possible near 6 s. The
    // range also leaves room for the frames that waitForQueue() adds.
    EXPECT_GE(attempts, 2u);
    EXPECT_LE(attempts, 4u);
    EXPECT_FALSE(s->getTexture()->hasGpuCopy());
}

TEST_F(DynamicSpriteTest, TheWorkerSleepsWhileItsOnlyEntryWaitsForTheMainThread) {
    const std::string path = picture("idle");
    engine::Node* h = holder();
    DynamicSprite* s = sprite(path, h);
    offScreen(h);
    frames(125);
    ASSERT_FALSE(s->getTexture()->hasGpuCopy());
    onScreen(h);
    frames(1);  // queues the reload; the worker takes it and posts its completion
    auto& mainThread = engine::MainThreadQueue::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits without stepping a frame, since a step would run the completion and end the state
    // under test.
    while (mainThread.pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(DynamicSprite::DynamicSyncHelper::getInstance()->queuedCount(), 1u);  // taken, not finished
    // A worker that spun on its taken entry would burn this whole wait.
    const std::clock_t before = std::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // On POSIX systems clock() adds up the CPU time of all threads, so a spinning worker shows
    // even while this thread sleeps: about 0.3 s against the limit of 0.1.
    const double cpuSeconds = double(std::clock() - before) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuSeconds, 0.1);
    waitForQueue();
    EXPECT_TRUE(s->getTexture()->hasGpuCopy());
}

TEST_F(DynamicSpriteTest, TheFileIsLookedUpWhenTheReloadIsQueuedNotOnTheWorker) {
    // A relative name, found under the content root. The root changes after
    // the reload is queued (the worker held back meanwhile): the reload must
    // read the file the name meant when the sprite asked, and the worker
    // must not read the search paths the main thread writes.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string oldRoot = files.getContentRoot();
    files.setContentRoot(dir_.string() + "/");
    std::vector<std::uint8_t> px(16 * 16 * 4, 120);
    auto* image = engine::Image::create();
    image->initWithRawData(px.data(), 16, 16);
    ASSERT_TRUE(image->saveToFile((dir_ / "relative.png").string()));
    ASSERT_NE(engine::TextureCache::getInstance()->addImage("relative.png"), nullptr);
    // Cached under the relative name, so that is the key TearDown has to remove.
    paths_.push_back("relative.png");

    engine::Node* h = holder();
    DynamicSprite* s = sprite("relative.png", h);
    offScreen(h);
    frames(125);
    ASSERT_FALSE(s->getTexture()->hasGpuCopy());
    auto* helper = DynamicSprite::DynamicSyncHelper::getInstance();
    // With the worker held, the entry is sure to be still waiting when the root changes below.
    helper->setWorkerPaused(true);
    onScreen(h);
    frames(1);
    ASSERT_EQ(helper->queuedCount(), 1u);
    fs::create_directories(dir_ / "elsewhere");
    // The new root is an empty folder. A lookup made from here on would not find relative.png, and
    // the pixels would stay away.
    files.setContentRoot((dir_ / "elsewhere").string() + "/");
    helper->setWorkerPaused(false);
    waitForQueue();
    files.setContentRoot(oldRoot);
    EXPECT_TRUE(s->getTexture()->hasGpuCopy());
}

// All rows sit in one holder, so they leave, expire and return together, which is the heaviest
// case for the skip flag and the queue.
TEST_F(DynamicSpriteTest, ScrollingTwoHundredRowsAThousandTimesHoldsTextureMemoryFlat) {
    engine::Node* list = holder();
    std::vector<DynamicSprite*> rows;
    for (int i = 0; i < 200; ++i) rows.push_back(sprite(picture("row" + std::to_string(i)), list));
    const auto textures = engine::Texture2D::liveTextures();
    auto withPixels = [&] {
        int n = 0;
        for (DynamicSprite* r : rows) n += r->getTexture()->hasGpuCopy() ? 1 : 0;
        return n;
    };
    int most = 0;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        offScreen(list);
        // One expiry per row, as 2.5 s is short of a second one at 4 s. Of 200 expiries on the
        // same frame, alternate ones free, which leaves 100 textures with pixels.
        frames(5, 0.5f);  // 2.5 s away: every other expiry frees
        most = std::max(most, withPixels());
        onScreen(list);
        frames(1);
        waitForQueue();
    }
    // The count of texture objects is the same as before the first cycle: reloads refill the
    // existing textures and leave no new ones behind.
    EXPECT_EQ(engine::Texture2D::liveTextures(), textures);
    EXPECT_LE(most, 100);          // each time away gave back at least half
    EXPECT_EQ(withPixels(), 200);  // everything back once on screen
}

}  // namespace
