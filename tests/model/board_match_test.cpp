// The row check, the collapse and the combo window.

#include <gtest/gtest.h>

#include "recording_board.h"

namespace {

// Checks how full rows are found, queued and reported, how the rows above them fall, and how quick
// clears build a combo. checkMatch marks the full rows and queues their cells but removes nothing;
// the cells are emptied later, and only then can finalDrop close the gaps. The tests call these
// steps directly and play the part of the effects in between by painting rows empty. Each test
// starts on a new board.
class Match : public ::testing::Test {
protected:
    NormalGame game;
    SoundRecorder sounds;
    RecordingBoard board;
};

// Two full rows with filled rows below, between and above them show that each band falls by the
// number of gaps under it.
TEST_F(Match, TwoFullRowsAreReportedQueuedAndCollapsed) {
    board.paint(0, "XXXXX.XXXX");
    board.paint(1, "X.........");
    board.paint(2, "XXXXbXXXXX");
    board.paint(3, ".X........");
    board.paint(4, "..X.......");
    board.paint(5, "XXXXXXXXXX");
    board.paint(6, "...X......");
    board.paint(7, "....X.....");
    int closes = 0;
    board.setLockCloseCallback([&] { ++closes; });
    const int countdown = board.riseCountdown;

    EXPECT_TRUE(board.checkMatch(false));
    EXPECT_EQ(board.clearedRows, (std::vector<int>{2, 5}));
    ASSERT_EQ(board.rowDelays.size(), 1u);
    EXPECT_EQ(board.rowDelays[0], std::make_pair(2, 7));
    ASSERT_EQ(board.removeRows.size(), 1u);
    EXPECT_EQ(board.removeRows[0], std::make_pair(2.0f, 7.0f));
    EXPECT_EQ(sounds.count(BoardSound::EAT_MULTI), 1);
    EXPECT_EQ(sounds.count(BoardSound::EAT_SCORE), 0);
    // The next rise is put off by one for each cleared row.
    EXPECT_EQ(board.riseCountdown, countdown + 2);
    EXPECT_FALSE(board.riseWarning);
    // Once for the whole check, not once for each row.
    EXPECT_EQ(closes, 1);
    // 20 cells less the bomb in row 2.
    EXPECT_EQ(board.lastClearCount, 2);
    // Plain blocks wait column x 0.1 s; the bomb goes to the chain.
    EXPECT_EQ(board.timedEffects.size(), 19u);
    EXPECT_FLOAT_EQ(board.timedEffects[3].delay, 0.3f);
    ASSERT_EQ(board.chainEffects.size(), 1u);
    EXPECT_EQ(board.chainEffects[0].row, 2);
    EXPECT_EQ(board.chainEffects[0].col, 4);
    EXPECT_TRUE(board.clears.empty());  // nothing is removed yet

    // Empty the two rows as the effects would, then collapse.
    board.paint(2, "..........");
    board.paint(5, "..........");
    board.finalDrop();
    EXPECT_EQ(board.rowText(0), "XXXXX.XXXX");  // below the first cleared row: untouched
    EXPECT_EQ(board.rowText(1), "X.........");
    EXPECT_EQ(board.rowText(2), ".X........");  // rows 3-4 fell by one
    EXPECT_EQ(board.rowText(3), "..X.......");
    EXPECT_EQ(board.rowText(4), "...X......");  // rows above 5 fell by two
    EXPECT_EQ(board.rowText(5), "....X.....");
    EXPECT_EQ(board.rowText(6), "..........");
    for (const DropCall& d : board.drops) {
        EXPECT_EQ(d.type, Board::DROP_COLLAPSE);
        EXPECT_EQ(d.fromCol, d.toCol);
    }
    // One block each from rows 3, 4, 6 and 7; the cells below row 2 make no report.
    EXPECT_EQ(board.drops.size(), 4u);
}

TEST_F(Match, OneRowPlaysTheSingleClearSound) {
    board.paint(0, "XXXXXXXXXX");
    // The row is full, so forcing the check changes nothing about the sound or the result.
    EXPECT_TRUE(board.checkMatch(true));
    EXPECT_EQ(sounds.count(BoardSound::EAT_SCORE), 1);
    EXPECT_EQ(sounds.count(BoardSound::EAT_MULTI), 0);
}

// The flag forces a report, not a match: the result stays false, and no sound or row delay comes
// with it.
TEST_F(Match, ForcedCheckReportsEvenWithoutFullRows) {
    board.paint(0, "XXXXXXXXX.");
    EXPECT_FALSE(board.checkMatch(false));
    EXPECT_TRUE(board.removeRows.empty());
    EXPECT_FALSE(board.checkMatch(true));
    ASSERT_EQ(board.removeRows.size(), 1u);
    EXPECT_EQ(board.removeRows[0], std::make_pair(0.0f, 0.0f));
    EXPECT_TRUE(board.rowDelays.empty());
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(Match, BricksAndItemsFillARowButBricksAreNotQueued) {
    board.paint(0, "BXXXgXXXXB");
    EXPECT_TRUE(board.checkMatch(false));
    // Ten cells less two bricks and the ghost item, which goes to the chain.
    EXPECT_EQ(board.timedEffects.size(), 7u);
    EXPECT_EQ(board.chainEffects.size(), 1u);
}

TEST_F(Match, CollapseNeverMovesBricksNorLandsOnFilledCells) {
    board.paint(0, "B.........");
    board.paint(1, "BX........");
    board.paint(2, "BX.X......");
    // There is no checkMatch before this call, so the gap is found from the grid itself. A row
    // with nothing but bricks counts as empty.
    board.finalDrop();
    // The band above the brick-only row falls by one; bricks stay put.
    EXPECT_EQ(board.rowText(0), "BX........");
    EXPECT_EQ(board.rowText(1), "BX.X......");
    EXPECT_EQ(board.rowText(2), "B.........");
}

// The cases run in order on one board, and each builds on the combo left by the case before it.
TEST_F(Match, ComboWindowNarrowsWithEachQuickClear) {
    struct Case {
        float wait;  // seconds before the clear
        int count;
        float window;
    };
    // The window is 10 s divided by the count: 10, 5, then 10 / 3. The last wait of 4 s is longer
    // than that 3.33 s, so the count starts again at 0.
    const Case cases[] = {{0, 0, 10}, {1, 1, 10}, {1, 2, 5}, {1, 3, 10.0f / 3}, {4, 0, 10}};
    for (const Case& c : cases) {
        // Steps of 0.5 s are exact in a float, so no rounding creeps into the waits.
        for (float t = 0; t < c.wait; t += 0.5f) board.step(0.5f);
        board.paint(0, "XXXXXXXXXX");
        board.checkMatch(false);
        EXPECT_EQ(board.comboCount, c.count);
        EXPECT_FLOAT_EQ(board.comboTime, c.window);
    }
}

TEST_F(Match, CountMaxRowSeesOnlyPlainBlocks) {
    board.paint(7, "....b.....");
    // The bomb in row 7 is not seen, so a result of 0 does not mean that the board is empty.
    EXPECT_EQ(board.countMaxRow(), 0);
    board.paint(3, "X.........");
    EXPECT_EQ(board.countMaxRow(), 3);
    EXPECT_FALSE(board.checkMapClear());
    RecordingBoard bricks;
    bricks.paint(0, "B.........");
    // A single brick is enough to keep the board from counting as clear, although countMaxRow
    // looks for plain blocks.
    EXPECT_FALSE(bricks.checkMapClear());
    EXPECT_TRUE(RecordingBoard().checkMapClear());
}

}  // namespace
