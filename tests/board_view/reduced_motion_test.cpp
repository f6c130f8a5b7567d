// Reduced motion on the board: pushed and risen cells glide straight to
// their place in the same time, and cells waiting to change keep still;
// with it off they overshoot and pulse as before.
#include <cmath>

#include "board_fixture.h"
#include "engine/render/sprite.h"
#include "model/form_color.h"

using boardtest::BoardFixture;
using engine::Sprite;

namespace {

// Steps a board frame by frame through the director and samples one cell's sprite, with
// GameConfig::REDUCED_MOTION off and then on, so the full-motion run shows that the measurement
// can detect the effect the reduced run must lack. The flag is static and outlives a test, so each
// case sets it before filling and dropping its cell, and TearDown puts it back to false. Both
// tests use one board for their cases and empty the cell again at the end of each pass.
class ReducedMotionTest : public BoardFixture {
protected:
    void TearDown() override {
        // TearDown also runs after a failed ASSERT has left the test body early, so the flag is
        // cleared on that path too.
        GameConfig::REDUCED_MOTION = false;
        BoardFixture::TearDown();
    }
};

TEST_F(ReducedMotionTest, MovedCellsGoStraightWithoutOvershoot) {
    struct Case {
        Board::DropType type;
        int toRow, toCol;
        float time;
        bool reduced;
    };
    const Case cases[] = {
        {Board::DROP_PUSH, 2, 7, 0, false},
        {Board::DROP_PUSH, 2, 7, 0, true},
        {Board::DROP_RISE, 6, 2, 0.3f, false},
        {Board::DROP_RISE, 6, 2, 0.3f, true},
    };
    makeBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type == Board::DROP_PUSH ? "push" : "rise") +
                     (c.reduced ? " reduced" : ""));
        GameConfig::REDUCED_MOTION = c.reduced;
        board->fill(2, 2, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
        Sprite* sprite = board->cellSprite(2, 2);
        ASSERT_NE(sprite, nullptr);
        const engine::Vec2 from = sprite->getPosition();
        board->onDrop(2, 2, c.toRow, c.toCol, c.type, c.time);
        std::vector<engine::Vec2> path;
        for (int i = 0; i < 40; ++i) {
            director()->step(kDt);
            path.push_back(sprite->getPosition());
        }
        // The position after the last of the 40 steps stands for the destination, so the move has
        // to be over by then.
        const engine::Vec2 to = path.back();
        EXPECT_GT(std::hypot(to.x - from.x, to.y - from.y), 100.0f) << "the cell moved";
        bool strayed = false;  // went back or past its place at some frame
        float last = std::hypot(to.x - from.x, to.y - from.y);
        for (const engine::Vec2& p : path) {
            const float d = std::hypot(to.x - p.x, to.y - p.y);
            // The cross product is the distance from the straight line times the length of the
            // move: for a move of 200 units, 1 means 0.005 units off the line.
            const bool aside =
                std::fabs((p.x - from.x) * (to.y - from.y) - (p.y - from.y) * (to.x - from.x)) > 1;
            // Distance to the goal must shrink or hold; an overshoot of 5 units takes it from 0
            // back up to 5.
            if (d > last + 0.01f || aside) strayed = true;
            last = d;
        }
        EXPECT_EQ(strayed, !c.reduced);
        board->fill(c.toRow, c.toCol, MapPoint::NONE, "", true, FORM_COLOR::FORM_1);
    }
}

TEST_F(ReducedMotionTest, ACellWaitingToChangeKeepsStill) {
    makeBoard();
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full motion");
        GameConfig::REDUCED_MOTION = reduced;
        board->fill(3, 3, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
        board->cellData[3][3].settled = false;
        board->onDrop(3, 3, 3, 3, Board::DROP_COLLAPSE, 0);
        Sprite* sprite = board->cellSprite(3, 3);
        ASSERT_NE(sprite, nullptr);
        const float rest = sprite->getScaleX();
        // Starting from the resting scale, this can only grow, so ending equal to it means that no
        // sampled frame showed the cell wider.
        float most = rest;
        for (int i = 0; i < 30; ++i) {
            director()->step(kDt);
            most = std::max(most, sprite->getScaleX());
        }
        if (reduced)
            EXPECT_FLOAT_EQ(most, rest);
        else
            EXPECT_GT(most, rest + 0.1f);
        board->cellData[3][3].settled = true;
        board->fill(3, 3, MapPoint::NONE, "", true, FORM_COLOR::FORM_1);
    }
}

}  // namespace
