// The board view on the real model: geometry, landing, moving and clearing
// cell sprites, the score and combos on the frame clock, the spawn cycle with
// its rest and holds, the ghost, the magic ground and the rise countdown.
#include <algorithm>
#include <cmath>

#include "board_fixture.h"
#include "engine/render/scale9_sprite.h"
#include "engine/skeleton/skeleton_animation.h"

using boardtest::BoardFixture;
using boardtest::kDt;
using boardtest::textureOf;
using engine::Sprite;
using engine::Vec2;

namespace {

// An empty subclass that gives these tests their own suite name. GoogleTest builds a new fixture
// for each test, so a test that uses board has to call makeBoard first.
class BlockBoardTest : public BoardFixture {};

TEST_F(BlockBoardTest, BuildsItsFrameOverlaysGhostAndCloud) {
    makeBoard();
    EXPECT_FLOAT_EQ(board->getContentSize().width, 520);
    EXPECT_FLOAT_EQ(board->getContentSize().height, 1040);
    const engine::Rect clip = board->getClippingRegion();
    // The clip begins 7 units outside the grid at the left and bottom. Its height 1054 is 1040 + 2
    // * 7, which leaves the same margin on top, while a width of 550 reaches x = 543, 23 units
    // past the right edge.
    EXPECT_FLOAT_EQ(clip.origin.x, -7);
    EXPECT_FLOAT_EQ(clip.origin.y, -7);
    EXPECT_FLOAT_EQ(clip.size.width, 550);
    EXPECT_FLOAT_EQ(clip.size.height, 1054);
    ASSERT_NE(board->frame(), nullptr);
    EXPECT_FLOAT_EQ(board->frame()->getContentSize().width, 550);
    ASSERT_EQ(board->magicGroundOverlays().size(), 200u);
    // Overlays are stored row by row from the bottom, so the index is row * cols + column: 1 * 10
    // + 3 = 13. The expected place (184, 80) is 2 units right of and above the cell's centre (182,
    // 78).
    const Sprite* overlay = board->magicGroundOverlays()[13];  // row 1, column 3
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FLOAT_EQ(overlay->getPositionX(), 3.5f * 52 + 2);
    EXPECT_FLOAT_EQ(overlay->getPositionY(), 1.5f * 52 + 2);
    ASSERT_NE(board->smokeCloud(), nullptr);
    EXPECT_EQ(board->smokeCloud()->getName(), "c");
    ASSERT_TRUE(board->smokeCloud()->getSkeletonData());
    EXPECT_FLOAT_EQ(board->smokeCloud()->getPositionX(),
                    -board->smokeCloud()->getSkeletonData()->width * 0.5f);
    EXPECT_EQ(board->ghostPiece()->getParent(), board);
    EXPECT_NE(board->nextPiece(), nullptr);
    EXPECT_EQ(board->nextPiece()->getParent(), nullptr);  // never shown by the board
    // Board-parent coordinates: the board is anchored at its centre.
    const Vec2 p = board->toParent(BlockBoard::centre(0, 0));
    // The board's centre lies at (500, 900) in its parent. The lower left corner is half a board
    // away, at (240, 380), and the centre of cell (0, 0) is half a cell further, at (266, 406).
    EXPECT_FLOAT_EQ(p.x, 500 - 260 + 26);
    EXPECT_FLOAT_EQ(p.y, 900 - 520 + 26);
}

TEST_F(BlockBoardTest, FirstGameEverStartsWithADot) {
    GameConfig::IS_FIRST = true;
    // One seed could yield a dot by chance; five different seeds make it likely that the flag, not
    // the draw, decides the first shape.
    for (int seed = 1; seed <= 5; ++seed) {
        glimmora::sharedRandom().setSeed(std::uint64_t(seed));
        BlockBoard* b = BlockBoard::create(20, 10, this);
        EXPECT_EQ(b->nextPiece()->type, Element::Dot);
    }
}

TEST_F(BlockBoardTest, LandingDrawsOneSpritePerCellAndPlaysMoveSounds) {
    makeBoard();
    sounds.effects.clear();
    dropAt(Element::T, 4, MapPoint::ITEM_BOMB);
    EXPECT_EQ(board->gridSpriteCount(), 4);
    EXPECT_EQ(occupiedCells(), 4);
    EXPECT_EQ(std::count(sounds.effects.begin(), sounds.effects.end(), SoundName::MOVE.getPath()), 4);
    EXPECT_FALSE(piece->isVisible());
    int bombs = 0;
    for (int r = 0; r < board->rows; ++r) {
        for (int c = 0; c < board->cols; ++c) {
            Sprite* s = board->cellSprite(r, c);
            // The sprite grid and the cell data have to agree both ways: a sprite for each filled
            // cell and a null slot for each empty one. The message gives the row and column of the
            // first mismatch.
            ASSERT_EQ(s != nullptr, board->cellData[r][c].type != MapPoint::NONE) << r << "," << c;
            if (!s) continue;
            EXPECT_EQ(s->getParent(), board);
            EXPECT_FLOAT_EQ(s->getPositionX(), (c + 0.5f) * 52);
            EXPECT_FLOAT_EQ(s->getPositionY(), (r + 0.5f) * 52);
            bombs += textureOf(s) == "textures/item_bomb.png";
        }
    }
    EXPECT_EQ(bombs, 1);
}

TEST_F(BlockBoardTest, LockOutsideTheGridOrOnASpriteSetsGameOverAndDrawsNothingThere) {
    makeBoard();
    piece->setType(Element::I, MapPoint::BLOCK);
    piece->x = -1;  // partly left of the grid
    piece->y = 3;
    int drawnBefore = 0;  // cells met before the first one outside
    for (const MapPoint& p : piece->points) {
        // The expected count is worked out from the shape: the landing should take the points in
        // this order and stop at the first one outside the grid, so the cells before it keep their
        // sprites. The ASSERT_LT below makes sure that some point really lies outside.
        if (!board->check(piece->cellRow(p), piece->cellCol(p))) break;
        ++drawnBefore;
    }
    ASSERT_LT(drawnBefore, 4);
    board->onMoveEnd();
    EXPECT_TRUE(board->gameOver);
    EXPECT_EQ(board->gridSpriteCount(), drawnBefore);

    // Reset the flag left by the first half, or the second check would pass without a new lock.
    board->gameOver = false;
    board->fill(0, 5, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    piece->setType(Element::Dot, MapPoint::BLOCK);
    piece->x = 5;
    piece->y = 0;
    const int before = board->gridSpriteCount();
    board->onMoveEnd();
    EXPECT_TRUE(board->gameOver);
    EXPECT_EQ(board->gridSpriteCount(), before);
}

TEST_F(BlockBoardTest, FillRemakesAnExistingSpriteAndBricksStayDark) {
    makeBoard();
    board->fill(2, 3, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    Sprite* first = board->cellSprite(2, 3);
    ASSERT_NE(first, nullptr);
    // A second fill restyles the sprite that is already there. The same pointer must come back,
    // otherwise the old sprite could stay on screen with no slot pointing to it.
    board->fill(2, 3, MapPoint::ITEM_CHOCOLATE, "", true, FORM_COLOR::FORM_1);
    EXPECT_EQ(board->cellSprite(2, 3), first);
    EXPECT_EQ(textureOf(first), "textures/item_socola.png");
    // A picture name changes the look alone: the cell shows the chocolate texture while its data
    // still says BLOCK.
    board->fill(2, 3, MapPoint::BLOCK, "textures/item_socola.png", true, FORM_COLOR::FORM_1);
    EXPECT_EQ(board->cellData[2][3].type, MapPoint::BLOCK);
    EXPECT_EQ(textureOf(first), "textures/item_socola.png");
    EXPECT_EQ(first->getColor(), engine::Color3B::WHITE);
    board->fill(0, 0, MapPoint::BRICK, "", true, FORM_COLOR::FORM_1);
    EXPECT_EQ(board->cellSprite(0, 0)->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(board->gridSpriteCount(), 2);
}

TEST_F(BlockBoardTest, DropMovesTheSpriteAndNeverLosesOne) {
    makeBoard();
    board->fill(5, 2, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    board->fill(3, 2, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    Sprite* moving = board->cellSprite(5, 2);
    // An empty source leaves the target as it was.
    board->onDrop(7, 7, 3, 2, Board::DROP_COLLAPSE, 0);
    EXPECT_NE(board->cellSprite(3, 2), nullptr);
    // A move onto a slot that still shows a sprite sends that one to the pool.
    const std::size_t pooled = board->pooledSprites();
    board->onDrop(5, 2, 3, 2, Board::DROP_COLLAPSE, 0.2f);
    EXPECT_EQ(board->cellSprite(3, 2), moving);
    EXPECT_EQ(board->cellSprite(5, 2), nullptr);
    EXPECT_EQ(board->pooledSprites(), pooled + 1);
    EXPECT_EQ(board->gridSpriteCount(), 2 - 1);
    // COLLAPSE waits t, then moves in 0.1 s.
    run(0.15f);
    // With t = 0.2 the sprite still rests in row 5, y = 286, after 0.15 s. The move ends at 0.3 s,
    // so at 0.35 s it is in row 3, y = 182.
    EXPECT_FLOAT_EQ(moving->getPositionY(), 5.5f * 52);
    run(0.2f);
    EXPECT_FLOAT_EQ(moving->getPositionY(), 3.5f * 52);
}

TEST_F(BlockBoardTest, RiseMovesAtOnceWithoutAWait) {
    makeBoard();
    board->fill(0, 4, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    Sprite* s = board->cellSprite(0, 4);
    board->cellData[1][4] = board->cellData[0][4];
    board->cellData[0][4].clear();
    board->onDrop(0, 4, 1, 4, Board::DROP_RISE, 0.3f);
    step();
    // One frame is enough to lift the sprite above its start at y = 26; a COLLAPSE move with the
    // same t would still be waiting.
    EXPECT_GT(s->getPositionY(), 0.5f * 52);
    run(0.3f);
    EXPECT_NEAR(s->getPositionY(), 1.5f * 52, 1e-3);
}

TEST_F(BlockBoardTest, UnsettledCellsPulseAndLitCellsBlinkRed) {
    makeBoard();
    board->fill(4, 4, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    board->cellData[4][5] = board->cellData[4][4];
    board->cellData[4][4].clear();
    // The flags are set on the target cell before onDrop, because the moved sprite takes its
    // effects from there: the pulse from an unsettled cell, the red blink from a lit fuse.
    board->cellData[4][5].settled = false;
    board->cellData[4][5].fuseLit = true;
    Sprite* s = board->cellSprite(4, 4);
    // The pulse adds 0.3 to the scale the sprite already has. That scale depends on fitting the
    // picture to the cell, so it is read first instead of being taken as 1.
    const float cellScale = s->getScaleX();
    board->onDrop(4, 4, 4, 5, Board::DROP_PUSH, 0);
    run(0.3f);
    EXPECT_NEAR(s->getScaleX(), cellScale + 0.3f, 1e-3);
    run(0.2f);
    EXPECT_LT(s->getColor().g, 60);  // near red
    EXPECT_EQ(s->getColor().r, 255);
}

TEST_F(BlockBoardTest, ClearFadesTheSpriteIntoThePoolAndFliesACopy) {
    makeBoard();
    const std::size_t pooled = board->pooledSprites();
    EXPECT_EQ(pooled, 200u);  // a sprite per cell is ready before the first landing
    board->fill(6, 6, MapPoint::ITEM_GHOST, "", true, FORM_COLOR::FORM_1);
    Sprite* s = board->cellSprite(6, 6);
    board->cellData[6][6].clear();
    board->onClear(6, 6);
    EXPECT_EQ(board->cellSprite(6, 6), nullptr);
    ASSERT_EQ(effects->getChildrenCount(), 1u);
    auto* copy = static_cast<Sprite*>(effects->getChildren()[0]);
    EXPECT_EQ(textureOf(copy), "textures/item_ghost.png");
    EXPECT_FLOAT_EQ(copy->getAnchorPoint().y, 0);
    run(0.2f);
    // After the fade the sprite has left the board and waits in the pool at full opacity. Without
    // that reset the next cell to use it would be drawn faded.
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_TRUE(board->isPooled(s));
    EXPECT_EQ(s->getOpacity(), 255);
    run(0.4f);
    EXPECT_EQ(effects->getChildrenCount(), 0u);
    EXPECT_EQ(board->pooledSprites(), pooled);  // the cell and its flying copy are back
    // The cell and its copy took the pool from 200 down to 198, and both came back. A created
    // count of 0 shows that the ready stock was enough for them.
    EXPECT_EQ(board->spritesCreated(), 0);
}

// One clear and its expected award. rowSum adds up the indices of the cleared rows, so rowSum /
// rows is their average row, which sets the height of the popup.
struct ScoreCase {
    int rows;
    int rowSum;
    int points;
};

TEST_F(BlockBoardTest, RowsClearedGivePointsHalfASecondAfterThePopup) {
    // The sums fit real clears: rows 3 and 4 give 7, rows 0 to 3 give 6, rows 0 to 4 give 10. The
    // last entry clears nothing and must award nothing.
    const ScoreCase table[] = {{1, 0, 1}, {2, 7, 3}, {3, 3, 5}, {4, 6, 9}, {5, 10, 10}, {0, 0, 0}};
    for (const ScoreCase& c : table) {
        makeBoard();
        std::vector<std::pair<int, Vec2>> popups;
        int jellies = 0;
        board->setScoreCallback([&](int points, Vec2 at, TypeScore kind) {
            EXPECT_EQ(kind, SCORE_NORMAL);
            popups.push_back({points, at});
        });
        board->setJellyCallBack([&] { ++jellies; });
        // With the count at 0 the clear earns no combo award, so a single popup is expected.
        board->comboCount = 0;
        board->removeRow(c.rows, float(c.rowSum));
        SCOPED_TRACE("rows " + std::to_string(c.rows));
        if (c.rows == 0) {
            EXPECT_TRUE(popups.empty());
            continue;
        }
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].first, c.points);
        EXPECT_FLOAT_EQ(popups[0].second.x, 500 - 260 + 5.5f * 52);
        // Two rows with the sum 7 average 3.5, so y = 380 + 4 * 52 = 588. The x above is the
        // centre of column 5, 240 + 286 = 526, half a cell right of the board's middle.
        EXPECT_FLOAT_EQ(popups[0].second.y, 900 - 520 + (float(c.rowSum) / float(c.rows) + 0.5f) * 52);
        EXPECT_EQ(board->getScore(), 0);
        EXPECT_EQ(board->pendingScore(), c.points);
        // The checks stand on both sides of the half-second delay: after 29 frames the points are
        // still pending, and after 31 frames, about 0.52 s, they are in the score and the jelly
        // callback has run.
        step(29);  // 0.48 s
        EXPECT_EQ(board->getScore(), 0);
        EXPECT_EQ(jellies, 0);
        step(2);
        EXPECT_EQ(board->getScore(), c.points);
        EXPECT_EQ(jellies, 1);
        board->removeFromParent();
        effects->removeFromParent();
    }
}

TEST_F(BlockBoardTest, RowCallbackGetsTheRowsCentreAsSoonAsRowsMatch) {
    makeBoard();
    int seen = 0;
    ScreenPoint at;
    board->setRowCallback([&](int rows, ScreenPoint p) {
        seen = rows;
        at = p;
    });
    // No frame is stepped before the check, so the callback has to run inside addRowDelay itself.
    board->addRowDelay(2, 7);
    EXPECT_EQ(seen, 2);
    EXPECT_FLOAT_EQ(at.y, 900 - 520 + 4.0f * 52);
    board->addRowDelay(0, 0);  // nothing matched: nothing to report
    EXPECT_EQ(seen, 2);
}

// Three clears through the real model: the combo window runs on the frame clock.
TEST_F(BlockBoardTest, CombosFollowTheWindowOnTheFrameClock) {
    makeBoard();
    std::vector<std::pair<int, TypeScore>> awards;
    board->setScoreCallback([&](int points, Vec2, TypeScore kind) { awards.push_back({points, kind}); });
    // fillRows leaves row 0 one cell short and the dot in column 9 completes it, so the clear goes
    // through a real landing instead of a direct call to removeRow.
    auto clearOneRow = [&] {
        fillRows(0, 0, 9);
        dropAt(Element::Dot, 9);
    };
    clearOneRow();
    ASSERT_EQ(awards.size(), 1u);  // no combo for the first clear
    EXPECT_EQ(awards[0], std::make_pair(1, SCORE_NORMAL));
    clearOneRow();  // well inside the 10 s window
    // A clear inside the window makes two awards, row points and then combo points, so the list
    // grows from 1 to 3 and later to 5, with the combo last.
    ASSERT_EQ(awards.size(), 3u);
    EXPECT_EQ(awards[2], std::make_pair(1, SCORE_COMBO));
    clearOneRow();
    ASSERT_EQ(awards.size(), 5u);
    EXPECT_EQ(awards[4], std::make_pair(2, SCORE_COMBO));
    // The window is now 5 s; a longer pause restarts the count.
    run(5.5f);
    clearOneRow();
    ASSERT_EQ(awards.size(), 6u);
    EXPECT_EQ(awards[5].second, SCORE_NORMAL);
    run(1);
    // The four clears give 1, then 1 + 1 with the first combo, 1 + 2 with the second, and 1 after
    // the restart: 7 in all. The run before this lets the last delayed award arrive.
    EXPECT_EQ(board->getScore(), 1 + 2 + 3 + 1);
}

TEST_F(BlockBoardTest, PendingPointsAreAddedWhenTheGameEnds) {
    makeBoard();
    board->addScore(9, Vec2(0, 0), SCORE_NORMAL);
    board->addScore(1, Vec2(0, 0), SCORE_QUICK);
    // 0.2 s is inside the half-second delay, so both awards are still waiting. The flush must pay
    // them and also drop the delayed ones, or the later run would raise 10 to 20.
    run(0.2f);
    EXPECT_EQ(board->pendingScore(), 10);
    board->flushPendingScore();
    EXPECT_EQ(board->getScore(), 10);
    EXPECT_EQ(board->pendingScore(), 0);
    run(1);
    EXPECT_EQ(board->getScore(), 10);  // the delayed awards do not count twice
}

TEST_F(BlockBoardTest, SpawnRestsAtLeastAThirdOfASecondAndWhileHeld) {
    makeBoard();
    int targets = 0;
    board->setTargetCallback([&](int) { ++targets; });
    board->nextPiece()->setType(Element::L0, MapPoint::BLOCK);
    board->state = Board::IDLE;
    board->holdSpawns(false);
    run(0.28f);
    EXPECT_EQ(board->state, Board::IDLE);
    // 0.28 s is just short of the rest and a little over 16 frames long, so the target callback is
    // expected about once a frame even while the board is idle.
    EXPECT_GE(targets, 16);
    board->holdSpawns(true);
    run(2);
    EXPECT_EQ(board->state, Board::IDLE);
    EXPECT_EQ(board->piecesDealt, 0);
    // The rest ran out during the hold, so a single frame after the release is enough for the
    // spawn. A hold delays the spawn but does not restart the wait.
    board->holdSpawns(false);
    step();
    EXPECT_EQ(board->state, Board::FALLING);
    EXPECT_EQ(board->piecesDealt, 1);
    EXPECT_EQ(piece->type, Element::L0);
    EXPECT_EQ(piece->x, 5);
    EXPECT_EQ(piece->y, 20 - piece->height);
    EXPECT_TRUE(piece->isVisible());
    EXPECT_EQ(piece->getLocalZOrder(), BlockBoard::SPAWN_Z);
    EXPECT_TRUE(piece->isCascadeOpacityEnabled());
    EXPECT_EQ(board->spawnWait(), 0);
    run(0.5f);
    EXPECT_LT(piece->getOpacity(), 255);  // the slow blink
}

TEST_F(BlockBoardTest, DisabledBoardNeitherStepsNorSpawns) {
    makeBoard();
    board->state = Board::IDLE;
    board->setEnable(false);
    run(1);
    EXPECT_EQ(board->piecesDealt, 0);
    board->setEnable(true);
    run(0.35f);
    EXPECT_EQ(board->piecesDealt, 1);
}

TEST_F(BlockBoardTest, HeldSpawnWaitsForTheRelease) {
    makeBoard();
    int unlocks = 0;
    board->setUnlockCallback([&] { ++unlocks; });
    board->holdNextSpawn = true;
    run(0.35f);
    EXPECT_EQ(board->state, Board::HELD);
    EXPECT_EQ(unlocks, 1);
    EXPECT_FALSE(board->holdNextSpawn);
    run(1);
    EXPECT_EQ(board->state, Board::HELD);
    board->releaseHold = true;
    step();
    EXPECT_EQ(board->state, Board::FALLING);
}

TEST_F(BlockBoardTest, MapClearIsReportedAtTheSpawnOfAnEmptyBoard) {
    makeBoard();
    int clears = 0;
    board->setMapClearCallback([&] { ++clears; });
    run(0.35f);
    EXPECT_EQ(clears, 1);
}

TEST_F(BlockBoardTest, SpawnOnAnOccupiedTopSetsGameOver) {
    makeBoard();
    board->nextPiece()->setType(Element::O, MapPoint::BLOCK);
    board->fill(19, 5, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    run(0.35f);
    EXPECT_TRUE(board->gameOver);
}

TEST_F(BlockBoardTest, ABlockedSpawnLeavesTheCellsItOverlaps) {
    makeBoard();
    board->nextPiece()->setType(Element::O, MapPoint::BLOCK);
    // A bomb instead of a plain block, so that writing the blocked O into the grid would show as a
    // changed type. The run goes on past the spawn to cover later frames with the ghost preview
    // on.
    board->fill(19, 5, MapPoint::ITEM_BOMB, "", true, FORM_COLOR::FORM_1);
    board->startGhostPreview();
    run(0.5f);
    ASSERT_TRUE(board->gameOver);
    EXPECT_EQ(board->cellData[19][5].type, MapPoint::ITEM_BOMB);
    EXPECT_EQ(occupiedCells(), 1);
    EXPECT_EQ(board->gridSpriteCount(), 1);
}

TEST_F(BlockBoardTest, UnsetCallbacksAreSkipped) {
    makeBoard();  // no callback set at all
    fillRows(0, 0, 9);
    dropAt(Element::Dot, 9);
    board->holdSpawns(false);
    run(1);
    EXPECT_EQ(board->getScore(), 1);
    EXPECT_EQ(board->piecesDealt, 1);
}

TEST_F(BlockBoardTest, GhostShowsOnlyWhileThePreviewIsOnAndFollowsThePiece) {
    makeBoard();
    board->fill(0, 5, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    board->fill(1, 5, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    board->nextPiece()->setType(Element::Dot, MapPoint::BLOCK);
    controlling = true;  // the piece waits while the test looks
    run(0.35f);
    ASSERT_EQ(board->state, Board::FALLING);
    EXPECT_FALSE(board->ghostPiece()->isVisible());

    board->startGhostPreview();
    step();
    EXPECT_TRUE(board->ghostPiece()->isVisible());
    EXPECT_EQ(board->ghostPiece()->x, piece->x);
    EXPECT_EQ(board->ghostPiece()->y, 2);  // on top of the two blocks in column 5
    ASSERT_EQ(board->ghostPiece()->cellSprites().size(), 1u);
    EXPECT_EQ(textureOf(board->ghostPiece()->cellSprites()[0]), "textures/snare.png");
    ASSERT_TRUE(board->moveCurrentElement(-1, 0));
    step();
    EXPECT_EQ(board->ghostPiece()->x, piece->x);
    // Column 4 is empty, so moving one column left takes the landing row from 2 down to 0.
    EXPECT_EQ(board->ghostPiece()->y, 0);
    EXPECT_FLOAT_EQ(board->ghostPiece()->getPositionY(), 0);

    // The preview ends at the first spawn after 20 s; the ghost then stays hidden.
    controlling = false;
    // The argument is the time already run. 25 s is past the limit, but the preview ends with a
    // spawn, so control is released and the test waits for the second piece.
    board->startGhostPreview(25);
    ASSERT_TRUE(runUntil([&] { return board->piecesDealt == 2; }));
    EXPECT_FALSE(board->isGhostPreviewOn());
    EXPECT_EQ(board->ghostPreviewSeconds(), 0);
    run(0.5f);
    EXPECT_FALSE(board->ghostPiece()->isVisible());
}

TEST_F(BlockBoardTest, MagicGroundFadesOutAtTheFirstSpawnAfterTwentySeconds) {
    makeBoard();
    board->startMagicGround();
    for (Sprite* s : board->magicGroundOverlays()) s->setVisible(true);
    board->holdSpawns(true);
    run(3);
    EXPECT_NEAR(board->magicGroundSeconds(), 3, 0.05);
    // One frame of about 0.017 s takes 19.99 past 20. The spawn rest already ran out during the
    // hold, so the same step passes the limit and spawns the piece that ends the effect.
    board->startMagicGround(19.99f);
    board->holdSpawns(false);
    step();
    EXPECT_FALSE(board->isMagicGroundOn());
    run(0.15f);
    for (Sprite* s : board->magicGroundOverlays()) EXPECT_FALSE(s->isVisible());
}

TEST_F(BlockBoardTest, RiseCountdownFallsWithDryLocksAndARowRisesAtZero) {
    makeBoard();
    board->generateRowUp();
    const int start = board->riseCountdown;
    ASSERT_GT(start, 1);
    int opened = 0;
    board->setLockOpenCallback([&] { ++opened; });
    // Each lock that clears nothing lowers the count by one. From a start of 5 the loop would go
    // through 4, 3, 2 and 1, leaving the lock after it to reach zero. k % 10 keeps the column
    // inside the grid.
    for (int k = 0; k < start - 1; ++k) {
        dropAt(Element::Dot, k % 10);
        EXPECT_EQ(board->riseCountdown, start - 1 - k);
    }
    EXPECT_EQ(opened, 0);
    const int before = occupiedCells();
    dropAt(Element::Dot, 0);
    EXPECT_EQ(opened, 1);
    // Gives the row time to come up and the sprites time to finish moving, since the loop below
    // expects them at rest on their cell centres.
    run(3);
    EXPECT_GT(occupiedCells(), before);  // a row came up from below
    EXPECT_EQ(board->gridSpriteCount(), occupiedCells());
    for (int r = 0; r < board->rows; ++r)
        for (int c = 0; c < board->cols; ++c) {
            Sprite* s = board->cellSprite(r, c);
            ASSERT_EQ(s != nullptr, board->cellData[r][c].type != MapPoint::NONE) << r << "," << c;
            if (s) {
                EXPECT_NEAR(s->getPositionY(), (r + 0.5f) * 52, 1e-3);
            }
        }
}

}  // namespace
