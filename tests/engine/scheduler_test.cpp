// Per-frame updates and keyed schedules.

#include "engine/core/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Fixture whose scene is already running, so a node added to it starts to receive frames. The
// scene pointer is not retained here.
class SchedulerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }
    Scene* scene = nullptr;
};

// Writes its name into a log shared by several nodes, so a test can compare the order of their
// updates. With a null log it just sums dt.
class Counter : public Node {
public:
    // The log is borrowed and must outlive the frames that reach the node. autorelease() hands
    // over the creating reference, so a caller without a parent for the node must retain it to
    // keep it past the frame.
    static Counter* create(std::vector<std::string>* log, std::string name) {
        auto* c = new Counter();
        c->log_ = log;
        c->name_ = std::move(name);
        c->init();
        c->autorelease();
        return c;
    }
    void update(float dt) override {
        total += dt;
        if (log_) log_->push_back(name_);
    }
    float total = 0;

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderAndOnlyWhileRunning) {
    std::vector<std::string> log;
    Counter* a = Counter::create(&log, "a");
    Counter* b = Counter::create(&log, "b");
    Counter* c = Counter::create(&log, "c");
    // Scheduling comes before addChild on purpose: the request has to be kept until the node
    // enters the running scene.
    a->scheduleUpdate();
    b->scheduleUpdateWithPriority(-1);
    c->scheduleUpdate();
    c->retain();  // outlives the frame without a parent
    scene->addChild(a);
    scene->addChild(b);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));  // c is not in the scene yet
    log.clear();
    scene->addChild(c);
    // The scene holds its own reference by now. Releasing before addChild would drop the last one,
    // as the pool gave up its reference in the frame before.
    c->release();
    frames(1, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
    // Just the second frame's dt: the frame c missed is not made up.
    EXPECT_FLOAT_EQ(c->total, 0.25f);
}

TEST_F(SchedulerTest, KeyedSchedulesRunEveryFrameOrByIntervalAndReplaceByKey) {
    Node* n = Node::create();
    scene->addChild(n);
    int every = 0, byInterval = 0, once = 0;
    float onceDt = 0;
    n->schedule([&](float) { ++every; }, "every");
    n->schedule([&](float) { ++byInterval; }, 0.5f, "half");
    n->scheduleOnce(
        [&](float dt) {
            ++once;
            onceDt = dt;
        },
        0.3f, "once");
    // Ten frames of 0.1 s make 1 s, so the 0.5 s schedule fires twice and the 0.3 s one once.
    frames(10, 0.1f);
    EXPECT_EQ(every, 10);
    EXPECT_EQ(byInterval, 2);
    EXPECT_EQ(once, 1);
    // A timed schedule receives the time elapsed since it was set, not the frame's 0.1. The
    // tolerance absorbs the rounding of the summed steps.
    EXPECT_NEAR(onceDt, 0.3f, 1e-4);
    EXPECT_FALSE(n->isScheduled("once"));
    EXPECT_TRUE(n->isScheduled("every"));

    int replaced = 0;
    n->schedule([&](float) { ++replaced; }, "every");  // same key: the new function takes over
    frames(3, 0.1f);
    EXPECT_EQ(every, 10);
    EXPECT_EQ(replaced, 3);

    int limited = 0;
    // Interval 0, 2 repeats, no delay: one call plus two repeats gives 3 calls, although six
    // frames run.
    n->schedule([&](float) { ++limited; }, 0, 2, 0, "three times");
    frames(6);
    EXPECT_EQ(limited, 3);
}

TEST_F(SchedulerTest, AScheduleMayUnscheduleItselfAndOthers) {
    Node* n = Node::create();
    scene->addChild(n);
    int countdown = 3, other = 0;
    n->schedule([&](float) { ++other; }, "other");
    n->schedule(
        [&](float) {
            if (--countdown == 0) {
                // This removes the function that is being called; the lines below still use its
                // captures, so the closure must live until it returns.
                n->unschedule("countdown");
                n->unschedule("other");
                n->schedule([&](float) { other += 100; }, "late");  // added mid-frame: starts next frame
            }
        },
        "countdown");
    frames(3);
    EXPECT_EQ(countdown, 0);
    EXPECT_FALSE(n->isScheduled("countdown"));
    EXPECT_EQ(other, 3);  // "other" runs before "countdown" in each of the three frames
    frames(1);
    // 3 + 100: "late" ran once and "other" no longer adds its 1.
    EXPECT_EQ(other, 103);
}

TEST_F(SchedulerTest, PauseAndResumeWithTheNodeAndCleanupOnRemoval) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(2);
    n->pause();
    frames(5);
    // Paused frames are dropped, not saved up: one frame after resume() gives 3, not 8.
    EXPECT_EQ(ticks, 2);
    n->resume();
    frames(1);
    EXPECT_EQ(ticks, 3);

    // Keeps the node alive after the scene lets go, so its schedules can still be queried.
    n->retain();
    n->removeFromParentAndCleanup(false);  // exits: paused, still scheduled
    EXPECT_TRUE(n->isScheduled("tick"));
    frames(2);
    EXPECT_EQ(ticks, 3);
    n->release();  // destroying it drops its schedules
    Node* keep = Node::create();
    scene->addChild(keep);
    keep->schedule([&](float) { ++ticks; }, "keep");
    keep->removeFromParent();  // with cleanup
    frames(3);
    EXPECT_EQ(ticks, 3);
    // Counts the whole scheduler, so neither destruction nor removal with cleanup may leave an
    // entry behind.
    EXPECT_EQ(director()->getScheduler()->scheduleCount(), 0u);
}

TEST_F(SchedulerTest, TheFrameStepRunsPostedFunctionsAndPollers) {
    std::vector<std::string> log;
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([&](float) { log.push_back("schedule"); }, "s");
    director()->addFramePoller("poll", [&] { log.push_back("poll"); });
    // The three are registered in the reverse of the expected order, so the log shows the order of
    // the frame's stages, not of registration.
    MainThreadQueue::getInstance().post([&] { log.push_back("posted"); });
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "poll", "schedule"}));
    director()->removeFramePoller("poll");
    log.clear();
    frames(1);
    // The posted function ran once and is gone, while the schedule stays until it is removed.
    EXPECT_EQ(log, std::vector<std::string>{"schedule"});
}

}  // namespace
