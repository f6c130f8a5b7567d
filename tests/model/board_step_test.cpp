// The per-frame driver: falling, lock timing, rising-row countdown, the
// tutorial's gravity rule, resolving and cascades.

#include <gtest/gtest.h>

#include "model/control_tracking.h"
#include "recording_board.h"

namespace {

// Stands in for the player: the board asks isUserControlling, and a test flips `holding` to change
// the answer between steps.
struct Hand : ControlTracking {
    bool isUserControlling() override { return holding; }
    bool holding = false;
};

// Counts the calls instead of setting a flag, so a test can tell a single call from repeated ones.
struct HintPiece : Element {
    using Element::Element;
    void onQuickDownEnd() override { ++hintEnds; }
    int hintEnds = 0;
};

class Step : public ::testing::Test {
protected:
    // Reuses the one fixture piece and resets the fall state by hand. The grid is left alone, so
    // cells locked by an earlier spawn stay in place.
    void spawn(Element::Type type, int col, int row) {
        piece.setType(type, MapPoint::BLOCK);
        piece.x = col;
        piece.y = row;
        board.setCurrentElement(&piece);
        board.state = Board::FALLING;
        board.rowsFallen = 0;
        board.quickDownBonus = true;
    }
    // Frames until the piece locks (state leaves FALLING).
    int framesToLock(float dt, int limit = 100000) {
        // The limit ends the loop for a piece that never locks, in which case the limit itself is
        // returned. A board that is not FALLING gives 0.
        int frames = 0;
        while (board.state == Board::FALLING && frames < limit) {
            board.step(dt);
            ++frames;
        }
        return frames;
    }
    NormalGame game;
    SoundRecorder sounds;
    RecordingBoard board;
    HintPiece piece{nullptr};
    Hand hand;
};

TEST_F(Step, FallsOneRowPerInterval) {
    spawn(Element::T, 5, 18);
    // With the default interval of 0.25 s, two steps of 0.125 s make one row and four more make
    // two: 18, 17, 15. Both values are exact in binary, so no rounding can shift a fall.
    for (int i = 0; i < 2; ++i) board.step(0.125f);
    EXPECT_EQ(piece.y, 17);
    for (int i = 0; i < 4; ++i) board.step(0.125f);
    EXPECT_EQ(piece.y, 15);

    // 0.96666664 s at 60 frames per second is 58 frames. The tolerance of one frame absorbs the
    // rounding error of the summed time.
    board.changeBaseStep(0.96666664f);
    int frames = 0;
    const int from = piece.y;
    while (piece.y == from && frames < 1000) {
        board.step(1.0f / 60);
        ++frames;
    }
    EXPECT_NEAR(frames, 58, 1);
}

TEST_F(Step, WithoutControlTrackingLockDelayRunsOnlyOnFallSteps) {
    spawn(Element::O, 4, 0);
    // 2.0 s of lock delay, taken 0.125 s per fall step (every 0.25 s): 16 steps.
    EXPECT_EQ(framesToLock(0.125f), 32);
    EXPECT_EQ(board.moveEnds, 1);
    EXPECT_EQ(board.state, Board::IDLE);
    // The delay is back at its full value after the lock, ready for the next piece.
    EXPECT_FLOAT_EQ(board.lockDelay, 2.0f);
}

TEST_F(Step, BoxedInPieceLocksOnTheNextFrame) {
    board.setControlTracking(&hand);
    // Only columns 3 and 4 are open in both rows, exactly the width of the O, so it has no room on
    // either side.
    board.paint(0, "XXX..XXXXX");
    board.paint(1, "XXX..XXXXX");
    spawn(Element::O, 3, 0);
    hand.holding = true;  // holding a control does not help a piece that cannot slide
    EXPECT_EQ(framesToLock(1.0f / 60), 1);
}

TEST_F(Step, HeldControlsLengthenTheWaitOfASlidingPiece) {
    board.setControlTracking(&hand);
    spawn(Element::O, 4, 0);
    hand.holding = true;
    for (int i = 0; i < 60; ++i) board.step(1.0f / 60);  // 1 s: far past the 0.3 s of an idle piece
    EXPECT_EQ(board.state, Board::FALLING);
    hand.holding = false;
    const int frames = framesToLock(1.0f / 60);
    EXPECT_GE(frames, 18);  // 0.3 s without control
    EXPECT_LE(frames, 19);
}

// Whatever the player holds or does, a resting piece locks after 2 s on the
// stack, all told: no game can be stalled.
TEST_F(Step, AHeldControlNeverKeepsARestingPieceForEver) {
    struct Play {
        const char* what;
        int every;  // frames between two actions; 0 for none
        int dx, dy;
        bool rotate;
    };
    const Play plays[] = {
        {"held, nothing done", 0, 0, 0, false},
        {"down held", 1, 0, -1, false},
        {"left and right every other frame", 2, 1, 0, false},
        {"rotating every other frame", 2, 0, 0, true},
    };
    board.setControlTracking(&hand);
    for (const Play& p : plays) {
        SCOPED_TRACE(p.what);
        spawn(Element::T, 4, 0);
        hand.holding = true;
        int frames = 0, side = 1;
        while (board.state == Board::FALLING && frames < 20000) {
            if (p.every > 0 && frames % p.every == 0) {
                if (p.rotate) board.rotateCurrentElement();
                if (p.dx != 0 && board.moveCurrentElement(side * p.dx, 0)) side = -side;
                if (p.dy != 0) board.moveCurrentElement(0, p.dy);
            }
            board.step(1.0f / 60);
            ++frames;
        }
        EXPECT_NE(board.state, Board::FALLING) << "locked";
        EXPECT_GE(frames, 119);
        EXPECT_LE(frames, 121);  // 2 s
        EXPECT_FLOAT_EQ(board.restTime, 0) << "the next piece starts with the whole wait";
        for (int r = 0; r < board.rows; ++r)
            for (int c = 0; c < board.cols; ++c) board.cellData[r][c].clear();
    }
}

// The 2 s are counted over every rest of the piece: sliding off a ledge
// and landing again does not start them over.
TEST_F(Step, TheWaitOnTheStackCountsEveryRestOfThePiece) {
    board.setControlTracking(&hand);
    board.changeBaseStep(1.0f / 60);  // one row a frame once it slides off
    board.paint(0, "XXXXX.....");
    spawn(Element::O, 0, 1);  // resting on the ledge at columns 0-1
    hand.holding = true;
    for (int i = 0; i < 90; ++i) board.step(1.0f / 60);  // 1.5 s on the ledge
    ASSERT_EQ(board.state, Board::FALLING);
    for (int i = 0; i < 5; ++i) board.moveCurrentElement(1, 0);  // off the ledge: falls a row and rests
    const int frames = framesToLock(1.0f / 60);
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 32);  // the half second left, and the row it falls
}

TEST_F(Step, TemporaryIntervalKeepsFirstValueAndRestartsDuration) {
    // No piece is set here, yet step still counts this duration down. After 5 s the second call
    // puts it back to 10 s, so 9.5 s leaves 0.5 s and the last 0.6 s ends it. Without the restart,
    // the interval would already have been restored during the 9.5 s step.
    board.changeTimeStep(1.0f / 30, 10);
    board.step(5);
    board.changeTimeStep(0.5f, 10);  // a second call only restarts the duration
    EXPECT_FLOAT_EQ(board.stepInterval, 1.0f / 30);
    board.step(9.5f);
    EXPECT_FLOAT_EQ(board.stepInterval, 1.0f / 30);
    board.step(0.6f);
    EXPECT_FLOAT_EQ(board.stepInterval, 0.25f);
    EXPECT_EQ(board.timeStepLeft, 0);
}

TEST_F(Step, FourthDryLockRaisesARowAndClearsDelayIt) {
    int opens = 0;
    float springs = 0;
    board.setLockOpenCallback([&] { ++opens; });
    board.setSpringCallBack([&] {
        ++springs;
        return 0.5f;
    });
    board.setControlTracking(&hand);
    ASSERT_EQ(board.riseCountdown, 3);
    int col = 0;
    auto dryLock = [&] {
        spawn(Element::DB, col++, 1);
        framesToLock(1.0f / 60);
    };
    dryLock();
    dryLock();
    EXPECT_EQ(opens, 0);
    dryLock();
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(board.riseWarning);
    EXPECT_EQ(board.state, Board::IDLE);
    dryLock();
    EXPECT_EQ(springs, 1);
    EXPECT_EQ(board.state, Board::RESOLVING);
    EXPECT_FLOAT_EQ(board.effectDelay, 0.5f);
    board.runUntil(Board::IDLE);
    EXPECT_EQ(board.risesDone, 1);
    EXPECT_EQ(board.rowText(1), "XXXX......");  // the stack went up by one
    EXPECT_EQ(board.dryLocks, 4);
    EXPECT_EQ(sounds.count(BoardSound::UP), 1);
}

TEST_F(Step, ClearingTwoRowsAddsTwoLocksToTheCountdown) {
    board.setControlTracking(&hand);
    board.paint(0, "XXXXXXXX..");
    board.paint(1, "XXXXXXXX..");
    spawn(Element::O, 8, 0);
    framesToLock(1.0f / 60);
    EXPECT_EQ(board.state, Board::RESOLVING);
    EXPECT_EQ(board.riseCountdown, 5);
    EXPECT_EQ(board.dryLocks, 0);
    // Both the row check and the lock play the clear sound.
    EXPECT_EQ(sounds.count(BoardSound::EAT_MULTI), 1);
    EXPECT_EQ(sounds.count(BoardSound::EAT_SCORE), 1);
    board.runUntil(Board::IDLE);
    EXPECT_EQ(board.clears.size(), 20u);
    EXPECT_TRUE(board.checkMapClear());
}

TEST_F(Step, TutorialHasNoGravityAndNoRises) {
    // The flag has to be set before the board is constructed, because the constructor picks the
    // starting countdown: 1 here against 3 in a normal game. The fixture's own board already
    // exists by now, hence the second one.
    GameConfig::IS_FIRST = true;
    RecordingBoard tutorial;
    EXPECT_EQ(tutorial.riseCountdown, 1);
    tutorial.setControlTracking(&hand);
    piece.setType(Element::Dot, MapPoint::BLOCK);
    piece.x = 5;
    piece.y = 10;
    tutorial.setCurrentElement(&piece);
    // 300 frames are 5 s, enough for twenty falls at the default interval.
    for (int i = 0; i < 300; ++i) tutorial.step(1.0f / 60);
    EXPECT_EQ(piece.y, 10);  // it stays where the player left it
    EXPECT_EQ(tutorial.state, Board::FALLING);
    for (int lock = 0; lock < 3; ++lock) {
        // Moves the piece down by hand until a move is refused, which leaves it resting on the
        // floor or the stack.
        while (tutorial.moveCurrentElement(0, -1)) {
        }
        for (int i = 0; i < 200 && tutorial.state == Board::FALLING; ++i) tutorial.step(1.0f / 60);
        EXPECT_EQ(tutorial.state, Board::IDLE);
        tutorial.state = Board::FALLING;
        // Sets up the next round in a fresh column: the first dot locks in column 5, the following
        // ones in columns 0 and 1.
        piece.x = lock;
        piece.y = 10;
    }
    EXPECT_EQ(tutorial.riseCountdown, 1);  // tutorial locks do not count
    EXPECT_EQ(tutorial.risesDone, 0);

    tutorial.guideState = Board::GUIDE_DONE;  // from now on it falls
    tutorial.state = Board::FALLING;
    piece.x = 9;
    piece.y = 10;
    // Half a second is two fall intervals, so the dot must have moved at least one row.
    for (int i = 0; i < 30; ++i) tutorial.step(1.0f / 60);
    EXPECT_LT(piece.y, 10);
}

TEST_F(Step, TutorialClearPlaysTheFlySound) {
    GameConfig::IS_FIRST = true;
    RecordingBoard tutorial;
    tutorial.setControlTracking(&hand);
    tutorial.paint(0, "XXXXXXXXX.");
    piece.setType(Element::Dot, MapPoint::BLOCK);
    piece.x = 9;
    piece.y = 0;
    tutorial.setCurrentElement(&piece);
    for (int i = 0; i < 30 && tutorial.state == Board::FALLING; ++i) tutorial.step(1.0f / 60);
    EXPECT_EQ(tutorial.state, Board::RESOLVING);
    EXPECT_EQ(sounds.count(BoardSound::FLY_TO_TOP), 1);
}

TEST_F(Step, QuickDownBonusLapsesAfterFallingTooFar) {
    spawn(Element::O, 4, 18);  // height 2: the bonus holds while rowsFallen <= 1
    board.step(0.25f);
    board.step(0.25f);
    // After two steps rowsFallen is already 2 and the bonus still holds; it is the third step that
    // ends it.
    EXPECT_TRUE(board.quickDownBonus);
    EXPECT_EQ(board.rowsFallen, 2);
    board.step(0.25f);
    EXPECT_FALSE(board.quickDownBonus);
    EXPECT_EQ(piece.hintEnds, 1);
    // The piece keeps falling without the bonus, and the hint must not be ended a second time.
    for (int i = 0; i < 5; ++i) board.step(0.25f);
    EXPECT_EQ(piece.hintEnds, 1);
}

TEST_F(Step, ChainedItemsFireNewestFirst) {
    board.paint(0, "XXXgXXXXnX");  // ghost at column 3, magic ground at column 8
    // The match, the state and the delay are set by hand in place of a lock, so only the resolving
    // part runs.
    board.checkMatch(true);
    board.state = Board::RESOLVING;
    board.effectDelay = 0.2f;
    board.setCurrentElement(&piece);
    board.runUntil(Board::IDLE);
    std::vector<int> kinds;
    for (const auto& e : board.effects)
        if (e.kind == Board::EffectData::EFFECT_GHOST || e.kind == Board::EffectData::EFFECT_SNARE)
            kinds.push_back(e.kind);
    // The snare at column 8 comes before the ghost at column 3, the reverse of their order across
    // the row. Other effects are filtered out because only this order matters.
    EXPECT_EQ(kinds, (std::vector<int>{Board::EffectData::EFFECT_SNARE, Board::EffectData::EFFECT_GHOST}));
}

TEST_F(Step, RowsCompletedDuringEffectsCascade) {
    // An owner that fills chocolate targets at once, as the presentation does
    // when the chocolate lands.
    struct ChocolateBoard : RecordingBoard {
        void createEffect(const Board::EffectData& e) override {
            RecordingBoard::createEffect(e);
            if (e.kind == Board::EffectData::EFFECT_CHOCOLATE)
                fill(e.toRow, e.toCol, MapPoint::BLOCK, "textures/item_socola.png", true, FORM_COLOR::FORM_1);
        }
    } owner;
    // The first string is the top row, row 3, and it is full. Rows 2 and 1 lack only column 9,
    // which the chocolate then fills.
    owner.paintFromTop({"XXXXcXXXXX", "XXXXXXXXX.", "XXXXXXXXX.", "X........."});
    owner.setCurrentElement(&piece);
    owner.checkMatch(true);
    owner.state = Board::RESOLVING;
    owner.effectDelay = 0.2f;
    owner.runUntil(Board::IDLE);
    ASSERT_EQ(owner.removeRows.size(), 2u);  // the lock's check and the cascade
    // The pair holds the number of rows and the sum of their indices: two rows, 1 + 2 = 3.
    EXPECT_EQ(owner.removeRows[1], std::make_pair(2.0f, 3.0f));
    EXPECT_EQ(owner.rowText(0), "X.........");
    EXPECT_EQ(owner.rowText(1), "..........");
}

TEST_F(Step, TransformPassTurnsArmedCellsAndLightsFuses) {
    board.paint(0, "X.........");
    MapPointData& d = board.cellData[0][0];
    // The cell is due to transform in the first pass, and its fuse is only lit there, so the count
    // stays 1. The row is not full, so it is the fuse that later fires the cell and not a match.
    d.settled = false;
    d.transformCountdown = 1;
    d.transformType = MapPoint::ITEM_GHOST;
    d.fuse = 1;
    board.setCurrentElement(&piece);
    board.state = Board::SETTLING;
    board.runUntil(Board::IDLE);
    EXPECT_EQ(board.transforms.size(), 1u);
    EXPECT_EQ(board.cellData[0][0].type, MapPoint::ITEM_GHOST);
    EXPECT_TRUE(board.cellData[0][0].fuseLit);
    EXPECT_EQ(board.cellData[0][0].fuse, 1);
    // The next pass burns the fuse down and fires the cell.
    board.state = Board::SETTLING;
    board.step(0.3f);
    EXPECT_EQ(board.state, Board::RESOLVING);
    board.runUntil(Board::IDLE);
    EXPECT_EQ(board.effectsOf(Board::EffectData::EFFECT_GHOST).size(), 1u);
    EXPECT_TRUE(board.checkMapClear());
}

TEST_F(Step, UnsetCallbacksAreSkipped) {
    board.setControlTracking(&hand);
    // At 0 the rise is due on the very next lock.
    board.riseCountdown = 0;
    spawn(Element::DB, 0, 0);
    framesToLock(1.0f / 60);  // rise due with no spring callback: no wait
    board.runUntil(Board::IDLE);
    EXPECT_EQ(board.risesDone, 1);
    board.paint(0, "XXXXXXXXXX");
    board.checkMatch(true);  // no lock-close callback either
    board.generateRowUp();
}

TEST_F(Step, NothingHappensWithoutAPieceOrWhenOver) {
    board.step(1);
    EXPECT_EQ(board.state, Board::FALLING);
    spawn(Element::T, 5, 10);
    board.gameOver = true;
    // 2.5 s would be ten falls, so an unmoved piece shows that gameOver stops the driver.
    for (int i = 0; i < 10; ++i) board.step(0.25f);
    EXPECT_EQ(piece.y, 10);
}

}  // namespace
