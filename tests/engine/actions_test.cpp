// Actions and easings: values at chosen times, composition, repetition, removal.

#include "engine/actions/actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/action_manager.h"
#include "engine/actions/tween.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Checks the engine's actions by running them on a node in a live scene, stepping time by hand and
// comparing the node's properties with worked-out values. A test hands an action to a node with
// runAction, lets time pass through advance() or the fixture's frames(), then reads position,
// scale, rotation, opacity or a call counter. The shared node starts fresh for each test as a
// child of the running scene, so its actions are stepped as soon as frames run. Small steps test
// values along the way, while single long steps test how leftover time is passed on.
class ActionsTest : public enginetest::EngineFixture {
protected:
    // The base set-up runs first because the scene and the node are made with the engine it
    // prepares. The node must be in the running scene: as
    // ActionsWaitUntilTheNodeRunsAndPauseWithIt shows, actions on a node without a parent make no
    // progress.
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Steps in 10 ms frames (exact in binary only approximately; the engine allows for that).
    void advance(float seconds) {
        // Rounds instead of truncating, since a quotient that lands just under a whole number
        // would otherwise lose a frame. Times that are not multiples of 0.01 s are moved to the
        // nearest frame.
        const int n = int(std::lround(seconds / 0.01f));
        frames(n, 0.01f);
    }
    Scene* scene = nullptr;
    // Not retained here; being the scene's child is what keeps it alive between frames.
    Node* node = nullptr;
};

// Table test: each case builds one action, runs it on the reset node up to the time "at", and
// compares one property with "want". Linear cases are start plus change times elapsed share, so
// MoveBy 80 over 2 s gives 80 * 0.5 / 2 = 20 after 0.5 s.
TEST_F(ActionsTest, IntervalActionsAtChosenTimes) {
    struct Case {
        std::string name;
        // A factory, not a ready action, so each action is created only when its own case begins.
        std::function<Action*()> make;
        float at;
        std::function<float(Node*)> read;
        float want;
    };
    auto px = [](Node* n) { return n->getPositionX(); };
    auto py = [](Node* n) { return n->getPositionY(); };
    auto sx = [](Node* n) { return n->getScaleX(); };
    auto sy = [](Node* n) { return n->getScaleY(); };
    auto rot = [](Node* n) { return n->getRotation(); };
    auto op = [](Node* n) { return float(n->getOpacity()); };
    auto red = [](Node* n) { return float(n->getColor().r); };
    // With rate 2, EaseIn squares the time share (0.5 gives 0.25, so x is 25) and EaseOut takes
    // its root (0.25 gives 0.5, so x is 50). EaseInOut squares the doubled share and halves it:
    // 0.5 * 0.5 * 0.5 = 0.125, so x is 12.5. RotateTo 270 ends at -90 because a quarter turn back
    // is shorter than three quarters forward.
    const Case cases[] = {
        {"MoveTo half", [] { return MoveTo::create(1, Vec2(100, 50)); }, 0.5f, px, 50},
        {"MoveTo end", [] { return MoveTo::create(1, Vec2(100, 50)); }, 1.0f, py, 50},
        {"MoveBy quarter", [] { return MoveBy::create(2, Vec2(0, 80)); }, 0.5f, py, 20},
        {"ScaleTo one factor", [] { return ScaleTo::create(1, 3); }, 0.5f, sy, 2},
        {"ScaleTo x and y", [] { return ScaleTo::create(1, 2, 5); }, 1.0f, sy, 5},
        {"ScaleBy", [] { return ScaleBy::create(1, 4, 2); }, 1.0f, sx, 4},
        {"RotateBy", [] { return RotateBy::create(1, 120); }, 0.25f, rot, 30},
        {"RotateTo short way", [] { return RotateTo::create(1, 270); }, 1.0f, rot, -90},
        {"FadeOut", [] { return FadeOut::create(1); }, 0.5f, op, 128},
        {"FadeTo", [] { return FadeTo::create(1, 100); }, 1.0f, op, 100},
        {"TintTo", [] { return TintTo::create(1, 0, 0, 0); }, 0.5f, red, 128},
        {"TintTo zero time", [] { return TintTo::create(0, 10, 0, 0); }, 0.01f, red, 10},
        {"EaseIn rate 2", [] { return EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2); }, 0.5f, px, 25},
        {"EaseOut rate 2", [] { return EaseOut::create(MoveBy::create(1, Vec2(100, 0)), 2); }, 0.25f, px, 50},
        {"EaseInOut rate 2", [] { return EaseInOut::create(MoveBy::create(1, Vec2(100, 0)), 2); }, 0.25f, px,
         12.5f},
        {"EaseBackIn dips below 0", [] { return EaseBackIn::create(MoveBy::create(1, Vec2(100, 0))); }, 0.3f,
         px, 100 * tween::backIn(0.3f)},
        {"EaseBackOut overshoots", [] { return EaseBackOut::create(MoveBy::create(1, Vec2(100, 0))); }, 0.7f,
         px, 100 * tween::backOut(0.7f)},
        {"EaseElasticOut default period",
         [] { return EaseElasticOut::create(MoveBy::create(1, Vec2(100, 0))); }, 0.2f, px,
         100 * tween::elasticOut(0.2f, 0.3f)},
        {"EaseBounceOut", [] { return EaseBounceOut::create(MoveBy::create(1, Vec2(100, 0))); }, 0.5f, px,
         100 * tween::bounceOut(0.5f)},
        {"Easing ends exactly", [] { return EaseElasticOut::create(MoveBy::create(1, Vec2(100, 0)), 0.1f); },
         1.0f, px, 100},
    };
    for (const Case& c : cases) {
        // Many cases stop reading before their action ends, so the leftover action must go or it
        // would keep changing the node during the next case. The resets below matter too, because
        // relative actions build on the current value.
        node->stopAllActions();
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->setColor(Color3B::WHITE);
        node->runAction(c.make());
        advance(c.at);
        // The tolerance takes in small frame-sum errors but is under one step of opacity or
        // colour: half of 255 is 127.5, and a reading of 127 would fail against 128.
        EXPECT_NEAR(c.read(node), c.want, 0.6f) << c.name;
    }
}

TEST_F(ActionsTest, EasingCurvesHaveTheirShapes) {
    EXPECT_FLOAT_EQ(tween::easeIn(0.5f, 2), 0.25f);
    EXPECT_FLOAT_EQ(tween::easeOut(0.25f, 2), 0.5f);
    EXPECT_LT(tween::backIn(0.3f), 0);            // pulls back first
    EXPECT_GT(tween::backOut(0.7f), 1);           // overshoots
    EXPECT_GT(tween::elasticOut(0.1f, 0.3f), 1);  // springs past the end early
    EXPECT_FLOAT_EQ(tween::bounceOut(1), 1);
    // The first arc of the curve is 7.5625 * t * t, and 7.5625 is 2.75 squared, so it reaches 1 at
    // t = 1 / 2.75.
    EXPECT_NEAR(tween::bounceOut(1 / 2.75f), 1, 1e-5);  // first touch of the ground
    // Every curve tried here must map 0 to 0 and 1 to 1, or an eased action would jump at its
    // start or miss its target at the end.
    for (float t : {0.0f, 1.0f}) {
        EXPECT_NEAR(tween::backIn(t), t, 1e-6);
        EXPECT_NEAR(tween::backOut(t), t, 1e-6);
        EXPECT_NEAR(tween::elasticOut(t, 0.3f), t, 1e-6);
        EXPECT_NEAR(tween::easeInOut(t, 3), t, 1e-6);
    }
}

TEST_F(ActionsTest, SequenceRunsPartsInTurnAndCallsAtTheirMoment) {
    std::vector<std::string> log;
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                     CallFunc::create([&] { log.push_back("a"); }), DelayTime::create(0.2f),
                                     MoveTo::create(0.3f, Vec2(0, 0)),
                                     CallFunc::create([&] { log.push_back("b"); }), nullptr));
    advance(0.25f);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3);
    EXPECT_TRUE(log.empty());
    // Total 0.51 s, one frame past the end of the first move, so rounding in the summed steps
    // cannot hold back the callback. The sequence is now in its delay and x rests at 10.
    advance(0.26f);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    // The MoveTo begins at 0.7 s and lasts 0.3 s. Reading 5 half way shows that it takes its start
    // from where the node is then, 10, and not from x when the sequence was created.
    advance(0.34f);  // 0.85 s: half way back
    EXPECT_NEAR(node->getPositionX(), 5, 0.5);
    advance(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ALongFrameRunsEveryPassedPartOnce) {
    int calls = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), MoveBy::create(0.1f, Vec2(10, 0)),
                                     CallFunc::create([&] { ++calls; }), MoveBy::create(0.1f, Vec2(10, 0)),
                                     CallFunc::create([&] { ++calls; })));
    // One 5 s frame covers the whole 0.2 s sequence, so every callback must fire and both moves
    // must reach their ends, 10 + 10, within a single step.
    frames(1, 5.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4);
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, SpawnRunsPartsTogetherForTheLongestDuration) {
    node->runAction(
        Spawn::create(MoveBy::create(1, Vec2(100, 0)), ScaleTo::create(0.5f, 2), FadeOut::create(0.25f)));
    // The fade and the scaling are over by now and hold their end values, while the move is half
    // done. The spawn counts as one running action until its longest part ends.
    advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsNTimesAndRepeatForeverCarriesLeftoverTime) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create([&] { ++calls; })), 3));
    // Two full rounds of 0.1 s have ended and the third is half way, hence two calls.
    advance(0.25f);
    EXPECT_EQ(calls, 2);
    advance(1);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 3, 1e-3);

    Node* spinner = Node::create();
    scene->addChild(spinner);
    spinner->runAction(RepeatForever::create(RotateBy::create(0.3f, 30)));
    // The first round gives 30 degrees and the remaining 0.15 s gives 15 more, so time left over
    // at the end of a round is carried into the next. The 3 s that follow are ten rounds, 300
    // degrees.
    frames(1, 0.45f);  // one and a half rounds in one step
    EXPECT_NEAR(spinner->getRotation(), 45, 1e-3);
    frames(100, 0.03f);
    EXPECT_NEAR(spinner->getRotation(), 45 + 300, 1e-2);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);

    int pulses = 0;
    Node* pulser = Node::create();
    scene->addChild(pulser);
    // A round without duration uses up no time, so repeating until the frame's time is spent would
    // never finish.
    pulser->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++pulses; }))));
    frames(4);
    EXPECT_EQ(pulses, 4);  // a zero-length round runs once a frame
}

TEST_F(ActionsTest, RemoveSelfDetachesAndCleansUp) {
    Node* child = Node::create();
    scene->addChild(child);
    bool after = false;
    child->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    child->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                      CallFunc::create([&] { after = true; })));
    // Removal drops the scene's hold on the child, so this reference keeps it valid for the checks
    // below. The final count of 1 is this reference alone.
    child->retain();
    advance(0.2f);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);  // cleanup stopped the forever move
    EXPECT_TRUE(after);                                 // the rest of the sequence still ran that frame
    EXPECT_EQ(child->getReferenceCount(), 1u);
    child->release();
}

TEST_F(ActionsTest, StopAndTagsAndHiddenNodes) {
    Action* a = node->runAction(MoveBy::create(1, Vec2(100, 0)));
    a->setTag(7);
    node->runAction(FadeOut::create(1));
    EXPECT_EQ(node->getActionByTag(7), a);
    advance(0.5f);
    node->stopActionByTag(7);
    advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_EQ(node->getOpacity(), 0);

    node->setVisible(false);  // hidden nodes keep animating
    node->runAction(MoveTo::create(0.1f, Vec2(0, 0)));
    advance(0.1f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);

    // Starts from x = 0, so the 0.1 s before the stop leaves x at 10, and the following second
    // must add nothing.
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(ScaleTo::create(1, 2));
    advance(0.1f);
    node->stopAllActions();
    advance(1);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    // Asks the manager, not the node, so the count covers actions on all nodes.
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsWaitUntilTheNodeRunsAndPauseWithIt) {
    Node* loose = Node::create();
    loose->retain();  // kept alive across frames while it has no parent
    loose->runAction(MoveBy::create(1, Vec2(100, 0)));
    advance(0.5f);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    // The scene holds the node from here on, so the test's own reference can go.
    loose->release();
    // Reading 50 and not 100 afterwards shows that the half second spent without a parent was not
    // counted.
    advance(0.5f);
    EXPECT_NEAR(loose->getPositionX(), 50, 1e-3);
    loose->pause();
    advance(0.5f);
    EXPECT_NEAR(loose->getPositionX(), 50, 1e-3);
    loose->resume();
    advance(0.5f);
    EXPECT_NEAR(loose->getPositionX(), 100, 1e-3);
}

TEST_F(ActionsTest, CallbackThatStopsItsOwnSequenceIsSafe) {
    int calls = 0;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         ++calls;
                                         // Removes the sequence while that same sequence is still
                                         // calling this lambda, so the engine has to cope with its
                                         // disappearance in mid-step and must not start the move
                                         // after it.
                                         node->stopAllActions();
                                     }),
                                     MoveBy::create(1, Vec2(10, 0))));
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CloneRunsIndependently) {
    auto* move = MoveBy::create(1, Vec2(10, 0));
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(move);
    // Cloned after the original was started on another node; both must still cover the full
    // distance, each on its own node.
    other->runAction(move->clone());
    advance(1);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 10, 1e-3);
}

}  // namespace
