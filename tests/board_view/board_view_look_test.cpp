// Pictures of the board view to look at (written under the test's working
// directory, screenshots/board_*.png), each with a check that the picture
// shows what it should: the board mid-game, the tray filling, the landing
// preview with the magic ground, and a four-row clear with its item effects.
#include <filesystem>

#include "board_fixture.h"
#include "board_view/board_demo.h"

using boardtest::BoardFixture;
using boardtest::kDt;

namespace {

class BoardViewLookTest : public BoardFixture {
protected:
    std::string save(const std::string& name) {
        std::filesystem::create_directories("screenshots");
        const std::string path = "screenshots/board_" + name + ".png";
        EXPECT_TRUE(director()->saveScreenshot(path)) << path;
        return path;
    }
    // A pixel of the frame at a board point (board at (500, 900), anchored at its centre).
    engine::Color4B boardPixel(float x, float y) {
        engine::Renderer* r = director()->getRenderer();
        const engine::Vec2 px = r->toPixels(engine::Vec2(500 - 260 + x, 900 - 520 + y));
        return r->readPixel(int(px.x), int(px.y));
    }
};

TEST_F(BoardViewLookTest, MidGameAndTray) {
    BoardDemo* demo = BoardDemo::create(3, 45);
    demo->restartGames = false;
    demo->setPosition(500, 900);
    scene->addChild(demo);
    ASSERT_TRUE(
        runUntil([&] { return demo->getBoard()->piecesDealt >= 12 || demo->getBoard()->gameOver; }, 20000));
    // Stop on a frame where the piece falls and the tray is filling.
    runUntil([&] { return demo->getBoard()->state == Board::FALLING && demo->getTray()->candyIndex > 0; },
             2000);
    save("mid_game");
    EXPECT_GT(demo->getBoard()->gridSpriteCount(), 0);
}

TEST_F(BoardViewLookTest, GhostAndMagicGround) {
    makeBoard();
    fillRows(0, 2, 4);
    board->nextPiece()->setType(Element::T, MapPoint::ITEM_BOMB);
    controlling = true;
    board->createEffect({Board::EffectData::EFFECT_GHOST, 0, 0, 0, 0, 0});
    board->createEffect({Board::EffectData::EFFECT_SNARE, 0, 0, 0, 0, 0});
    run(0.5f);
    ASSERT_EQ(board->state, Board::FALLING);
    EXPECT_TRUE(board->ghostPiece()->isVisible());
    save("ghost_and_magic_ground");
    // An empty cell shows the magic ground overlay instead of the board's dark inside.
    const engine::Color4B ground = boardPixel(9.5f * 52, 10.5f * 52);
    board->endMagicGround();
    for (engine::Sprite* s : board->magicGroundOverlays()) s->setVisible(false);
    step();
    const engine::Color4B inside = boardPixel(9.5f * 52, 10.5f * 52);
    EXPECT_NE(ground, inside);
}

TEST_F(BoardViewLookTest, FourRowClearWithItemEffects) {
    makeBoard();
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 10; ++c)
            if (r < 4 ? c != 9 : c != (r * 3) % 9)
                board->fill(r, c, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    board->fill(1, 2, MapPoint::ITEM_BOMB, "", true, FORM_COLOR::FORM_1);
    board->fill(2, 5, MapPoint::ITEM_LAZER_ROW, "", true, FORM_COLOR::FORM_1);
    board->fill(3, 7, MapPoint::ITEM_LAZER, "", true, FORM_COLOR::FORM_1);
    save("full_before_clear");
    board->holdSpawns(true);
    piece->setType(Element::I, MapPoint::BLOCK);
    piece->points = {MapPoint(0, 0), MapPoint(0, 1), MapPoint(0, 2), MapPoint(0, 3)};
    piece->refreshShape();
    piece->x = 9;
    piece->y = 0;
    board->state = Board::FALLING;
    step();
    ASSERT_EQ(board->lastClearCount, 4);
    run(0.45f);
    save("four_row_clear");
    EXPECT_GT(effects->getChildrenCount(), 0u);
    // The rows' blocks have gone one by one; the three items fire next.
    run(0.85f);
    save("four_row_clear_items");
    EXPECT_GT(effects->getChildrenCount(), 0u);
    ASSERT_TRUE(runUntil([&] { return board->state == Board::IDLE; }));
    run(1.5f);
    save("after_clear");
}

}  // namespace
