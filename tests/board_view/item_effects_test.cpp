// Every item effect kind on the real board view: the nodes it draws, the
// sound it plays, the grid change it makes (once, at the end of its chain)
// and that every node it made is gone afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "board_view/item_effects_fixture.h"
#include "engine/actions/actions.h"
#include "engine/particle/particle_system.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"

using Kind = Board::EffectData::Kind;

namespace {

// One row of the table that EachKindDrawsPlaysAndCleansUp walks. The fields from kind to toCol are
// the arguments of effect(), so peak has to include the row's own delay: "land" waits 0.2 s and is
// looked at after 0.4 s.
struct KindCase {
    const char* name;
    int kind;
    int row, col;
    float delay;
    int toRow, toCol;
    const SoundName* sound;  // played once, or null
    float peak;              // seconds after the request when its nodes are all out
    bool draws;              // it draws nodes of its own
    bool callback;           // it calls the effect callback
};

// The beam is a child of the board, not of the effect layer, so it has to be picked out from among
// the cell sprites and fixed children.
class ItemEffectsTest : public ItemEffectsFixture {
protected:
    // A laser's beam: the last sprite the board holds at z 2, or null.
    engine::Sprite* laserBeam() const {
        // Later matches overwrite earlier ones, so the sprite returned is the last in child order.
        // The dynamic_cast skips nodes at z 2 that are not sprites. The pointer is borrowed and
        // holds only while the beam is on the board.
        engine::Sprite* found = nullptr;
        for (engine::Node* n : board->getChildren())
            if (n->getLocalZOrder() == 2 && dynamic_cast<engine::Sprite*>(n))
                found = static_cast<engine::Sprite*>(n);
        return found;
    }
};

// Each row runs the same cycle on a new board: count nodes, request the effect, check the
// callback, look at the peak, wait for the end, then compare the counts again.
TEST_F(ItemEffectsTest, EachKindDrawsPlaysAndCleansUp) {
    // A row with draws false may still change what is seen: "brick build" and "mushroom drop" show
    // a cell sprite, which effectNodes() subtracts, and "cloud" moves a node the board already
    // has.
    const KindCase cases[] = {
        {"bomb", Kind::EFFECT_BOMB, 5, 5, 0, 0, 0, &SoundName::BOMB, 0.2f, true, true},
        {"item used", Kind::EFFECT_ITEM_USED, 5, 5, 0, 0, 0, nullptr, 0.3f, true, false},
        {"land", Kind::EFFECT_LAND, 5, 5, 0.2f, 0, 0, nullptr, 0.4f, true, false},
        {"rise", Kind::EFFECT_RISE, 0, 3, 0.3f, 0, 0, nullptr, 0.1f, false, false},
        {"push start", Kind::EFFECT_PUSH_START, 0, 0, 0, 0, 0, nullptr, 0.1f, false, false},
        {"laser", Kind::EFFECT_LAZER, 5, 4, 0.1f, 0, 0, &SoundName::LAZER, 0.25f, true, true},
        {"push row", Kind::EFFECT_PUSH_ROW, 5, 6, 0.1f, 0, 0, nullptr, 0.3f, true, false},
        {"hole", Kind::EFFECT_HOLE, 5, 5, 0.1f, 0, 0, nullptr, 0.15f, true, true},
        {"brick break", Kind::EFFECT_BRICK_BREAK, 5, 0, 0.1f, 0, 0, nullptr, 0.15f, true, false},
        {"brick build", Kind::EFFECT_BRICK_BUILD, 12, 0, 0, 0, 0, nullptr, 0.1f, false, false},
        {"cloud", Kind::EFFECT_MUSHROOM_CLOUD, 12, -1, 0, 12, 10, nullptr, 0.1f, false, false},
        {"laser row", Kind::EFFECT_LAZER_ROW, 5, 4, 0.1f, 0, 0, &SoundName::LAZER_ROW, 0.25f, true, true},
        {"chocolate", Kind::EFFECT_CHOCOLATE, 7, 3, 0, 14, 5, &SoundName::CHOCOLATE, 0.5f, true, false},
        {"down5", Kind::EFFECT_DOWN5, 5, 5, 0.1f, 0, 0, nullptr, 0.2f, true, false},
        {"ghost", Kind::EFFECT_GHOST, 0, 0, 0, 0, 0, nullptr, 0.1f, false, false},
        {"snare", Kind::EFFECT_SNARE, 0, 0, 0, 0, 0, nullptr, 0.1f, false, false},
        {"mushroom drop", Kind::EFFECT_MUSHROOM_DROP, 18, 2, 0.1f, 14, 2, nullptr, 0.2f, false, false},
        {"smoke", -1, 0, 0, 0, 0, 0, nullptr, 0.1f, true, false},  // effSmoke
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new board, a new layer and a reseeded random source for each row, so no result depends
        // on the rows before it.
        SetUp();
        // The sources in rows 0 to 9 are filled because some kinds need a block there; a hole on
        // an empty cell, for one, draws nothing. The targets in rows 12 and 14 stay empty.
        fillRows(0, 9);
        // SetUp() does not reset this counter, so calls from the previous row would be added to
        // this one's.
        effectCallbacks = 0;
        step();  // settle the fill's autoreleased objects
        // Must come after the step above, or nodes about to be released would count as alive and
        // the comparison at the end would be off.
        const std::int64_t strayBefore = strayNodes();
        const int nodesBefore = effectNodes();
        sounds.effects.clear();

        // In this table a negative kind stands for a direct call of effSmoke(). Passed to
        // createEffect, -1 draws nothing, as KindsOutsideTheTableDrawNothing checks.
        if (c.kind < 0)
            board->effSmoke();
        else
            effect(c.kind, c.row, c.col, c.delay, c.toRow, c.toCol);
        // No frame has run since the request, so the callback has to come from within createEffect
        // itself, even for a kind with a delay such as the laser's 0.1 s.
        EXPECT_EQ(effectCallbacks, c.callback ? 1 : 0);
        run(c.peak);
        // One-sided: a row with draws false is not checked here, only by the equal counts after
        // the effect has ended.
        if (c.draws) {
            EXPECT_GT(effectNodes(), nodesBefore);
        }
        run(4.0f);
        if (c.sound) {
            EXPECT_EQ(played(*c.sound), 1);
            // Together with the line above this rules out a second, different sound as well as a
            // repeat of the right one.
            EXPECT_EQ(sounds.effects.size(), 1u);
        } else {
            // The message is evaluated only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(sounds.effects.empty()) << sounds.effects.front();
        }
        EXPECT_EQ(effectNodes(), nodesBefore);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        // effectNodes() sees only nodes attached to the board or the layer. This count also finds
        // nodes that were detached but are still alive, while a cell sprite that moved from the
        // grid to the pool leaves it unchanged.
        EXPECT_EQ(strayNodes(), strayBefore);
        TearDown();
    }
}

TEST_F(ItemEffectsTest, KindsOutsideTheTableDrawNothing) {
    fillRows(0, 5);
    const int before = effectNodes();
    // Source (3, 3) and target (4, 4) are both inside the grid and there is no delay, so nothing
    // but the kind can be the reason that no node appears.
    for (int kind : {-1, 10, 18, 99}) effect(kind, 3, 3, 0, 4, 4);
    run(0.5f);
    EXPECT_EQ(effectNodes(), before);
    EXPECT_TRUE(board->fills.empty());
    EXPECT_TRUE(sounds.effects.empty());
}

TEST_F(ItemEffectsTest, BombShockWaveSparesTheSquareAroundIt) {
    fillRows(0, 19);
    struct Jolt {
        int row, col;
        float dx, dy;
    };
    // The expected shifts are 20 divided by the distance in whole numbers, with its sign: the row
    // distance gives x, the column distance y. For (3, 8) with the bomb at (5, 5), the row
    // distance -2 gives x = -10 and the column distance 3 gives y = 6. Cells at most one row and
    // one column away stay at 0.
    const Jolt jolts[] = {
        {9, 5, 5, 0}, {5, 1, 0, -5}, {0, 0, -4, -4}, {4, 4, 0, 0},  {6, 6, 0, 0},
        {5, 4, 0, 0}, {7, 5, 10, 0}, {5, 9, 0, 5},   {19, 9, 1, 5}, {3, 8, -10, 6},
    };
    effect(Kind::EFFECT_BOMB, 5, 5);
    // The wave starts 0.15 s after the request and peaks 0.1 s later.
    run(0.15f + 1.0f / 60);
    EXPECT_EQ(board->frame()->getColor(), engine::Color3B::BLACK);
    // Takes back the extra frame run above, so the total is 0.25 s, the peak of the wave.
    run(0.1f - 1.0f / 60);
    for (const Jolt& j : jolts) {
        const engine::Vec2 moved =
            board->cellSprite(j.row, j.col)->getPosition() - BlockBoard::centre(j.row, j.col);
        // The tolerance absorbs frame rounding but is still tight enough to tell 6 from 6.67, so a
        // change to fractional division would fail here.
        EXPECT_NEAR(moved.x, j.dx, 0.2f) << j.row << "," << j.col;
        EXPECT_NEAR(moved.y, j.dy, 0.2f) << j.row << "," << j.col;
    }
    run(0.5f);
    // Compared exactly, without a tolerance: a sprite that came back slightly off would drift
    // further with each bomb.
    for (const Jolt& j : jolts)
        EXPECT_EQ(board->cellSprite(j.row, j.col)->getPosition(), BlockBoard::centre(j.row, j.col));
    EXPECT_EQ(board->frame()->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(played(SoundName::BOMB), 1);
}

// The two items are drawn differently in their cells, ITEM_RIGHT mirrored and ITEM_UP turned by 90
// degrees, and the flying copy has to carry that over along with the texture.
TEST_F(ItemEffectsTest, ItemUsedCopyKeepsTheMirrorAndTheTurn) {
    board->fill(2, 2, MapPoint::ITEM_RIGHT, "", true, FORM_COLOR::FORM_1);
    board->fill(2, 6, MapPoint::ITEM_UP, "", true, FORM_COLOR::FORM_1);
    effect(Kind::EFFECT_ITEM_USED, 2, 2);
    effect(Kind::EFFECT_ITEM_USED, 2, 6);
    // Guards the two index accesses below. The children come in the order of the requests.
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    auto* right = dynamic_cast<engine::Sprite*>(layer->getChildren()[0]);
    auto* up = dynamic_cast<engine::Sprite*>(layer->getChildren()[1]);
    ASSERT_TRUE(right && up);
    EXPECT_TRUE(right->isFlippedX());
    EXPECT_FLOAT_EQ(up->getRotation(), 90);
    // Board coordinates can be compared directly because the layer lies exactly over the board.
    EXPECT_EQ(right->getPosition(), BlockBoard::centre(2, 2));
    run(0.2f);
    EXPECT_NEAR(right->getScaleX(), 2.75f, 0.01f);
}

TEST_F(ItemEffectsTest, HoleOnAnEmptyCellOnlyCallsTheCallback) {
    const int before = effectNodes();
    effect(Kind::EFFECT_HOLE, 4, 4, 0);
    EXPECT_EQ(effectCallbacks, 1);
    run(1.0f);
    EXPECT_EQ(effectNodes(), before);
    // The clear hook is not called either, so an empty cell causes no grid change that could be
    // counted twice.
    EXPECT_TRUE(board->clears.empty());
}

TEST_F(ItemEffectsTest, HolePunchesItsCellOnceWhenTheShotArrives) {
    fillRows(0, 5);
    effect(Kind::EFFECT_HOLE, 3, 4, 0.2f);
    run(0.2f);
    EXPECT_EQ(board->cellData[3][4].type, MapPoint::BLOCK);  // still in flight
    EXPECT_TRUE(board->clears.empty());
    // Brings the total to 0.5 s, by which time the shot has arrived. The long run further down
    // then shows that the end of the chain does not clear the cell again.
    run(0.3f);
    EXPECT_EQ(board->cellData[3][4].type, MapPoint::NONE);
    ASSERT_EQ(board->clears.size(), 1u);
    EXPECT_EQ(board->clears[0].row, 3);
    EXPECT_EQ(board->cellSprite(3, 4), nullptr);
    run(3.0f);
    EXPECT_EQ(board->clears.size(), 1u);
}

// A border brick waits for its delay: nothing shows or changes before it,
// one brick after it; with no delay it is there at once.
TEST_F(ItemEffectsTest, BrickBuildMakesABrickAfterItsDelay) {
    effect(Kind::EFFECT_BRICK_BUILD, 8, 9, 0.1f);
    EXPECT_EQ(board->cellData[8][9].type, MapPoint::NONE);
    EXPECT_EQ(board->cellSprite(8, 9), nullptr);
    EXPECT_TRUE(board->fills.empty());
    // Stops one frame short of the 0.1 s delay; the next run ends one frame past it. Checking on
    // both sides keeps the test independent of which frame the rounding picks.
    run(0.1f - 1.0f / 60);
    EXPECT_TRUE(board->fills.empty()) << "before the delay";
    run(2.0f / 60);
    EXPECT_EQ(board->cellData[8][9].type, MapPoint::BRICK);
    ASSERT_NE(board->cellSprite(8, 9), nullptr);
    EXPECT_EQ(board->cellSprite(8, 9)->getColor(), engine::Color3B::BLACK);
    run(1.0f);
    EXPECT_EQ(board->fills.size(), 1u);

    effect(Kind::EFFECT_BRICK_BUILD, 3, 0, 0);
    // No frame runs between the request and this check, so a brick without a delay has to be built
    // inside createEffect.
    EXPECT_EQ(board->cellData[3][0].type, MapPoint::BRICK);
}

// The model's border: every cell of the border columns becomes a brick,
// only once the delay it asked for has run.
TEST_F(ItemEffectsTest, ABuiltBorderAppearsAfterTheDelay) {
    // One column on the left and one on the right, which gives 2 × 20 = 40 bricks below.
    board->borderWidth = 1;
    board->fillBlockBorder();
    int bricks = 0;
    auto countBricks = [&] {
        bricks = 0;
        for (int r = 0; r < board->rows; ++r)
            for (int c = 0; c < board->cols; ++c) bricks += board->cellData[r][c].type == MapPoint::BRICK;
    };
    countBricks();
    EXPECT_EQ(bricks, 0);
    run(0.2f);
    countBricks();
    EXPECT_EQ(bricks, 2 * board->rows);
    EXPECT_EQ(board->cellData[0][0].type, MapPoint::BRICK);
    EXPECT_EQ(board->cellData[19][9].type, MapPoint::BRICK);
}

// The flight takes 0.8 s: the apex is checked at 0.4 s and the landing one frame after 0.8 s. The
// piece pointer is not retained, so it is read only while the chocolate is still in the air.
TEST_F(ItemEffectsTest, ChocolateFillsItsTargetAsItLandsBeforeTheModelMovesOn) {
    effect(Kind::EFFECT_CHOCOLATE, 2, 3, 0, 10, 7);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    engine::Node* piece = layer->getChildren()[0];
    EXPECT_EQ(piece->getPosition(), BlockBoard::centre(2, 3));
    EXPECT_FLOAT_EQ(piece->getScale(), 0.65f);
    run(0.4f);
    // The apex: halfway across, at row (2 + 10 + 8) / 2 = 10.
    EXPECT_NEAR(piece->getPositionX(), (BlockBoard::centre(2, 3).x + BlockBoard::centre(10, 7).x) / 2, 0.5f);
    EXPECT_NEAR(piece->getPositionY(), 520, 0.5f);
    EXPECT_TRUE(board->fills.empty());
    run(0.4f + 1.0f / 60);
    // Landed: the cell is a block showing the chocolate, well before the model's 1 s wait ends.
    ASSERT_EQ(board->fills.size(), 1u);
    EXPECT_EQ(board->fills[0].row, 10);
    EXPECT_EQ(board->fills[0].col, 7);
    // The cell becomes an ordinary BLOCK that merely looks like chocolate, not another
    // ITEM_CHOCOLATE.
    EXPECT_EQ(board->cellData[10][7].type, MapPoint::BLOCK);
    ASSERT_NE(board->cellSprite(10, 7), nullptr);
    // Compares texture objects, which relies on the cache handing back the same one for the same
    // path.
    EXPECT_EQ(board->cellSprite(10, 7)->getTexture(),
              engine::TextureCache::getInstance()->addImage("textures/item_socola.png"));
    run(1.0f);
    EXPECT_EQ(board->fills.size(), 1u);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ItemEffectsTest, ChocolateLeavesACellTakenDuringItsFlightAlone) {
    effect(Kind::EFFECT_CHOCOLATE, 2, 3, 0, 4, 3);
    run(0.5f);
    board->fill(4, 3, MapPoint::ITEM_BOMB, "", true, FORM_COLOR::FORM_1);  // something got there first
    // Drops the test's own fill from the record, so that anything found later was written by the
    // chocolate.
    board->fills.clear();
    run(1.0f);
    EXPECT_TRUE(board->fills.empty());
    EXPECT_EQ(board->cellData[4][3].type, MapPoint::ITEM_BOMB);
}

TEST_F(ItemEffectsTest, DebrisNamingCellsOutsideTheGridIsDropped) {
    const int before = effectNodes();
    // The first four cells each miss the grid by one step on one side; the last is outside in both
    // directions. (4, 9) below is in the last valid column.
    for (auto [row, col] : {std::pair{-1, 3}, {20, 3}, {4, -1}, {4, 10}, {25, 14}})
        effect(Kind::EFFECT_LAND, row, col);
    run(0.05f);
    EXPECT_EQ(effectNodes(), before);
    effect(Kind::EFFECT_LAND, 4, 9);
    EXPECT_EQ(effectNodes(), before + 4);  // four pieces for a cell inside
}

// The beams sit at the edges on purpose: debris for column 0 may name column -1, and for row 17 it
// may name row 20. Such requests are still recorded here, although cells outside the grid draw
// nothing.
TEST_F(ItemEffectsTest, LasersAskForSixDebrisAroundTheirBeam) {
    struct Beam {
        int kind, row, col;
    };
    for (const Beam& b : {Beam{Kind::EFFECT_LAZER, 7, 0}, Beam{Kind::EFFECT_LAZER, 7, 9},
                          Beam{Kind::EFFECT_LAZER_ROW, 17, 4}, Beam{Kind::EFFECT_LAZER_ROW, 0, 9}}) {
        board->requests.clear();
        effect(b.kind, b.row, b.col, 0.2f);
        ASSERT_EQ(board->requests.size(), 7u);
        // Starts at 1 because requests[0] is the laser itself: CountingBoard records a request
        // before passing it on, so the outer one comes before the six nested ones.
        for (std::size_t i = 1; i < 7; ++i) {
            const Board::EffectData& d = board->requests[i];
            EXPECT_EQ(d.kind, Kind::EFFECT_LAND);
            // Debris of a column beam falls in rows 0 to 3 whatever row the laser was in, within
            // one column of it. Debris of a row beam starts at the beam's own row and reaches up
            // to three rows above it, within five columns.
            if (b.kind == Kind::EFFECT_LAZER) {
                EXPECT_TRUE(d.row >= 0 && d.row < 4) << d.row;
                EXPECT_LE(std::abs(d.col - b.col), 1);
            } else {
                EXPECT_TRUE(d.row >= b.row && d.row < b.row + 4) << d.row;
                EXPECT_LE(std::abs(d.col - b.col), 5);
            }
            EXPECT_GE(d.delay, 0);
            EXPECT_LE(d.delay, 0.41f);
        }
    }
    run(3.0f);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ItemEffectsTest, LaserBeamWidensToThreeCells) {
    effect(Kind::EFFECT_LAZER, 5, 4);
    engine::Sprite* beam = laserBeam();
    ASSERT_NE(beam, nullptr);
    // The beam is centred on its column and on the height of the board: x = 4.5 × 52 = 234 and y =
    // 520, whatever the row.
    EXPECT_EQ(beam->getPosition(), engine::Vec2(4.5f * 52, 20 * 52 / 2));
    run(0.3f + 1.0f / 60);
    EXPECT_NEAR(beam->getScaleX() * beam->getContentSize().width, 3 * 52, 0.5f);
    EXPECT_NEAR(beam->getScaleY() * beam->getContentSize().height, 20 * 52, 0.5f);
}

// The row beam spans all ten columns, 520 units, from the start and grows only in height, from a
// tenth of its texture's height to 5 × 52 = 260.
TEST_F(ItemEffectsTest, RowBeamThickensToFiveRowsAcrossTheBoard) {
    effect(Kind::EFFECT_LAZER_ROW, 6, 3);
    engine::Sprite* beam = laserBeam();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->getPosition(), engine::Vec2(5 * 52, 6.5f * 52));
    EXPECT_NEAR(beam->getBoundingBox().size.width, 10 * 52, 0.5f);
    EXPECT_NEAR(beam->getBoundingBox().size.height, 0.1f * beam->getContentSize().height, 0.5f);
    run(0.3f + 1.0f / 60);
    EXPECT_NEAR(beam->getBoundingBox().size.width, 10 * 52, 0.5f);
    EXPECT_NEAR(beam->getBoundingBox().size.height, 5 * 52, 0.5f);
}

TEST_F(ItemEffectsTest, RiseSpringsUpIntoItsCell) {
    fillRows(0, 0);
    effect(Kind::EFFECT_RISE, 0, 3, 0.3f);
    // The sprite is put one cell lower at once, before any frame, here to y = 26 - 52 = -26.
    // Otherwise it would show in its place for a moment and then jump down.
    EXPECT_EQ(board->cellSprite(0, 3)->getPosition(), BlockBoard::centre(0, 3) - engine::Vec2(0, 52));
    run(0.35f);
    EXPECT_EQ(board->cellSprite(0, 3)->getPosition(), BlockBoard::centre(0, 3));
}

TEST_F(ItemEffectsTest, Down5CopyDropsOneRowAfterItsDelay) {
    fillRows(5, 5);
    // A copy of the child list from before the request. The dropped copy goes on the board among
    // the cell sprites, so it is found as the node that is missing from this list.
    const std::vector<engine::Node*> before = board->getChildren();
    effect(Kind::EFFECT_DOWN5, 5, 2, 0.2f);
    engine::Node* copy = nullptr;
    for (engine::Node* n : board->getChildren())
        if (std::find(before.begin(), before.end(), n) == before.end()) copy = n;
    ASSERT_NE(copy, nullptr);
    // The copy exists from the request on but stays transparent until the delay has passed, two
    // frames of margin included.
    EXPECT_EQ(copy->getOpacity(), 0);
    EXPECT_EQ(copy->getPosition(), BlockBoard::centre(5, 2));
    run(0.2f + 2.0f / 60);
    EXPECT_EQ(copy->getOpacity(), 255);
    run(0.25f);
    EXPECT_NEAR(copy->getPositionY(), BlockBoard::centre(4, 2).y, 0.5f);
}

TEST_F(ItemEffectsTest, CloudCrossesFromTheLeftEdgeToBeyondTheRight) {
    engine::SkeletonAnimation* cloud = board->smokeCloud();
    // The width read next comes from the skeleton data, so the test has to stop here if it did not
    // load.
    ASSERT_TRUE(cloud->getSkeletonData());
    const float w = cloud->getSkeletonData()->width;
    effect(Kind::EFFECT_MUSHROOM_CLOUD, 12, -1, 0.2f, 12, 10);
    EXPECT_EQ(cloud->getPosition(), engine::Vec2(-w / 2, 12.5f * 52));
    run(0.2f);
    EXPECT_FLOAT_EQ(cloud->getPositionX(), -w / 2);
    // (10 - (-1)) × 0.25 + 0.5 = 3.25 s for this crossing, plus 0.05 s of margin.
    run(11 * 0.25f + 0.5f + 0.05f);  // (toCol − col) × 0.25 + 0.5 seconds of travel
    EXPECT_EQ(cloud->getPosition(), engine::Vec2(10 * 52 + w / 2, 12.5f * 52));
    // The next cloud starts on the left again.
    effect(Kind::EFFECT_MUSHROOM_CLOUD, 8, -1, 0.2f, 8, 10);
    // The same cloud node is used again, so a request has to put it back at the left edge itself,
    // at once and on the new row.
    EXPECT_EQ(cloud->getPosition(), engine::Vec2(-w / 2, 8.5f * 52));
}

TEST_F(ItemEffectsTest, MushroomDropTakesItsCellAtOnceAndFallsIntoIt) {
    effect(Kind::EFFECT_MUSHROOM_DROP, 12, 6, 0.3f, 4, 6);
    // The target cell owns the sprite from the moment of the request, so the cell already counts
    // as taken while the mushroom is still waiting, hidden, at its source.
    engine::Sprite* drop = board->cellSprite(4, 6);
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(drop->isVisible());
    EXPECT_EQ(drop->getPosition(), BlockBoard::centre(12, 6));
    run(0.3f + 1.0f / 60);
    EXPECT_TRUE(drop->isVisible());
    // About 0.617 s into the fall, just before its end; the next 0.06 s carries it past 0.64 s.
    run(0.6f);  // (12 − 4) × 0.08 = 0.64 s of fall
    EXPECT_GT(drop->getPositionY(), BlockBoard::centre(4, 6).y + 1);
    run(0.06f);
    EXPECT_EQ(drop->getPosition(), BlockBoard::centre(4, 6));
    EXPECT_NEAR(drop->getScaleX() * drop->getContentSize().width, 52, 0.01f);
}

TEST_F(ItemEffectsTest, MushroomDropOntoAShownCellTakesItsPlace) {
    board->fill(4, 6, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    engine::Sprite* old = board->cellSprite(4, 6);
    const std::size_t pooled = board->pooledSprites();
    effect(Kind::EFFECT_MUSHROOM_DROP, 12, 6, 0.1f, 4, 6);
    EXPECT_NE(board->cellSprite(4, 6), old);
    // The old sprite may still be read here because the pool holds it, as the count below
    // confirms.
    EXPECT_EQ(old->getParent(), nullptr);  // not left behind on the board
    EXPECT_EQ(board->pooledSprites(), pooled + 1);
}

// The second request comes with 0.05 s of the fade left. If it did not stop that sequence, the
// Hide at its end would switch the overlays off again.
TEST_F(ItemEffectsTest, MagicGroundSwitchedOnWhileFadingOutStaysOn) {
    effect(Kind::EFFECT_SNARE, 0, 0);
    run(0.2f);
    // The display ends as a spawn ends it: each overlay fades and hides.
    for (engine::Sprite* s : board->magicGroundOverlays())
        s->runAction(engine::Sequence::create(engine::FadeOut::create(0.1f), engine::Hide::create()));
    run(0.05f);
    effect(Kind::EFFECT_SNARE, 0, 0);
    run(0.3f);
    for (engine::Sprite* s : board->magicGroundOverlays()) {
        ASSERT_TRUE(s->isVisible());
        ASSERT_EQ(s->getOpacity(), 255);
    }
}

TEST_F(ItemEffectsTest, GhostAndMagicGroundSwitchOn) {
    // Started with a value other than 0, so the zero below shows that the effect restarts the
    // count and does not just leave it as it was. The magic ground is checked the same way.
    board->startGhostPreview(7);
    effect(Kind::EFFECT_GHOST, 3, 3);
    EXPECT_TRUE(board->isGhostPreviewOn());
    EXPECT_FLOAT_EQ(board->ghostPreviewSeconds(), 0);

    board->startMagicGround(5);
    effect(Kind::EFFECT_SNARE, 3, 3);
    EXPECT_TRUE(board->isMagicGroundOn());
    EXPECT_FLOAT_EQ(board->magicGroundSeconds(), 0);
    for (engine::Sprite* s : board->magicGroundOverlays()) {
        // Visible but fully transparent at first, then opaque within 0.15 s: the overlays fade in
        // and do not pop up.
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->getOpacity(), 0);
    }
    run(0.15f);
    for (engine::Sprite* s : board->magicGroundOverlays()) EXPECT_EQ(s->getOpacity(), 255);
}

TEST_F(ItemEffectsTest, SmokeRisesUnderTheBoardAndGoesAfterASecond) {
    board->effSmoke();
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* smoke = dynamic_cast<engine::ParticleSystem*>(layer->getChildren()[0]);
    ASSERT_NE(smoke, nullptr);
    // Half the board's width of 520, and 100 units below its bottom edge.
    EXPECT_EQ(smoke->getPosition(), engine::Vec2(260, -100));
    EXPECT_FLOAT_EQ(smoke->getScale(), 0.7f);
    step();
    EXPECT_TRUE(smoke->isVisible());
    run(1.05f);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// The play scene may drop the board while effects are still under way on
// its effect layer: they finish on their own and touch no board.
TEST_F(ItemEffectsTest, EffectsOnTheLayerOutliveTheBoard) {
    fillRows(0, 9);
    effect(Kind::EFFECT_BOMB, 5, 5);
    effect(Kind::EFFECT_HOLE, 3, 3, 0.1f);
    effect(Kind::EFFECT_LAZER, 4, 4);
    // Lands after 0.8 s, long after the board has gone at 0.1 s, so the fill at the end of its
    // flight has no board left to write to.
    effect(Kind::EFFECT_CHOCOLATE, 9, 2, 0, 12, 4);
    effect(Kind::EFFECT_ITEM_USED, 6, 6);
    run(0.1f);
    ASSERT_GT(layer->getChildrenCount(), 0u);
    board->removeFromParent();
    // From here on the fixture's helpers that read the board must not be called; the layer belongs
    // to the scene and stays valid.
    board = nullptr;
    run(3.0f);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ItemEffectsTest, SameSeedScattersTheSameDebris) {
    auto scatter = [&] {
        glimmora::sharedRandom().setSeed(99);
        effect(Kind::EFFECT_LAND, 5, 5);
        run(0.3f);
        std::vector<engine::Vec2> at;
        for (engine::Node* n : layer->getChildren()) at.push_back(n->getPosition());
        // Lets the pieces disappear before the next call, which would otherwise record the old
        // ones too.
        run(1.0f);
        return at;
    };
    const std::vector<engine::Vec2> first = scatter();
    // Makes sure that the comparison below is between real positions and not two empty lists.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(scatter(), first);
}

}  // namespace
