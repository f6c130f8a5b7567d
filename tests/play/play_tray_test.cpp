// The next-piece tray and the unlock presentation: each holds the board's
// spawn and releases it exactly once.

#include "board_view/target.h"
#include "board_view/target_board.h"
#include "board_view/target_item.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/skeleton_animation.h"
#include "play/play_bot.h"
#include "play_fixture.h"

namespace playtest {
namespace {

class PlayTray : public PlayFixture {};

// Every spawn waits for a full tray: a spawn comes only after a frame with
// the tray full and the hold released, and a hold is released once before
// the spawn it was for (a next piece dealt unchanged keeps its full tray).
TEST_F(PlayTray, TheTrayHoldsEachSpawnUntilItIsFullAndReleasesItOnce) {
    start(PlayScreen::CLASSIC);
    PlayBot bot(play, PlayBot::Input::BUTTONS);
    BlockElement* tray = play->getTray()->preview();
    int spawns = 0, releasesSinceSpawn = 0, dealt = board()->piecesDealt;
    bool held = board()->spawnsHeld(), full = false;
    EXPECT_TRUE(held);
    for (int i = 0; i < 60 * 90 && !play->isGameOverShown(); ++i) {
        bot.beforeFrame();
        step();
        if (board()->piecesDealt != dealt) {
            ++spawns;
            dealt = board()->piecesDealt;
            EXPECT_FALSE(held);  // released in an earlier frame
            EXPECT_TRUE(full);
            EXPECT_LE(releasesSinceSpawn, 1);
            releasesSinceSpawn = 0;
        }
        if (held && !board()->spawnsHeld()) ++releasesSinceSpawn;
        held = board()->spawnsHeld();
        full = tray->candySprites.size() == tray->points.size() && !tray->candyBusy;
    }
    EXPECT_GT(spawns, 10);
}

// A machine animation that ends while no candy is being placed changes nothing.
TEST_F(PlayTray, AStrayMachineAnimationPlacesNoCandy) {
    start(PlayScreen::CLASSIC);
    BlockElement* tray = play->getTray()->preview();
    for (int i = 0; i < 600 && board()->spawnsHeld(); ++i) step();
    ASSERT_FALSE(board()->spawnsHeld());  // full, waiting for the spawn
    ASSERT_FALSE(tray->candyBusy);
    const std::size_t candies = tray->candySprites.size();
    ASSERT_NE(play->getTray()->machine()->setAnimation(0, "animation", false), nullptr);
    run(1.5f);  // the animation (3 s at time scale 3) has completed
    EXPECT_EQ(tray->candySprites.size(), candies);
    EXPECT_EQ(tray->candyIndex, 0);
}

// Reaching a goal holds the next spawn for the presentation, which releases
// it once, when the item has flown into the goals panel.
TEST_F(PlayTray, TheUnlockPresentationHoldsTheBoardAndReleasesItOnce) {
    struct Case {
        int points;
        int goal;  // the goal presented
    };
    for (Case c : {Case{10, 1}, Case{40, 2}}) {
        SCOPED_TRACE(c.points);
        director()->reset();
        start(PlayScreen::CLASSIC);
        int unlocks = 0;
        board()->setUnlockCallback([&] {
            ++unlocks;
            play->actionUnlockItem();  // what the scene hears
        });
        board()->addScore(c.points, engine::Vec2(500, 900), SCORE_NORMAL);
        play->quickDown();
        int heldFrames = 0, releases = 0;
        bool wasHeld = false;
        for (int i = 0; i < 60 * 12; ++i) {
            step();
            const bool held = board()->state == Board::HELD;
            if (held) ++heldFrames;
            if (wasHeld && !held) ++releases;
            wasHeld = held;
        }
        EXPECT_EQ(unlocks, 1);
        EXPECT_EQ(releases, 1);
        // The presentation takes about 2.85 s (first games run at full length).
        EXPECT_NEAR(heldFrames * kDt, 2.85f, 0.25f);
        const TargetItem& goal = *TargetItem::bagTarget[std::size_t(c.goal)];
        engine::Sprite* picture = play->getTargetBoard()->targets[std::size_t(c.goal)]->itemSprite;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(engine::TextureCache::getInstance()->getKeyForTexture(picture->getTexture()),
                  "textures/" + goal.itemImage);
    }
}

}  // namespace
}  // namespace playtest
