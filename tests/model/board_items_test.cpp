// Item effects on small fixture boards: grid changes, hook calls, delays.

#include <gtest/gtest.h>

#include "base/random.h"
#include "model/row_up.h"
#include "recording_board.h"

namespace {

using E = Board::EffectData;

// Fires items on small painted boards and checks what the board did at once, what it queued and
// what it reported. A test paints rows as text, calls onEffect with a row, a column and a kind,
// and compares the returned wait in seconds with the recorded effects, drops, clears and sounds.
// Kind 0 takes the item from the cell, while another kind fires that item whatever the cell holds.
// Some items change the grid themselves; others only report an effect and leave the change to the
// owner, so the grid checks differ from test to test.
class Items : public ::testing::Test {
protected:
    NormalGame game;
    SoundRecorder sounds;
    RecordingBoard board;
};

TEST_F(Items, BombAloneQueuesNothing) {
    board.paint(10, ".....b....");
    // The wait comes back even though the blast reaches no other cell.
    EXPECT_FLOAT_EQ(board.onEffect(10, 5, 0), 0.6f);
    EXPECT_TRUE(board.checkMapClear());
    EXPECT_TRUE(board.timedEffects.empty());
    EXPECT_TRUE(board.chainEffects.empty());
    ASSERT_EQ(board.effects.size(), 1u);
    EXPECT_EQ(board.effects[0].kind, E::EFFECT_BOMB);
    // The bomb's own cell is cleared at once and not queued, which is why both queues stay empty.
    EXPECT_EQ(board.clears, (std::vector<std::pair<int, int>>{{10, 5}}));
}

// The blast at (10, 5) covers rows 8..12 and columns 3..7. Plain blocks in it go to timedEffects
// and other items to chainEffects, so that a reached bomb can set off its own blast later.
TEST_F(Items, BombQueuesItsFiveByFiveAndANeighbourBombOnce) {
    board.paint(12, "XXXXXXXXXX");
    board.paint(10, "...Bbb.XX.");
    board.paint(7, "XXXXXXXXXX");  // outside the reach
    board.onEffect(10, 5, 0);
    EXPECT_EQ(board.timedEffects.size(), 6u);  // row 12 columns 3..7 and (10, 7)
    ASSERT_EQ(board.chainEffects.size(), 1u);
    EXPECT_EQ(board.chainEffects[0].col, 4);
    // The kind is passed in because (10, 6) is empty. This blast covers columns 4..8 and so meets
    // the bomb in column 4 again; a second chain entry would make it go off twice.
    board.onEffect(10, 6, MapPoint::ITEM_BOMB);  // a later blast reaching the same bomb
    EXPECT_EQ(board.chainEffects.size(), 1u);
    for (const CheckPoint& p : board.timedEffects) EXPECT_FLOAT_EQ(p.delay, 0.05f);
    EXPECT_EQ(board.cellData[10][3].type, MapPoint::BRICK);  // bricks are skipped
}

// One push of a single row: the item that fires, and the row's text before and after it.
struct PushCase {
    const char* name;
    int item;
    std::string before, after;
};

// Adds the push cases to the Items fixture, so each case starts on a new board.
class Push : public Items, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Push, OneRow) {
    const PushCase& c = GetParam();
    board.paint(3, c.before);
    // The item sits in row 15, away from the row under test, and is written straight into the cell
    // because the case holds it as a number.
    board.cellData[15][0].type = static_cast<MapPoint::Type>(c.item);
    board.onEffect(15, 0, 0);
    EXPECT_EQ(board.rowText(3), c.after);
    // The start of the push has to be reported before any of its other effects.
    EXPECT_EQ(board.effects.front().kind, E::EFFECT_PUSH_START);
    // The item is used up and is not pushed along as a cell of its own row.
    EXPECT_EQ(board.cellData[15][0].type, MapPoint::NONE);
}

// Cells keep their order and close up towards the wall or the nearest brick. In RightStopsAtBrick
// the block in column 0 stops in column 2 against the brick in column 3, while the one in column 5
// goes on to column 9. In LeftJumpsBlocks the ghost item slides along with the blocks.
INSTANTIATE_TEST_SUITE_P(
    Board, Push,
    ::testing::Values(PushCase{"LeftPacks", MapPoint::ITEM_LEFT, "X.X.X.....", "XXX......."},
                      PushCase{"LeftStopsAtBrick", MapPoint::ITEM_LEFT, "...BX.....", "...BX....."},
                      PushCase{"LeftJumpsBlocks", MapPoint::ITEM_LEFT, ".XX.gX....", "XXgX......"},
                      PushCase{"RightPacks", MapPoint::ITEM_RIGHT, "X.X.X.....", ".......XXX"},
                      PushCase{"RightStopsAtBrick", MapPoint::ITEM_RIGHT, "X..B.X....", "..XB.....X"}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 0 moves one block from column 2 to 1 and row 1 moves one from column 9 to 0. The delays show
// how the rows are staggered from the bottom up.
TEST_F(Items, PushLeftTimingAndReports) {
    board.paint(0, "X.X.......");
    board.paint(1, ".........X");
    board.paint(5, ".....l....");
    const float wait = board.onEffect(5, 5, 0);
    // One sound covers the whole push, although two rows move.
    EXPECT_EQ(sounds.count(BoardSound::ITEM_LEFT_RIGHT), 1);
    // The block already in column 0 stays where it is and makes no drop report.
    ASSERT_EQ(board.drops.size(), 2u);
    EXPECT_EQ(board.drops[0].toCol, 1);
    EXPECT_FLOAT_EQ(board.drops[0].delay, 0);
    EXPECT_EQ(board.drops[1].fromRow, 1);
    // Each further row that moves starts 0.3 s after the one before it.
    EXPECT_FLOAT_EQ(board.drops[1].delay, 0.3f);
    const auto rowsPushed = board.effectsOf(E::EFFECT_PUSH_ROW);
    ASSERT_EQ(rowsPushed.size(), 2u);
    EXPECT_EQ(rowsPushed[0].col, 3);                           // two cells seen, + 1
    EXPECT_FLOAT_EQ(rowsPushed[1].delay, 0.3f + 0.2f + 0.1f);  // its last column moved
    // A landing comes 0.1 s after its drop starts: 0.3 + 0.1 for the second row.
    EXPECT_FLOAT_EQ(board.effectsOf(E::EFFECT_LAND)[1].delay, 0.4f);
    // Two rows moved; the top row's last column did not: (2-1)*0.3 + 0.2 - 0.1.
    EXPECT_FLOAT_EQ(wait, 0.4f);
}

// A push to the right has its own timing: moved rows are 0.2 s apart, not 0.3. Row 19 takes part,
// so the top row of the grid is covered too.
TEST_F(Items, PushRightTiming) {
    board.paint(0, "X.X.......");
    board.paint(19, "X.........");
    board.paint(6, "r.........");
    const float wait = board.onEffect(6, 0, 0);
    const auto lands = board.effectsOf(E::EFFECT_LAND);
    ASSERT_EQ(lands.size(), 3u);
    // The first block to land is the one from column 2, as the cells nearest the right wall move
    // first.
    EXPECT_FLOAT_EQ(lands[0].delay, 0.1f);
    EXPECT_FLOAT_EQ(lands[1].delay, 0.2f);  // second move of the row
    EXPECT_FLOAT_EQ(lands[2].delay, 0.3f);  // second row moved: m = 1
    // Unlike a push to the left, this one makes no row reports.
    EXPECT_TRUE(board.effectsOf(E::EFFECT_PUSH_ROW).empty());
    EXPECT_FLOAT_EQ(wait, 0.4f);  // (2-1)*0.2 + 0.2 + (1-1)*0.1
}

// Each column is packed downwards by itself, with its blocks kept in order.
TEST_F(Items, PushDownFillsHolesBelow) {
    board.paintFromTop({"X.X", "...", "X..", ".X.", "..."});  // rows 4..0, columns 0..2
    board.paint(10, ".........d");
    const float wait = board.onEffect(10, 9, 0);
    EXPECT_EQ(board.rowText(0), "XXX.......");
    EXPECT_EQ(board.rowText(1), "X.........");
    EXPECT_EQ(board.rowText(2), "..........");
    EXPECT_TRUE(sounds.played.empty());
    // Column 0 drops two blocks, from row 2 to 0 and from row 4 to 1; columns 1 and 2 drop one
    // each.
    ASSERT_EQ(board.drops.size(), 4u);
    EXPECT_FLOAT_EQ(board.effectsOf(E::EFFECT_LAND)[1].delay, 0.2f);  // second move of column 0
    // Three columns moved, none in the last one: (3-1)*0.2 + 0.2 + (0-1)*0.1.
    EXPECT_FLOAT_EQ(wait, 0.5f);
}

// A rise lifts the cells by one row and takes the first row of the bag as the new row 0.
TEST_F(Items, RiseMovesEverythingUpAndFillsRowZero) {
    board.paint(0, "XXXXX.....");
    board.paint(1, "..b.......");
    int previewsGone = 0;
    board.setDisbleRowCloneCallback([&] { ++previewsGone; });
    // The waiting row has cells in columns 0 and 9, which makes it easy to tell from the rows
    // painted above.
    board.addBagEnd(new RowUp(std::vector<int>{0, 9}));
    // With the kind passed in, the block at (0, 0) is an ordinary cell: it is lifted with the rest
    // and not used up.
    EXPECT_FLOAT_EQ(board.onEffect(0, 0, MapPoint::ITEM_UP), 0.2f);
    EXPECT_EQ(board.rowText(0), "X........X");
    EXPECT_EQ(board.rowText(1), "XXXXX.....");
    EXPECT_EQ(board.rowText(2), "..b.......");
    EXPECT_TRUE(board.rowUpBag->empty());
    EXPECT_EQ(previewsGone, 1);
    EXPECT_TRUE(board.riseWarning);
    EXPECT_EQ(board.risesDone, 1);
    EXPECT_EQ(sounds.count(BoardSound::UP), 1);
    const auto rises = board.effectsOf(E::EFFECT_RISE);
    ASSERT_EQ(rises.size(), 2u);
    // 0.175 is half of the 0.35 s over which the ten columns start to move.
    EXPECT_FLOAT_EQ(rises[1].delay, 0.175f);
    EXPECT_FLOAT_EQ(board.drops[0].delay, 0);  // column 0
    // Columns start 0.35 / 10 = 0.035 s apart, so column 4, the last one with a cell to lift,
    // starts at 0.14 s.
    EXPECT_FLOAT_EQ(board.drops.back().delay, 4 * 0.35f / 10);
}

// Here the item comes from the cell itself. It must be gone before the rise, or it would be
// carried up into row 5.
TEST_F(Items, UpItemInACellClearsItselfFirst) {
    board.paint(4, "...u......");
    board.addBagEnd(new RowUp(std::vector<int>{1}));
    board.onEffect(4, 3, 0);
    EXPECT_EQ(board.clears.front(), std::make_pair(4, 3));
    EXPECT_EQ(board.rowText(5), "..........");
    EXPECT_EQ(board.rowText(0), ".X........");
}

// Columns are raised from left to right and the rise stops at the first one with no room. Column 4
// is full at row 19, so the wait is 0 and the game is over.
TEST_F(Items, RiseIntoTheTopEndsTheGame) {
    board.paint(19, "....X.....");
    board.paint(3, "X.........");
    EXPECT_FLOAT_EQ(board.onEffect(0, 0, MapPoint::ITEM_UP), 0.0f);
    EXPECT_TRUE(board.gameOver);
    EXPECT_EQ(board.rowText(4), "X.........");  // columns before the top-out stay raised

    RecordingBoard high;
    // The grid is empty here, so maxRow alone is enough to end the game.
    high.maxRow = 19;
    EXPECT_FLOAT_EQ(high.onEffect(0, 0, MapPoint::ITEM_UP), 0.0f);
    EXPECT_TRUE(high.gameOver);
}

// The item changes the step timing of the board and reports no effect.
TEST_F(Items, SpeedRunsFastForTenSeconds) {
    board.paint(3, "s.........");
    EXPECT_FLOAT_EQ(board.onEffect(3, 0, 0), 0.2f);
    EXPECT_TRUE(board.effects.empty());
    EXPECT_FLOAT_EQ(board.stepInterval, 1.0f / 30);
    EXPECT_FLOAT_EQ(board.timeStepLeft, 10);
    // A second item 4 s later sets the time back to 10 instead of adding to it, and does not make
    // the steps any shorter.
    board.step(4);
    board.paint(3, "s.........");
    board.onEffect(3, 0, 0);
    EXPECT_FLOAT_EQ(board.timeStepLeft, 10);
    EXPECT_FLOAT_EQ(board.stepInterval, 1.0f / 30);
}

// Holes are chosen row by row from the bottom, and the search ends at five although more columns
// of row 1 would qualify.
TEST_F(Items, RandomHolesPickSpacedSupportedBlocks) {
    board.paintFromTop({"XXXXXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX"});
    board.paint(10, "h.........");
    const float wait = board.onEffect(10, 0, 0);
    const auto holes = board.effectsOf(E::EFFECT_HOLE);
    // Row 0: first hole at column 0, then the next row; row 1: columns 2..9 qualify.
    ASSERT_EQ(holes.size(), 5u);
    EXPECT_EQ(holes[0].row, 0);
    EXPECT_EQ(holes[0].col, 0);
    EXPECT_EQ(holes[1].row, 1);
    EXPECT_EQ(holes[1].col, 2);
    EXPECT_EQ(holes[4].col, 5);
    // Holes follow one another by 0.2 s after a start of 0.03 s: the third is at 0.03 + 2 * 0.2,
    // and the wait after five is 0.03 + 5 * 0.2 = 1.03.
    EXPECT_FLOAT_EQ(holes[2].delay, 0.43f);
    EXPECT_FLOAT_EQ(wait, 1.03f);
    EXPECT_EQ(board.rowText(0), "XXXXXXXXXX");  // the owner punches them later
    EXPECT_EQ(sounds.count(BoardSound::RANDOM_HOLE), 1);
}

// A lone column of blocks has nothing on either side, so no cell qualifies and only the 0.03 s
// start is left of the wait.
TEST_F(Items, RandomHoleNeedsSideNeighbours) {
    for (int r = 0; r < 8; ++r) board.paint(r, "....X.....");
    board.paint(10, "h.........");
    EXPECT_FLOAT_EQ(board.onEffect(10, 0, 0), 0.03f);
    EXPECT_TRUE(board.effectsOf(E::EFFECT_HOLE).empty());
}

// The strip is columns 3..5 over the six filled rows.
TEST_F(Items, LaserQueuesAThreeColumnStrip) {
    for (int r = 0; r < 6; ++r) board.paint(r, "XXXXXXXXXX");
    board.paint(3, "XXXXzgXXXX");
    EXPECT_FLOAT_EQ(board.onEffect(3, 4, 0), 0.2f);
    // 18 cells, less the laser itself and the ghost item beside it, which goes to the chain.
    EXPECT_EQ(board.timedEffects.size(), 6u * 3 - 2);
    ASSERT_EQ(board.chainEffects.size(), 1u);
    EXPECT_EQ(board.effectsOf(E::EFFECT_LAZER).size(), 1u);
    EXPECT_EQ(board.timedEffects.front().row, 0);  // from the bottom, left to right
    EXPECT_EQ(board.timedEffects.front().col, 3);
}

TEST_F(Items, RowLaserQueuesFourRows) {
    for (int r = 0; r < 8; ++r) board.paint(r, "XXXXXXXXXX");
    board.paint(5, "XXwXXXXXXX");
    board.onEffect(5, 2, 0);
    // Two rows below the laser, its own row and one above make 40 cells; the laser itself is not
    // queued.
    EXPECT_EQ(board.timedEffects.size(), 39u);  // rows 3..6
    EXPECT_EQ(board.effectsOf(E::EFFECT_LAZER_ROW).size(), 1u);
}

// A brick does break when the effect is fired on its own cell, although a blast passes it over.
TEST_F(Items, BrickBreaks) {
    board.paint(2, "B.........");
    EXPECT_FLOAT_EQ(board.onEffect(2, 0, 0), 0.1f);
    EXPECT_EQ(board.effects.front().kind, E::EFFECT_BRICK_BREAK);
    EXPECT_EQ(board.clears.size(), 1u);
}

TEST_F(Items, MushroomOnAnEmptyBoardOnlyShowsTheCloud) {
    board.paint(5, "m.........");
    EXPECT_FLOAT_EQ(board.onEffect(5, 0, 0), 3.5f);
    const auto clouds = board.effectsOf(E::EFFECT_MUSHROOM_CLOUD);
    ASSERT_EQ(clouds.size(), 1u);
    // The cloud is one row above the mushroom and runs from just outside the left edge to just
    // outside the right one.
    EXPECT_EQ(clouds[0].row, 6);
    EXPECT_EQ(clouds[0].col, -1);
    EXPECT_EQ(clouds[0].toCol, 10);
    EXPECT_TRUE(board.effectsOf(E::EFFECT_MUSHROOM_DROP).empty());
    EXPECT_TRUE(board.checkMapClear());
    EXPECT_EQ(sounds.count(BoardSound::MUSH_ROOM), 1);
}

// The columns are picked at random, so the test checks ranges over 20 new boards. The two edge
// columns are never expected to get a block.
TEST_F(Items, MushroomDropsOneBlockOnFourToSevenColumns) {
    // A fixed seed makes the picks the same in each run.
    glimmora::sharedRandom().setSeed(11);
    for (int round = 0; round < 20; ++round) {
        RecordingBoard b;
        b.paint(0, "XXXXXXXXXX");
        b.paint(1, "XXXX.XXXXX");
        b.paint(2, "XmXX......");
        b.onEffect(2, 1, 0);
        const auto drops = b.effectsOf(E::EFFECT_MUSHROOM_DROP);
        EXPECT_GE(drops.size(), 4u);
        EXPECT_LE(drops.size(), 7u);
        for (const auto& d : drops) {
            // The block is already in the grid when the drop is reported, unlike the holes and the
            // chocolate.
            EXPECT_EQ(b.cellData[d.toRow][d.toCol].type, MapPoint::BLOCK);
            EXPECT_GE(d.toCol, 1);
            EXPECT_LE(d.toCol, 8);
            EXPECT_EQ(d.row, 2 + 6);  // the highest candidate top is row 2
            // Columns follow from left to right: column 1 at 0.75 s and column 8 at 2.15 s. The
            // sum is made in double and then narrowed.
            EXPECT_FLOAT_EQ(d.delay, static_cast<float>(0.35 + 0.2 * (d.toCol + 1)));
            // A column topped just below the mushroom's row gets its block above that row.
            EXPECT_EQ(d.toRow, d.toCol == 4 ? 1 : 3) << d.toCol;
        }
    }
}

TEST_F(Items, ChocolateFillsTheTwoRowsBelowUnlessCleared) {
    board.paint(0, "XX..XXXXXX");
    board.paint(1, "X.XXXXXXX.");
    board.paint(2, "XXXXcXXXXX");
    // Stands in for a row check that has found row 0 full. Its gaps in columns 2 and 3 must not be
    // filled while it is going away.
    board.clearedRows = {0};
    EXPECT_FLOAT_EQ(board.onEffect(2, 4, 0), 1.0f);
    const auto flows = board.effectsOf(E::EFFECT_CHOCOLATE);
    ASSERT_EQ(flows.size(), 2u);  // row 0 is being cleared: only row 1's two gaps
    EXPECT_EQ(flows[0].toRow, 1);
    EXPECT_EQ(flows[0].toCol, 1);
    EXPECT_EQ(flows[1].toCol, 9);
    // A flow starts in the chocolate's row and names the gap as its target.
    EXPECT_EQ(flows[0].row, 2);
    EXPECT_EQ(board.rowText(1), "X.XXXXXXX.");  // the owner fills them

    RecordingBoard bottom;
    bottom.paint(0, "c.........");
    bottom.onEffect(0, 0, 0);  // no rows below: nothing to fill
    EXPECT_TRUE(bottom.effectsOf(E::EFFECT_CHOCOLATE).empty());
}

// Takes five rows off the bottom, puts them in the bag and lets the rest fall by five. Row r is
// painted with 10 - r blocks, so each row can be told by its length.
TEST_F(Items, DownFiveKeepsTheLostRowsForLater) {
    for (int r = 0; r < 8; ++r) board.paint(r, std::string(r, '.') + std::string(10 - r, 'X'));
    board.paint(6, "......5XXX");
    // Queued chain entries point at cells by row, so they have to move or go with the rows.
    board.chainEffects.push_back({0, 9, 0, 0});
    board.chainEffects.push_back({7, 8, 0, 0});
    int previewsGone = 0;
    board.setDisbleRowCloneCallback([&] { ++previewsGone; });
    EXPECT_FLOAT_EQ(board.onEffect(6, 6, 0), 1.75f);
    // Old rows 5..7 are now rows 0..2.
    EXPECT_EQ(board.rowText(0), ".....XXXXX");
    // Old row 6 has three blocks left because its item was used up.
    EXPECT_EQ(board.rowText(1), ".......XXX");
    EXPECT_EQ(board.rowText(2), ".......XXX");
    EXPECT_EQ(board.rowText(3), "..........");
    // The bag starts with rows 4, 3, 2, 1, 0.
    ASSERT_EQ(board.rowUpBag->size(), 5u);
    // Row 4 comes first with 6 cells and row 0 last with 10. Each rise lifts the earlier ones, so
    // this order puts row 0 back at the bottom.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((*board.rowUpBag)[i]->cells.size(), static_cast<size_t>(10 - (4 - i)));
    // The chain entry on row 0 was dropped; the one on row 7 followed its cell to row 2.
    ASSERT_EQ(board.chainEffects.size(), 1u);
    EXPECT_EQ(board.chainEffects[0].row, 2);
    EXPECT_EQ(previewsGone, 1);
    EXPECT_EQ(sounds.count(BoardSound::ITEM_DOWN5), 1);

    // Five rises later the old order is back.
    board.maxRow = 2;
    for (int i = 0; i < 5; ++i) board.onEffect(0, 0, MapPoint::ITEM_UP);
    for (int r = 0; r < 8; ++r) {
        // Row 6 comes back without its item, with three blocks instead of four.
        const std::string expected = r == 6 ? ".......XXX" : std::string(r, '.') + std::string(10 - r, 'X');
        EXPECT_EQ(board.rowText(r), expected) << r;
    }
}

// The board uses up both items and reports them; each gives one effect of its own kind and one
// EFFECT_ITEM_USED.
TEST_F(Items, GhostAndMagicGroundAskTheOwner) {
    board.paint(1, "gn........");
    EXPECT_FLOAT_EQ(board.onEffect(1, 0, 0), 0.2f);
    EXPECT_FLOAT_EQ(board.onEffect(1, 1, 0), 0.2f);
    EXPECT_EQ(board.effectsOf(E::EFFECT_GHOST).size(), 1u);
    EXPECT_EQ(board.effectsOf(E::EFFECT_SNARE).size(), 1u);
    EXPECT_EQ(board.effectsOf(E::EFFECT_ITEM_USED).size(), 2u);
    EXPECT_TRUE(board.checkMapClear());
}

TEST_F(Items, EmptyOrUnknownCellsDoNothing) {
    EXPECT_FLOAT_EQ(board.onEffect(3, 3, 0), 0.2f);
    // A number that matches no item is treated like an empty cell, and the cell is not cleared
    // either.
    board.cellData[3][3].type = static_cast<MapPoint::Type>(42);
    EXPECT_FLOAT_EQ(board.onEffect(3, 3, 0), 0.2f);
    EXPECT_FLOAT_EQ(board.onEffect(-1, 30, 0), 0.2f);  // outside the grid
    EXPECT_TRUE(board.effects.empty());
    EXPECT_TRUE(board.clears.empty());
}

// The queued entry keeps only the place, and the cell is read again when the entry fires.
TEST_F(Items, KindZeroEntryFiresWhatTheCellHoldsWhenItFires) {
    Element piece(nullptr);
    board.setCurrentElement(&piece);
    board.paint(0, "XXXXXXXXXX");
    board.checkMatch(false);  // cell (0, 4) queued as a plain block
    // Changed after the queueing and before the firing, so the ghost effect can only come from the
    // later read.
    board.cellData[0][4].type = MapPoint::ITEM_GHOST;
    board.state = Board::RESOLVING;
    board.runUntil(Board::IDLE);
    EXPECT_EQ(board.effectsOf(E::EFFECT_GHOST).size(), 1u);
    EXPECT_TRUE(board.checkMapClear());
}

// The rows hold 15 items, one block and one brick. 9 + 4 + 2 = 15 fits each item being counted
// once, and the block and the brick not at all.
TEST_F(Items, ItemCounts) {
    board.paint(0, "blrdswc5gX");
    board.paint(1, "hzmzunB...");
    EXPECT_EQ(board.countGoodItem(), 9);
    EXPECT_EQ(board.countBadItem(), 4);
    EXPECT_EQ(board.countLazer(), 2);
}

// The board is 3 rows by 6 columns, so a border of two columns on each side has 12 cells.
// fillBlockBorder only reports the bricks to build.
TEST_F(Items, BrickBorderIsBuiltAndBrokenByClears) {
    RecordingBoard small(3, 6);
    small.borderWidth = 2;
    small.paint(1, "B.....");
    small.fillBlockBorder();
    const auto builds = small.effectsOf(E::EFFECT_BRICK_BUILD);
    ASSERT_EQ(builds.size(), 11u);  // 12 border cells, one already a brick
    EXPECT_EQ(builds[0].col, 0);
    EXPECT_EQ(builds[1].row, 2);  // rows upwards, skipping the brick
    EXPECT_EQ(builds[2].col, 1);
    EXPECT_EQ(builds[5].col, 5);  // then the right side from the last column inwards
    EXPECT_FLOAT_EQ(builds[0].delay, 0.1f);
    // Puts the reported bricks in place as the owner would, since the next check needs them in the
    // grid.
    for (const auto& b : builds) small.fill(b.row, b.col, MapPoint::BRICK, "", true, FORM_COLOR::FORM_1);

    small.paint(0, "BBXXBB");
    small.checkMatch(false);  // one row cleared: the inner border columns go
    EXPECT_EQ(small.borderWidth, 1);
    EXPECT_EQ(small.rowText(2), "B....B");
    // Columns 1 and 4 lose their bricks in all three rows.
    EXPECT_EQ(small.effectsOf(E::EFFECT_BRICK_BREAK).size(), 6u);
}

}  // namespace
