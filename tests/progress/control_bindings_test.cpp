// The key table: defaults, rebinding with conflicts refused, the store.

#include "progress/control_bindings.h"

#include <gtest/gtest.h>

#include "progress/name.h"
#include "progress_fixture.h"

namespace {

using engine::KeyCode;
using Result = ControlBindings::BindResult;

// Checks the table that maps keys to play actions, working on local copies that start from
// defaults(). bind() changes one slot of a copy and reports an outcome, and actionFor() looks a
// key up. The store matters only in the last two tests, where save() and load() carry a table
// across a restart or meet damaged values.
class Bindings : public ProgressTest {
protected:
    // The key ranges go onto the store before the base fixture's set-up runs; the restart test has
    // to apply them again after restartProcess(), before it loads.
    void SetUp() override {
        ControlBindings::applyRanges(store());
        ProgressTest::SetUp();
    }
    // Fails the test but carries on when the key drives nothing, since a fatal ASSERT cannot be
    // used in a function that returns a value. The starting PAUSE only keeps the result from being
    // uninitialised, so a PAUSE that comes with a failure says nothing about the key.
    static PlayAction actionOf(const ControlBindings& b, KeyCode key) {
        PlayAction a = PlayAction::PAUSE;
        EXPECT_TRUE(b.actionFor(key, a)) << ControlBindings::keyName(key);
        return a;
    }
};

struct DefaultCase {
    KeyCode key;
    PlayAction action;
};

TEST_F(Bindings, DefaultsDriveEveryActionFromKeysAndPad) {
    const ControlBindings b = ControlBindings::defaults();
    const DefaultCase cases[] = {
        {KeyCode::KEY_LEFT_ARROW, PlayAction::LEFT},        {KeyCode::KEY_RIGHT_ARROW, PlayAction::RIGHT},
        {KeyCode::KEY_DOWN_ARROW, PlayAction::SOFT_DROP},   {KeyCode::KEY_SPACE, PlayAction::HARD_DROP},
        {KeyCode::KEY_UP_ARROW, PlayAction::ROTATE},        {KeyCode::KEY_Z, PlayAction::ROTATE},
        {KeyCode::KEY_X, PlayAction::ROTATE_CLOCKWISE},     {KeyCode::KEY_P, PlayAction::PAUSE},
        {KeyCode::KEY_PAD_LEFT, PlayAction::LEFT},          {KeyCode::KEY_PAD_RIGHT, PlayAction::RIGHT},
        {KeyCode::KEY_PAD_DOWN, PlayAction::SOFT_DROP},     {KeyCode::KEY_PAD_Y, PlayAction::HARD_DROP},
        {KeyCode::KEY_PAD_A, PlayAction::ROTATE_CLOCKWISE}, {KeyCode::KEY_PAD_B, PlayAction::ROTATE},
        {KeyCode::KEY_PAD_START, PlayAction::PAUSE},
    };
    for (const DefaultCase& c : cases)
        EXPECT_EQ(actionOf(b, c.key), c.action) << ControlBindings::keyName(c.key);
    // Only the returned bool counts for keys that drive nothing, so this variable is never read.
    PlayAction unused;
    EXPECT_FALSE(b.actionFor(KeyCode::KEY_Q, unused));
    EXPECT_FALSE(b.actionFor(KeyCode::KEY_NONE, unused));
    EXPECT_FALSE(b.actionFor(KeyCode::KEY_ESCAPE, unused));
}

TEST_F(Bindings, ReboundKeyDrivesTheActionAndTheOldOneNoLonger) {
    ControlBindings b = ControlBindings::defaults();
    // Slot 0 of LEFT held the left arrow, so binding A there replaces the arrow instead of adding
    // a second key.
    EXPECT_EQ(b.bind(PlayAction::LEFT, 0, KeyCode::KEY_A).result, Result::BOUND);
    EXPECT_EQ(actionOf(b, KeyCode::KEY_A), PlayAction::LEFT);
    PlayAction a;
    EXPECT_FALSE(b.actionFor(KeyCode::KEY_LEFT_ARROW, a));
    // The old key is free for another action now.
    EXPECT_EQ(b.bind(PlayAction::HARD_DROP, 1, KeyCode::KEY_LEFT_ARROW).result, Result::BOUND);
    EXPECT_EQ(actionOf(b, KeyCode::KEY_LEFT_ARROW), PlayAction::HARD_DROP);
    // The arrow went into slot 1, so Space in slot 0 still drops the piece.
    EXPECT_EQ(actionOf(b, KeyCode::KEY_SPACE), PlayAction::HARD_DROP);
}

TEST_F(Bindings, ConflictIsRefusedAndNamesTheHolder) {
    ControlBindings b = ControlBindings::defaults();
    const ControlBindings before = b;
    const ControlBindings::Outcome taken = b.bind(PlayAction::LEFT, 0, KeyCode::KEY_X);
    EXPECT_EQ(taken.result, Result::TAKEN);
    EXPECT_EQ(taken.holder, PlayAction::ROTATE_CLOCKWISE);
    EXPECT_EQ(taken.holderSlot, 0);
    // The other slot of the same action holds it too.
    const ControlBindings::Outcome same = b.bind(PlayAction::ROTATE, 0, KeyCode::KEY_Z);
    // Up is in slot 0 of ROTATE and Z in slot 1, so asking for Z in slot 0 is a conflict within
    // one action.
    EXPECT_EQ(same.result, Result::TAKEN);
    EXPECT_EQ(same.holder, PlayAction::ROTATE);
    EXPECT_EQ(same.holderSlot, 1);
    // P already sits in this very slot, which counts as no change and not as a conflict.
    EXPECT_EQ(b.bind(PlayAction::PAUSE, 0, KeyCode::KEY_P).result, Result::UNCHANGED);
    EXPECT_TRUE(b == before);
}

TEST_F(Bindings, ReservedKeysAndEmptyFirstSlotsAreRefused) {
    ControlBindings b = ControlBindings::defaults();
    const ControlBindings before = b;
    // Pad A drives ROTATE_CLOCKWISE by default, yet the answer is RESERVED and not TAKEN.
    for (KeyCode k : {KeyCode::KEY_ESCAPE, KeyCode::KEY_BACKSPACE, KeyCode::KEY_F11, KeyCode::KEY_OTHER,
                      KeyCode::KEY_PAD_A, KeyCode::KEY_PAD_DETACHED})
        EXPECT_EQ(b.bind(PlayAction::LEFT, 0, k).result, Result::RESERVED) << int(k);
    EXPECT_EQ(b.bind(PlayAction::LEFT, 0, KeyCode::KEY_NONE).result, Result::EMPTY);
    EXPECT_EQ(b.bind(PlayAction::LEFT, 2, KeyCode::KEY_A).result, Result::RESERVED);  // no third slot
    // Compared before the next bind, which does change the table.
    EXPECT_TRUE(b == before);
    // KEY_NONE empties a second slot, while in slot 0 it is refused as EMPTY, so the action keeps
    // its first key.
    EXPECT_EQ(b.bind(PlayAction::ROTATE, 1, KeyCode::KEY_NONE).result, Result::BOUND);  // second slot clears
    PlayAction a;
    EXPECT_FALSE(b.actionFor(KeyCode::KEY_Z, a));
}

TEST_F(Bindings, SurvivesARestartUnderItsOwnKeys) {
    ControlBindings b = ControlBindings::defaults();
    b.bind(PlayAction::ROTATE_CLOCKWISE, 0, KeyCode::KEY_W);
    b.bind(PlayAction::PAUSE, 1, KeyCode::KEY_F1);
    b.save(store());
    restartProcess();
    ControlBindings::applyRanges(store());
    const ControlBindings loaded = ControlBindings::load(store());
    EXPECT_TRUE(loaded == b);
    EXPECT_EQ(loaded.key(PlayAction::ROTATE_CLOCKWISE, 0), KeyCode::KEY_W);
    // The first slot is stored under the action's bare name and the second with "_2" added, each
    // as the key code's integer.
    EXPECT_EQ(stored("bind_rotate_clockwise"), int(KeyCode::KEY_W));
    EXPECT_EQ(stored("bind_pause_2"), int(KeyCode::KEY_F1));
    // The phone's keys keep their meaning.
    EXPECT_EQ(stored(Name::LIFE), -12345);
}

TEST_F(Bindings, DamagedStoredTableReadsAsTheDefaults) {
    // X is the default key of ROTATE_CLOCKWISE, so storing it for LEFT as well makes two actions
    // claim one key.
    const int x = int(KeyCode::KEY_X);
    struct Damage {
        const char* key;
        int value;
    };
    const Damage cases[] = {
        {"bind_left", x},                         // bound twice
        {"bind_left", 0},                         // an action without its key
        {"bind_left", int(KeyCode::KEY_ESCAPE)},  // reserved
        {"bind_left", 9999},                      // out of range
    };
    for (const Damage& d : cases) {
        // Each case overwrites the same entry, so only one kind of damage is in the store at a
        // time.
        store().setIntegerForKey(d.key, d.value);
        EXPECT_TRUE(ControlBindings::load(store()) == ControlBindings::defaults()) << d.key << "=" << d.value;
    }
}

}  // namespace
