// Moves, the Dot pass-through and rotation with its fall-backs.

#include <gtest/gtest.h>

#include <set>

#include "recording_board.h"

namespace {

class Moves : public ::testing::Test {
protected:
    // Sets the piece up without writing it into the grid. Tests that need its cells there follow
    // with moveCurrentElement(0, 0). Note the order of column before row, the reverse of
    // pieceCells.
    void place(Element::Type type, int col, int row) {
        piece.setType(type, MapPoint::BLOCK);
        piece.x = col;
        piece.y = row;
        board.setCurrentElement(&piece);
    }
    // A set makes the comparison independent of the order of the points, which a turn can change.
    std::set<std::pair<int, int>> pieceCells() const {  // (row, col)
        std::set<std::pair<int, int>> out;
        for (const MapPoint& p : piece.points) out.insert({piece.cellRow(p), piece.cellCol(p)});
        return out;
    }
    NormalGame game;
    RecordingBoard board;
    Element piece{nullptr};
};

TEST_F(Moves, IPieceFallsToTheFloorAndNoFurther) {
    place(Element::I, 5, 19);
    // The piece goes up to row 20 and back, so the count below starts from row 19 again.
    EXPECT_TRUE(board.moveCurrentElement(0, 1));  // above the top is allowed within the columns
    EXPECT_TRUE(board.moveCurrentElement(0, -1));
    int fallen = 0;
    while (board.moveCurrentElement(0, -1)) ++fallen;
    EXPECT_EQ(fallen, 19);
    EXPECT_EQ(board.rowText(0), "...XXXX...");
}

TEST_F(Moves, PieceAboveTheTopSlidesSideways) {
    // Only the cells inside the grid are written, so row 19 shows three of the four.
    place(Element::L0, 4, 19);  // the raised cell is in row 20, above the grid
    EXPECT_TRUE(board.moveCurrentElement(-1, 0));
    EXPECT_TRUE(board.moveCurrentElement(1, 0));
    EXPECT_EQ(board.rowText(19), "...XXX....");
}

TEST_F(Moves, BlockedMoveChangesNothing) {
    board.paint(0, "XXXX......");
    place(Element::O, 4, 0);
    board.moveCurrentElement(0, 0);  // write it in
    const std::string before = board.rowText(0);
    EXPECT_FALSE(board.moveCurrentElement(-1, 0));
    EXPECT_FALSE(board.moveCurrentElement(0, -1));
    // The left column of the piece would reach 9 and its right column 10, outside the grid.
    EXPECT_FALSE(board.moveCurrentElement(5, 0));  // past the right edge
    EXPECT_EQ(board.rowText(0), before);
    EXPECT_EQ(piece.x, 4);
    board.state = Board::IDLE;
    EXPECT_FALSE(board.moveCurrentElement(1, 0));  // only while falling
}

TEST_F(Moves, DotPassesThroughBlocksAndRestoresThem) {
    for (int r = 1; r < 19; ++r) board.paint(r, "...X......");
    // Overwrites the block in row 5, so the pass also has to restore an item with its type.
    board.paint(5, "...b......");
    place(Element::Dot, 3, 19);
    // A type of its own tells the Dot apart from the blocks it passes over.
    piece.points[0].type = MapPoint::ITEM_GHOST;
    int fallen = 0;
    while (board.moveCurrentElement(0, -1)) ++fallen;
    EXPECT_EQ(fallen, 19);
    EXPECT_EQ(board.cellData[0][3].type, MapPoint::ITEM_GHOST);
    for (int r = 1; r < 19; ++r) {
        EXPECT_EQ(board.cellData[r][3].type, r == 5 ? MapPoint::ITEM_BOMB : MapPoint::BLOCK) << r;
        // A zero coveredType shows that nothing is still remembered once the Dot has left the
        // cell.
        EXPECT_EQ(board.cellData[r][3].coveredType, 0) << r;
    }
}

TEST_F(Moves, DotNeedsAnEmptyCellAtOrBelowItsTarget) {
    for (int r = 0; r < 10; ++r) board.paint(r, "XXXX.XXXXX");
    board.paint(10, "X.........");
    place(Element::Dot, 1, 10);
    EXPECT_FALSE(board.moveCurrentElement(-1, 0));  // column 0 is full up to row 10
    EXPECT_TRUE(board.moveCurrentElement(0, 1));
    EXPECT_FALSE(board.moveCurrentElement(-1, -1));
    EXPECT_TRUE(board.moveCurrentElement(3, -2));           // column 4 has a hole all the way down
    EXPECT_EQ(board.cellData[9][4].type, MapPoint::BLOCK);  // the Dot sits in the hole...
    board.moveCurrentElement(0, -1);
    EXPECT_EQ(board.cellData[9][4].type, MapPoint::NONE);  // ...and leaves it as it was
    EXPECT_EQ(board.cellData[8][4].type, MapPoint::BLOCK);
}

TEST_F(Moves, GhostTestsWithoutMoving) {
    place(Element::T, 5, 10);
    board.moveCurrentElement(0, 0);
    int d = 0;
    while (board.moveGhost(&piece, 0, d - 1)) --d;
    EXPECT_EQ(d, -10);
    EXPECT_EQ(piece.y, 10);
    EXPECT_EQ(board.rowText(10), "....XXX...");
}

struct RotationCase {
    const char* name;
    Element::Type type;
    int col, row;
    std::vector<std::string> picture;        // from the top down to row 0
    std::set<std::pair<int, int>> expected;  // (row, col) after the turn
};

class Rotation : public Moves, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, LandsWhereExpected) {
    const RotationCase& c = GetParam();
    board.paintFromTop(c.picture);
    place(c.type, c.col, c.row);
    // Writes the piece in first, so the turn has to treat the piece's own cells as free.
    board.moveCurrentElement(0, 0);
    board.rotateCurrentElement();
    EXPECT_EQ(pieceCells(), c.expected);
    for (const auto& [r, col] : c.expected) EXPECT_EQ(board.cellData[r][col].type, MapPoint::BLOCK);
}

INSTANTIATE_TEST_SUITE_P(
    Board, Rotation,
    ::testing::Values(RotationCase{"OShiftsLeft", Element::O, 5, 0, {}, {{0, 4}, {0, 5}, {1, 4}, {1, 5}}},
                      RotationCase{"IStandsUp", Element::I, 5, 5, {}, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
                      RotationCase{"BlockedQuarterFallsBackToHalf",
                                   Element::L0,
                                   5,
                                   5,
                                   {"....X.....", "..........", "..........", "..........", "..........",
                                    "..........", ".........."},
                                   {{5, 4}, {5, 5}, {5, 6}, {4, 4}}},
                      RotationCase{
                          "TopEdgePushesDown", Element::I, 5, 19, {}, {{16, 5}, {17, 5}, {18, 5}, {19, 5}}},
                      RotationCase{"DBAtLeftEdgeIsPushedRight", Element::DB, 0, 5, {}, {{5, 0}, {5, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both directions from each start orientation: a quarter turn counter-clockwise
// maps (x, y) to (-y, x) with rows growing upwards, clockwise to (y, -x).
struct TurnCase {
    const char* name;
    Element::Type type;
    int startTurns;  // quarter turns counter-clockwise applied before the test turn
    bool clockwise;
    std::set<std::pair<int, int>> expected;  // (row, col), origin at row 5, col 5
};

class Turn : public Moves, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turn, TurnsTheWayAsked) {
    const TurnCase& c = GetParam();
    place(c.type, 5, 5);
    if (c.startTurns) piece.setPoints(Element::rotatedPoints(piece.points, 90 * c.startTurns));
    board.moveCurrentElement(0, 0);
    if (c.clockwise) {
        board.rotateCurrentElementClockwise();
    } else {
        board.rotateCurrentElement();
    }
    EXPECT_EQ(pieceCells(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Board, Turn,
    ::testing::Values(
        // T pointing up: counter-clockwise it points left, clockwise right.
        TurnCase{"TUpCounterClockwise", Element::T, 0, false, {{4, 5}, {5, 5}, {6, 5}, {5, 4}}},
        TurnCase{"TUpClockwise", Element::T, 0, true, {{4, 5}, {5, 5}, {6, 5}, {5, 6}}},
        // T pointing left: clockwise it points up again, counter-clockwise down.
        TurnCase{"TLeftClockwise", Element::T, 1, true, {{5, 4}, {5, 5}, {5, 6}, {6, 5}}},
        TurnCase{"TLeftCounterClockwise", Element::T, 1, false, {{5, 4}, {5, 5}, {5, 6}, {4, 5}}},
        TurnCase{"LCounterClockwise", Element::L0, 0, false, {{4, 5}, {5, 5}, {6, 5}, {6, 4}}},
        TurnCase{"LClockwise", Element::L0, 0, true, {{4, 5}, {5, 5}, {6, 5}, {4, 6}}},
        TurnCase{"LUpsideDownClockwise", Element::L0, 2, true, {{4, 5}, {5, 5}, {6, 5}, {6, 4}}},
        TurnCase{"ZClockwise", Element::Z0, 0, true, {{5, 5}, {5, 6}, {6, 5}, {4, 6}}},
        TurnCase{"DBClockwiseLiesRight", Element::DB, 0, true, {{5, 5}, {5, 6}}},
        TurnCase{"DBCounterClockwiseLiesLeft", Element::DB, 0, false, {{5, 5}, {5, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Moves, BlockedClockwiseTurnFallsBackToHalfThenCounterClockwise) {
    using Cells = std::set<std::pair<int, int>>;
    board.paint(4, "......X...");  // where the clockwise L would put its foot
    place(Element::L0, 5, 5);
    board.moveCurrentElement(0, 0);
    board.rotateCurrentElementClockwise();
    EXPECT_EQ(pieceCells(), (Cells{{5, 4}, {5, 5}, {5, 6}, {4, 4}}));  // the half turn

    board.paint(4, "....X.X...");  // now the half turn is blocked too
    place(Element::L0, 5, 5);
    board.moveCurrentElement(0, 0);
    board.rotateCurrentElementClockwise();
    EXPECT_EQ(pieceCells(), (Cells{{4, 5}, {5, 5}, {6, 5}, {6, 4}}));  // a quarter turn the other way
}

TEST_F(Moves, VerticalIAtTheLeftWallIsShiftedBackInside) {
    place(Element::I, 5, 5);
    board.moveCurrentElement(0, 0);
    board.rotateCurrentElement();  // upright in rows 3..6
    while (board.moveCurrentElement(-1, 0)) {
    }
    EXPECT_EQ(piece.x, 0);
    board.rotateCurrentElement();  // the quarter turn sticks out one column on the left
    EXPECT_EQ(pieceCells(), (std::set<std::pair<int, int>>{{5, 0}, {5, 1}, {5, 2}, {5, 3}}));
    // The turned piece would cover columns -1..2. The shift moves the origin along with the cells,
    // so x goes from 0 to 1.
    EXPECT_EQ(piece.x, 1);
    EXPECT_EQ(board.rowText(5), "XXXX......");
}

TEST_F(Moves, ShiftedTurnBlockedFallsBackToTheNextAngle) {
    board.paint(5, "...X......");  // blocks the shifted quarter turn of an I at the wall
    place(Element::I, 5, 5);
    piece.setPoints(Element::rotatedPoints(piece.points, 90));  // upright: rows 3..6
    piece.x = 0;
    board.moveCurrentElement(0, 0);
    board.rotateCurrentElement();
    // The half turn of an upright I keeps it upright one row higher: rows 4..7.
    EXPECT_EQ(pieceCells(), (std::set<std::pair<int, int>>{{4, 0}, {5, 0}, {6, 0}, {7, 0}}));
}

TEST_F(Moves, RotationThatFailsEverywhereLeavesThePiece) {
    board.paintFromTop({"XXX.XXXXXX", "XX...XXXXX", "XXXXXXXXXX"});
    // The T fills the gaps in rows 1 and 2 exactly. Each of its other three positions needs the
    // cell at (0, 3), which is filled.
    place(Element::T, 3, 1);
    board.moveCurrentElement(0, 0);
    const auto before = pieceCells();
    board.rotateCurrentElement();
    EXPECT_EQ(pieceCells(), before);
    // The full rows show that the piece was put back after the failed attempts.
    EXPECT_EQ(board.rowText(1), "XXXXXXXXXX");
    EXPECT_EQ(board.rowText(2), "XXXXXXXXXX");
}

TEST_F(Moves, OnRotateRunsOnlyOnSuccessAndNeverForDots) {
    struct Counting : Element {
        using Element::Element;
        // Counts the calls, so the test can see when the board reports a turn.
        void onRotate() override { ++count; }
        int count = 0;
    } counting(nullptr);
    counting.setType(Element::Z0, MapPoint::BLOCK);
    counting.x = 5;
    counting.y = 10;
    board.setCurrentElement(&counting);
    board.rotateCurrentElement();
    EXPECT_EQ(counting.count, 1);
    // The same piece becomes a Dot, so an unchanged count shows that turning it has no effect.
    counting.setType(Element::Dot, MapPoint::BLOCK);
    board.rotateCurrentElement();
    EXPECT_EQ(counting.count, 1);
    // Also detaches the local piece, which is destroyed before the fixture's board.
    board.setCurrentElement(nullptr);
    board.rotateCurrentElement();  // no piece: nothing happens
}

}  // namespace
