// Item effects with the rules model stepping the board: the grid changes the
// effects make must land in time for the model's next move.

#include <gtest/gtest.h>

#include "board_view/block_element.h"
#include "board_view/item_effects_fixture.h"
#include "model/control_tracking.h"

namespace {

class ItemEffectsModelTest : public ItemEffectsFixture, public ControlTracking {
protected:
    void SetUp() override {
        ItemEffectsFixture::SetUp();
        board->setControlTracking(this);
        board->setEnable(true);
        board->holdSpawns(true);  // the test drives the board; no piece is dealt
        piece = BlockElement::create(&maker);
        piece->setType(Element::Dot, MapPoint::BLOCK);
        piece->setVisible(false);
        board->setCurrentElement(piece);
        board->addChild(piece, BlockBoard::SPAWN_Z);
        board->state = Board::IDLE;
    }
    bool isUserControlling() override { return false; }

    void put(int row, int col, MapPoint::Type type) {
        board->fill(row, col, type, "", true, FORM_COLOR::FORM_1);
    }

    // What a lock that completes rows starts: the row check, then the
    // queued effects one after another until the board is at rest again.
    bool resolve() {
        board->checkMatch(true);
        board->effectDelay = 0.2f;
        board->state = Board::RESOLVING;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            step();
            if (board->state == Board::IDLE) return true;
        }
        return false;
    }

    // Every occupied model cell has a sprite at its centre, and no empty one has.
    std::string mirrorFault() const {
        for (int r = 0; r < board->rows; ++r) {
            for (int c = 0; c < board->cols; ++c) {
                const bool occupied = board->cellData[r][c].type != MapPoint::NONE;
                engine::Sprite* s = board->cellSprite(r, c);
                if (occupied != (s != nullptr)) return "cell " + std::to_string(r) + "," + std::to_string(c);
                if (s && s->getPosition() != BlockBoard::centre(r, c))
                    return "sprite off its cell " + std::to_string(r) + "," + std::to_string(c);
            }
        }
        return "";
    }

    BlockElement* piece = nullptr;
};

// A cleared row with a chocolate over an empty row and a row with one gap:
// the chocolates complete both rows before the rows above collapse, so the
// bomb above lands on them (instead of falling into the empty row and being
// painted over), and then the two completed rows clear in the cascade.
TEST_F(ItemEffectsModelTest, ChocolatesLandBeforeTheRowsAboveCollapse) {
    for (int c = 0; c < 9; ++c) put(0, c, MapPoint::BLOCK);  // (0, 9) stays open
    for (int c = 0; c < 10; ++c) put(2, c, c == 5 ? MapPoint::ITEM_CHOCOLATE : MapPoint::BLOCK);
    put(3, 2, MapPoint::ITEM_BOMB);
    put(3, 7, MapPoint::BLOCK);
    board->fills.clear();
    ASSERT_TRUE(resolve());
    run(2.5f);  // the sprites' own moves and bursts end

    EXPECT_EQ(board->fills.size(), 11u);  // (0, 9) and the whole of row 1
    EXPECT_EQ(played(SoundName::CHOCOLATE), 11);
    // Rows 0 and 1, completed by the chocolates, cleared; what was on row 3 is on row 0.
    for (int r = 0; r < board->rows; ++r) {
        for (int c = 0; c < board->cols; ++c) {
            const MapPoint::Type want = r == 0 && c == 2   ? MapPoint::ITEM_BOMB
                                        : r == 0 && c == 7 ? MapPoint::BLOCK
                                                           : MapPoint::NONE;
            EXPECT_EQ(board->cellData[r][c].type, want) << r << "," << c;
        }
    }
    EXPECT_EQ(mirrorFault(), "");
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// Random holes: each punched cell is empty in the model and on screen once
// the board is at rest, and nothing else went.
TEST_F(ItemEffectsModelTest, RandomHolesEmptyTheirCellsOnBothSides) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 9; ++c) put(r, c, MapPoint::BLOCK);
    for (int c = 0; c < 10; ++c) put(5, c, c == 3 ? MapPoint::ITEM_RANDOM_HOLE : MapPoint::BLOCK);
    ASSERT_TRUE(resolve());
    run(2.5f);
    int holes = 0;
    for (const Board::EffectData& e : board->requests) holes += e.kind == Board::EffectData::EFFECT_HOLE;
    EXPECT_GT(holes, 0);
    int empty = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 9; ++c) empty += board->cellData[r][c].type == MapPoint::NONE;
    EXPECT_EQ(empty, holes);
    EXPECT_EQ(mirrorFault(), "");
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

}  // namespace
