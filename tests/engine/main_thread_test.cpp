// Main-thread-only entry points report a call from another thread. The
// check is forced on in this test's own code (see CMakeLists.txt); the
// engine's entry points carry it when the library is built without NDEBUG.
#include "engine/base/main_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread_queue.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/sound/audio_engine.h"

namespace {

// Runs engine calls on a short-lived second thread and checks which names the main-thread check
// reports. The fixture fetches the director on the test's thread, empties this shared list and
// installs countReport, which records the name and returns, so a test can go on to inspect it. The
// death test installs no reporter and expects the process to end instead.
std::vector<std::string> reports;
void countReport(const char* where) { reports.emplace_back(where); }

// Joining before returning means the list is never touched by two threads at once and the lambdas
// may capture locals by reference.
void onAnotherThread(const std::function<void()>& fn) { std::thread(fn).join(); }

class MainThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance();  // this thread is the main one
        reports.clear();
        engine::setOffMainThreadReport(countReport);
    }
    void TearDown() override { engine::setOffMainThreadReport(nullptr); }
};

TEST_F(MainThreadTest, OnlyACallFromAnotherThreadIsReportedWithItsName) {
    engine::assertMainThread("on main");
    EXPECT_TRUE(engine::onMainThread());
    EXPECT_TRUE(reports.empty());
    // Starts as true so that the false expected below also proves the lambda ran.
    bool otherIsMain = true;
    onAnotherThread([&] {
        otherIsMain = engine::onMainThread();
        engine::assertMainThread("elsewhere");
    });
    EXPECT_FALSE(otherIsMain);
    EXPECT_EQ(reports, std::vector<std::string>{"elsewhere"});
}

TEST(MainThreadDeathTest, ByDefaultTheReportIsOneLineAndAnAbort) {
    // The threadsafe style runs the test binary again for the dying child instead of continuing
    // from a bare fork, which matters for a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::Director::getInstance();
    EXPECT_DEATH(onAnotherThread([] { engine::assertMainThread("Node::addChild"); }),
                 "glimmora: Node::addChild called off the main thread");
}

// Each engine entry point that belongs to the main thread, called from another.
TEST_F(MainThreadTest, TheEngineEntryPointsReportACallFromAnotherThread) {
    if (!engine::mainThreadChecksBuiltIn()) GTEST_SKIP() << "the engine library was built with NDEBUG";
    engine::Node* parent = engine::Node::create();
    engine::Node* child = engine::Node::create();
    // These references keep both nodes alive through every case, even if a pool is drained on the
    // way.
    parent->retain();
    child->retain();
    engine::Image* image = engine::Image::create();
    const std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    image->initWithRawData(px.data(), 4, 4);
    int tag = 0;
    struct Case {
        const char* where;
        std::function<void()> call;
    };
    // Order matters: schedule comes before unschedule with the same key and target, and addImage
    // and addChild before the calls that undo them.
    const std::vector<Case> cases = {
        {"Director::step", [] { engine::Director::getInstance()->step(1.0f / 60); }},
        {"Scheduler::schedule",
         [&] {
             engine::Director::getInstance()->getScheduler()->schedule([](float) {}, &tag, 0, false, "t");
         }},
        {"Scheduler::unschedule",
         [&] { engine::Director::getInstance()->getScheduler()->unschedule("t", &tag); }},
        {"TextureCache::addImage",
         [&] { engine::TextureCache::getInstance()->addImage(image, "main-thread-test"); }},
        {"TextureCache::removeTextureForKey",
         [] { engine::TextureCache::getInstance()->removeTextureForKey("main-thread-test"); }},
        {"Node::addChild", [&] { parent->addChild(child); }},
        {"Node::removeChild", [&] { parent->removeChild(child); }},
        {"MainThreadQueue::drain", [] { engine::MainThreadQueue::getInstance().drain(); }},
        {"AudioEngine::playEffect",
         [] { engine::AudioEngine::getInstance()->playEffect("none.ogg", false, 1, 0, 1); }},
    };
    for (const Case& c : cases) {
        reports.clear();
        onAnotherThread(c.call);
        // Searches the list instead of comparing it whole, since one call may pass through several
        // checked entry points.
        EXPECT_NE(std::find(reports.begin(), reports.end(), c.where), reports.end()) << c.where;
    }
    parent->release();
    child->release();
    engine::AutoreleasePool::drainCurrent();
}

}  // namespace
