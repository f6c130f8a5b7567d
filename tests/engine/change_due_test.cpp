// When the next change is due (Director::nextChangeDue): what the window
// loop sleeps to. A still scene has nothing due; anything that may change
// the next frame makes it due at once; timers and nodes that know better say
// how long they may wait.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/actions/interval_actions.h"
#include "engine/base/main_thread_queue.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();

// A node whose update says when it is next due.
class Waiting : public Node {
public:
    static Waiting* create(float due) {
        auto* w = new Waiting();
        w->init();
        w->due = due;
        w->scheduleUpdate();
        w->autorelease();
        return w;
    }
    float updateDueIn() const override { return due; }
    float due = 0;
};

class ChangeDueTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        attachRenderer(120, 160);
        scene = runScene();
        frames(kSettle);  // drawn, and the heap trimmed after the scene's start
    }
    static constexpr int kSettle = 130;  // frames of 1/60 s: past the 2 s heap trim
    float due() { return director()->nextChangeDue(); }
    Scene* scene = nullptr;
};

TEST_F(ChangeDueTest, AStillSceneHasNothingDue) {
    scene->addChild(Node::create());
    frames(1);
    EXPECT_EQ(due(), kNever);
}

// Each cause, set up on a still scene, and what it makes due.
TEST_F(ChangeDueTest, EachCauseMakesTheNextChangeDue) {
    struct Case {
        const char* name;
        std::function<void(Scene*)> arrange;
        float expected;  // seconds
    };
    const Case cases[] = {
        {"a per-frame update that says nothing", [](Scene* s) { s->addChild(Waiting::create(0)); }, 0},
        {"a node due in 0.25 s", [](Scene* s) { s->addChild(Waiting::create(0.25f)); }, 0.25f},
        {"the earliest of two nodes",
         [](Scene* s) {
             s->addChild(Waiting::create(0.5f));
             s->addChild(Waiting::create(0.125f));
         },
         0.125f},
        {"a node that waits for nothing", [](Scene* s) { s->addChild(Waiting::create(kNever)); }, kNever},
        {"an every-frame schedule", [](Scene* s) { s->schedule([](float) {}, "each"); }, 0},
        {"a schedule every 0.5 s", [](Scene* s) { s->schedule([](float) {}, 0.5f, "half"); }, 0.5f},
        {"a schedule once after 2 s", [](Scene* s) { s->scheduleOnce([](float) {}, 2, "once"); }, 2},
        {"an every-frame schedule with its own due",
         [](Scene* s) {
             s->schedule([](float) {}, "label");
             Director::getInstance()->getScheduler()->setDue("label", s, [] { return 0.75f; });
         },
         0.75f},
        {"a running action", [](Scene* s) { s->runAction(MoveBy::create(1, Vec2(10, 0))); }, 0},
        {"work posted for the main thread", [](Scene*) { MainThreadQueue::getInstance().post([] {}); }, 0},
        {"a redraw asked for", [](Scene*) { Director::getInstance()->setNeedsRedraw(); }, 0},
        {"a poller that runs every frame",
         [](Scene*) { Director::getInstance()->addFramePoller("p", [] {}); }, 0},
        {"an idle poller",
         [](Scene*) {
             Director::getInstance()->addFramePoller(
                 "p", [] {}, [] { return kNever; });
         },
         kNever},
        {"a poller with work in 0.3 s",
         [](Scene*) {
             Director::getInstance()->addFramePoller(
                 "p", [] {}, [] { return 0.3f; });
         },
         0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* s = runScene();
        frames(kSettle);
        ASSERT_EQ(due(), kNever);
        c.arrange(s);
        EXPECT_FLOAT_EQ(due(), c.expected);
        director()->removeFramePoller("p");
        MainThreadQueue::getInstance().drain();
    }
}

TEST_F(ChangeDueTest, ATimerCountsDownAsFramesAreStepped) {
    int runs = 0;
    scene->schedule([&](float) { ++runs; }, 0.5f, "half");
    frames(1, 0.2f);
    EXPECT_NEAR(due(), 0.3f, 1e-5f);
    // The loop sleeps that long and steps it as one frame: the timer runs then.
    frames(1, due());
    EXPECT_EQ(runs, 1);
    EXPECT_NEAR(due(), 0.5f, 1e-5f);
}

TEST_F(ChangeDueTest, AnActionIsDueUntilItEnds) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    frames(1, 0.05f);
    EXPECT_EQ(due(), 0);
    frames(2, 0.05f);
    EXPECT_EQ(due(), kNever);
}

TEST_F(ChangeDueTest, PausedTargetsAreNotDue) {
    Waiting* w = Waiting::create(0);
    scene->addChild(w);
    w->schedule([](float) {}, "each");
    EXPECT_EQ(due(), 0);
    w->pause();
    EXPECT_EQ(due(), kNever);
    w->resume();
    EXPECT_EQ(due(), 0);
}

TEST_F(ChangeDueTest, DueTimesAreInRealSecondsUnderATimeScale) {
    scene->schedule([](float) {}, 0.5f, "half");
    director()->getScheduler()->setTimeScale(0.5f);
    EXPECT_FLOAT_EQ(due(), 1.0f);  // half speed: twice as long
    director()->getScheduler()->setTimeScale(0);
    EXPECT_EQ(due(), kNever);  // stopped time brings nothing
}

TEST_F(ChangeDueTest, ARescheduledKeyForgetsItsDue) {
    scene->schedule([](float) {}, "label");
    director()->getScheduler()->setDue("label", scene, [] { return kNever; });
    EXPECT_EQ(due(), kNever);
    scene->schedule([](float) {}, "label");  // replaced: every frame again
    EXPECT_EQ(due(), 0);
}

// The heap is trimmed 2 s after the frame a replaced scene went: a loop
// asleep wakes for it.
TEST_F(ChangeDueTest, ANewSceneIsDueForItsHeapTrim) {
    runScene();
    frames(1);
    EXPECT_FLOAT_EQ(due(), 2.0f);
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(due(), 1.5f);
    frames(1, due());
    EXPECT_EQ(due(), kNever);
}

}  // namespace
