// The rising-row bag: random rows, pattern refills and the preview callbacks.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/random.h"
#include "model/form_up.h"
#include "model/row_up.h"
#include "recording_board.h"

namespace {

// googletest builds a new fixture for every test, so bag contents, score and callbacks do not
// carry over. The shared random source is separate from the fixture, which is why tests that
// depend on draws seed it themselves.
class Rise : public ::testing::Test {
protected:
    // Takes the next rising row out of the bag, as a rise does.
    size_t nextRowSize() {
        // The size has to be read before the removal, which takes this very row out of the bag.
        const size_t n = board.getRowUp().size();
        board.removeRowUpBegin();
        return n;
    }
    NormalGame game;
    RecordingBoard board;
};

TEST_F(Rise, EarlyRowsHaveExactlyOneHole) {
    glimmora::sharedRandom().setSeed(1);
    board.score = 40;
    for (int maxRow : {0, 10, 19}) {
        board.maxRow = maxRow;
        for (int i = 0; i < 50; ++i) EXPECT_EQ(nextRowSize(), 9u);
    }
}

TEST_F(Rise, BlockCountDependsOnStackHeight) {
    glimmora::sharedRandom().setSeed(2);
    board.score = 60;
    struct Case {
        int maxRow;
        size_t lo, hi;
    };
    // The cases sit on both sides of each threshold: going from height 5 to 6 raises the maximum
    // from 8 to 9, and going from 17 to 18 shifts the range from 6..9 to 7..10.
    for (const Case& c : {Case{5, 6, 8}, Case{6, 6, 9}, Case{17, 6, 9}, Case{18, 7, 10}}) {
        board.maxRow = c.maxRow;
        // The start values lie outside the expected sizes, so the first row drawn replaces both.
        size_t seenLo = 99, seenHi = 0;
        for (int i = 0; i < 400; ++i) {
            std::vector<int> cols;
            for (const DataPoint* p : board.getRowUp()) cols.push_back(p->col);
            board.removeRowUpBegin();
            EXPECT_TRUE(std::is_sorted(cols.begin(), cols.end()));
            seenLo = std::min(seenLo, cols.size());
            seenHi = std::max(seenHi, cols.size());
        }
        EXPECT_EQ(seenLo, c.lo) << c.maxRow;
        EXPECT_EQ(seenHi, c.hi) << c.maxRow;
    }
}

TEST_F(Rise, TwelfthRefillAboveOneHundredQueuesAPattern) {
    glimmora::sharedRandom().setSeed(3);
    board.score = 101;
    // Each round empties the bag again, so the next getRowUp has to refill it. Eleven refills
    // bring one random row each, and the twelfth brings the pattern.
    for (int refill = 1; refill <= 11; ++refill) {
        board.getRowUp();
        EXPECT_EQ(board.rowUpBag->size(), 1u) << refill;
        EXPECT_FALSE(board.rowFormActive);
        board.removeRowUpBegin();
    }
    board.getRowUp();
    const size_t rows = FormUp::bagFormUp[board.rowFormIndex]->rows.size();
    EXPECT_EQ(board.rowUpBag->size(), rows);
    EXPECT_TRUE(board.rowFormActive);
    EXPECT_EQ(board.rowFormCountdown, 0);
    // The pattern rises row by row; the flag drops when its last row is next.
    for (size_t i = 1; i < rows; ++i) {
        board.removeRowUpBegin();
        board.getRowUp();
    }
    EXPECT_FALSE(board.rowFormActive);
    EXPECT_EQ(board.rowUpBag->size(), 1u);
}

TEST_F(Rise, NoPatternsAtOneHundredOrBelow) {
    board.score = 100;
    // Thirty refills go well past the twelve that bring a pattern at score 101.
    for (int i = 0; i < 30; ++i) nextRowSize();
    EXPECT_EQ(board.rowFormCountdown, 0);
    EXPECT_FALSE(board.rowFormActive);
}

TEST_F(Rise, BagOrderAndPreview) {
    // The row added at the front overtakes the earlier one, so the bag holds {2, 4} and then {1}.
    board.addBagEnd(new RowUp(std::vector<int>{1}));
    board.addBagBegin(new RowUp(std::vector<int>{2, 4}));
    board.addBagEnd(nullptr);  // ignored
    std::vector<int> previews;
    board.setEnableRowCloneCallback([&](int col) { previews.push_back(col); });
    board.generateRowUp();
    EXPECT_EQ(previews, (std::vector<int>{2, 4}));
    board.removeRowUpBegin();
    EXPECT_EQ(board.getRowUp().front()->col, 1);
    board.removeRowUpBegin();
    board.removeRowUpBegin();  // empty: nothing to remove
    EXPECT_TRUE(board.rowUpBag->empty());
}

}  // namespace
