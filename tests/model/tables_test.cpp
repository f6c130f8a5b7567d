/*
 * Compares the static game tables with literal copies of their expected contents, then checks how
 * rows are built from them or from a live grid. The bags are process-wide lists of pointers, so
 * the tests check order, ids and object identity as well as values. They also share those lists: a
 * test that constructs a new colour scheme has to take its entry out again before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/element_shapes.h"
#include "model/form_color.h"
#include "model/form_element.h"
#include "model/form_up.h"
#include "model/level_unlock_item.h"
#include "model/row_up.h"
#include "recording_board.h"

namespace {
// Draws a pattern row as ten characters, column 0 first. Columns must lie in 0 to 9, because the
// write is not range checked; columns 3 and 6 give "...X..X...".
std::string picture(const RowFormUp* row) {
    std::string out(10, '.');
    for (int c : row->columns) out[c] = 'X';
    return out;
}
}  // namespace

TEST(Tables, BagsHoldEveryEntryInConstructionOrder) {
    // The size checks are ASSERTs because the loops index the bags directly; a short bag must end
    // the test before an access past its end.
    ASSERT_EQ(LevelUnlockItem::bagLVUnlockItem.size(), 17u);
    const int thresholds[] = {0,    10,    30,    50,    100,    200,    500,    1000,   2000,
                              5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(LevelUnlockItem::bagLVUnlockItem[i]->level, i);
        EXPECT_EQ(LevelUnlockItem::bagLVUnlockItem[i]->threshold, thresholds[i]);
    }
    EXPECT_EQ(LevelUnlockItem::bagLVUnlockItem[16], &LevelUnlockItem::LV16);

    ASSERT_EQ(FormUp::bagFormUp.size(), 10u);
    const FormUp* patterns[] = {&FormUp::FORM_UP_O,        &FormUp::FORM_UP_M,    &FormUp::FORM_UP_HEART,
                                &FormUp::FORM_UP_STRAIGHT, &FormUp::FORM_UP_CARO, &FormUp::FORM_UP_ALL_COL,
                                &FormUp::FORM_UP_T,        &FormUp::FORM_UP_2,    &FormUp::FORM_UP_TERRACE,
                                &FormUp::FORM_UP_MOUNTAIN};
    const size_t rowCounts[] = {8, 7, 10, 7, 4, 4, 6, 7, 6, 7};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(FormUp::bagFormUp[i], patterns[i]);
        // The id doubles as the index in the bag, so inserting or reordering a pattern shifts the
        // ids after it.
        EXPECT_EQ(FormUp::bagFormUp[i]->id, i);
        EXPECT_EQ(FormUp::bagFormUp[i]->rows.size(), rowCounts[i]) << i;
    }

    ASSERT_EQ(FormElement::bag.size(), 19u);
    EXPECT_EQ(FormElement::bag[0], &FormElement::FORM_1);
    EXPECT_EQ(FormElement::bag[18], &FormElement::FORM_19);
    ASSERT_EQ(FORM_COLOR::bagFormColor.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FORM_COLOR::bagFormColor[i]->id, i);
}

TEST(Tables, FormsDealTheirShapesInOrderAndNeverADot) {
    std::vector<Element::Type> first;
    for (const Element::Type* s : FormElement::FORM_1.shapes) first.push_back(*s);
    EXPECT_EQ(first, (std::vector<Element::Type>{Element::T, Element::I, Element::I, Element::DB, Element::L0,
                                                 Element::Z0, Element::Z0}));
    EXPECT_EQ(FormElement::FORM_18.shapes.size(), 2u);
    EXPECT_EQ(FormElement::FORM_8.shapes.size(), 13u);
    EXPECT_EQ(FormElement::FORM_19.shapes.back(), &L0);  // points at the shared constants
    for (const FormElement* form : FormElement::bag)
        for (const Element::Type* s : form->shapes) EXPECT_NE(*s, Element::Dot);
}

TEST(Tables, PatternsReadTopToBottom) {
    const auto& heart = FormUp::FORM_UP_HEART.rows;
    EXPECT_EQ(picture(heart.front()), "...X..X...");
    EXPECT_EQ(picture(heart.back()), "....XX....");
    EXPECT_EQ(picture(FormUp::FORM_UP_MOUNTAIN.rows[5]), "..XXXXX...");
    const RowUp caro(FormUp::FORM_UP_CARO.rows[0]);
    std::vector<int> cols;
    for (const DataPoint* p : caro.cells) {
        cols.push_back(p->col);
        EXPECT_EQ(p->data->type, MapPoint::BLOCK);
    }
    EXPECT_EQ(cols, (std::vector<int>{1, 3, 5, 7, 9}));
}

TEST(Tables, ColourSchemes) {
    EXPECT_EQ(FORM_COLOR::FORM_1.names,
              (std::vector<std::string>{"block_yellow.png", "block_cyan.png", "block_orange.png"}));
    EXPECT_EQ(FORM_COLOR::FORM_3.names[0], "block_purple.png");
    const FORM_COLOR copy = FORM_COLOR::FORM_2;  // a copy registers nothing
    EXPECT_EQ(copy.id, 1);
    EXPECT_EQ(FORM_COLOR::bagFormColor.size(), 3u);
    // Unlike the copy above, constructing from names adds an entry to the bag. The empty name is
    // dropped, leaving two names. The checks here are EXPECTs, so a failing one still lets the pop
    // below run.
    const FORM_COLOR sparse("a.png", "", "c.png");
    EXPECT_EQ(sparse.names, (std::vector<std::string>{"a.png", "c.png"}));
    FORM_COLOR::bagFormColor.pop_back();  // keep the table as built for the other tests
}

TEST(RowUp, CopiesAGridRow) {
    RecordingBoard board;
    const RowUp empty(3, board.cellData, board.cols);
    EXPECT_TRUE(empty.cells.empty());
    board.paint(3, "....b...XB");
    const RowUp copy(3, board.cellData, board.cols);
    // Empty cells are skipped, so cells are indexed by occurrence, not by column: columns 4, 8 and
    // 9 become cells 0, 1 and 2.
    ASSERT_EQ(copy.cells.size(), 3u);
    EXPECT_EQ(copy.cells[0]->col, 4);
    EXPECT_EQ(copy.cells[0]->data->type, MapPoint::ITEM_BOMB);
    EXPECT_TRUE(copy.cells[0]->data->settled);
    EXPECT_EQ(copy.cells[2]->data->type, MapPoint::BRICK);
}

TEST(RowUp, NarrowGridIsReadOnlyWithinItsColumns) {
    // Six columns instead of the default ten: the column count passed to the copy has to bound it,
    // giving six cells.
    RecordingBoard narrow(4, 6);
    narrow.paint(0, "XXXXXX");
    const RowUp copy(0, narrow.cellData, narrow.cols);
    EXPECT_EQ(copy.cells.size(), 6u);
}
