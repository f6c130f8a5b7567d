// The play scene drawn at the desktop and phone sizes: every HUD node on
// screen, nothing outside the visible area that should be in it. With
// GLIMMORA_SHOT_DIR set the frames are also saved there as PNGs.

#include <cstdlib>
#include <string>

#include "engine/text/label.h"
#include "play/play_bot.h"
#include "play_fixture.h"

namespace playtest {
namespace {

// The tests play real scenes for a set time, then take a shot and check node boxes against the
// screen. The checks don't depend on the pictures, so they hold whether or not any are saved.
class PlayLook : public PlayFixture {
protected:
    // Kept out of the test body because a failed ASSERT returns only from the function it is in:
    // one size gives up and the loop still tries the next. The suffix keeps the sizes' pictures
    // apart.
    void effectsAndPanels(Screen s, const std::string& suffix);

    void shot(const std::string& name) {
        // Runs even when nothing is saved, so each shot moves the game on one frame and timing is
        // the same either way.
        step();  // draws the frame
        if (const char* dir = std::getenv("GLIMMORA_SHOT_DIR")) {
            EXPECT_TRUE(director()->saveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    }
};

TEST_F(PlayLook, EachModeAtEachSize) {
    for (Screen s : {Screen{480, 640}, Screen{720, 1280}, Screen{1080, 1920}}) {
        for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME, PlayScreen::SHOWER}) {
            startAt(s, mode);
            run(1.5f);
            // Mode and size both go into the name, so the 3 x 3 runs give nine separate files.
            const std::string name =
                "start_" + std::to_string(int(mode)) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
            shot(name);
            SCOPED_TRACE(name);
            expectOnScreen(board(), "board");
            expectOnScreen(play->hud()->scoreLabel(), "score");
            for (MyButton* b : {play->getControls()->button(PlayControls::LEFT),
                                play->getControls()->button(PlayControls::RIGHT),
                                play->getControls()->button(PlayControls::DOWN),
                                play->getControls()->button(PlayControls::DROP),
                                play->getControls()->button(PlayControls::ROTATE)}) {
                expectOnScreen(b->getNormalImage(), "control picture");
            }
            // Asked for only in TIME mode, since timeLabel() can be null.
            if (mode == PlayScreen::TIME) expectOnScreen(play->hud()->timeLabel(), "time");
        }
    }
}

// Very narrow and very wide windows still give a game that plays (and draws).
TEST_F(PlayLook, StrangeWindowSizesStillPlay) {
    for (Screen s : {Screen{64, 2000}, Screen{3000, 400}, Screen{64, 64}}) {
        SCOPED_TRACE(s.w);
        startAt(s, PlayScreen::TIME);
        PlayBot bot(play, PlayBot::Input::KEYS);
        for (int i = 0; i < 600; ++i) {
            // The bot acts before the step, so that step plays its input.
            bot.beforeFrame();
            step();
        }
        EXPECT_GT(bot.piecesPlayed(), 1);
        play->openMenu();
        // The game ends while the menu is open; the panel must still appear within a second of
        // resuming.
        board()->gameOver = true;
        play->getMenuNode()->resume();
        run(1);
        EXPECT_TRUE(play->isGameOverShown());
    }
}

// Mid-game with effects, the pause panel and the game-over panel at the
// desktop and the phone sizes.
TEST_F(PlayLook, EffectsAndPanels) {
    for (Screen s : {Screen{480, 640}, Screen{720, 1280}}) {
        SCOPED_TRACE(s.w);
        director()->reset();
        director()->setFrameSize(s.w, s.h);
        effectsAndPanels(s, "_" + std::to_string(s.w) + "x" + std::to_string(s.h));
    }
}

void PlayLook::effectsAndPanels(Screen s, const std::string& suffix) {
    // A known start for the check after the effects. At 5 the countdown already reads FULL !, so
    // the added life must go past that.
    GameConfig::CURRENT_LIFE = 5;
    attachRenderer(s.w, s.h);
    start(PlayScreen::SHOWER);
    PlayBot bot(play, PlayBot::Input::BUTTONS);
    for (int i = 0; i < 900 && !play->isGameOverShown(); ++i) {
        bot.beforeFrame();
        step();
    }
    // The loop also stops if the bot loses, and the effects below need a running game.
    ASSERT_FALSE(play->isGameOverShown());
    // Called directly, so the picture doesn't depend on what the bot happened to clear.
    play->effectAddScore(3, engine::Vec2(400, 1000), SCORE_NORMAL);
    play->effectAddScore(2, engine::Vec2(500, 1100), SCORE_COMBO);
    play->effectAddRow(2, engine::Vec2(500, 1000));
    play->lockOpen();
    play->addLifeEffect();
    run(0.35f);
    shot("midgame_effects" + suffix);
    EXPECT_GT(GameConfig::CURRENT_LIFE, 5);

    play->openMenu();
    run(0.6f);
    shot("pause_panel" + suffix);
    expectOnScreen(play->getMenuNode(), "pause panel");

    play->getMenuNode()->resume();
    run(0.6f);
    board()->gameOver = true;
    // Long enough for the panel's score to have grown in before the shot.
    run(2.5f);
    shot("game_over_panel" + suffix);
    ASSERT_TRUE(play->isGameOverShown());
    expectOnScreen(play->gameOver()->board(), "game-over panel");
    for (engine::Node* b : {play->gameOver()->replayButton(), play->gameOver()->menuButton(),
                            play->gameOver()->leaderboardButton(), play->gameOver()->inviteButton()}) {
        expectOnScreen(b, "game-over button");
    }
}

// The unlock presentation: the headline and the item growing under the
// light, then the item flying into its row of the goals panel.
TEST_F(PlayLook, UnlockPresentation) {
    attachRenderer(720, 1280);
    start(PlayScreen::CLASSIC);
    // Points given directly, then a quick drop, bring the board to HELD without playing up to the
    // unlock.
    board()->addScore(10, engine::Vec2(500, 900), SCORE_NORMAL);
    play->quickDown();
    for (int i = 0; i < 600 && board()->state != Board::HELD; ++i) step();
    ASSERT_EQ(board()->state, Board::HELD);
    run(1.5f);
    shot("unlock_growing");
    // Times add up from HELD: shots at about 1.5, 2.45 and 3.45 seconds, and by the last one a
    // piece must be falling again.
    run(0.95f);
    shot("unlock_arrived");
    run(1.0f);
    shot("unlock_done");
    EXPECT_EQ(board()->state, Board::FALLING);
}

TEST_F(PlayLook, EachGuideStep) {
    attachRenderer(720, 1280);
    // Must come before start(), which sets up the guided game.
    makeFirstGame();
    start(PlayScreen::SHOWER);
    // Rotate does nothing until the pre-filled cells have faded in, so a shorter wait would lose
    // the first tap.
    run(1.6f);
    shot("guide_0_start");
    EXPECT_TRUE(play->getGuide()->hand()->isVisible());
    expectOnScreen(play->getGuide()->hand(), "hand");
    tap(play->getControls()->button(PlayControls::ROTATE));
    run(0.3f);
    shot("guide_1_rotated");
    tap(play->getControls()->button(PlayControls::DROP));
    // The second drop needs the next piece in play; that tap ends the guide and hides the hand.
    for (int i = 0; i < 600 && board()->state != Board::FALLING; ++i) step();
    run(0.5f);
    shot("guide_2_second_drop");
    tap(play->getControls()->button(PlayControls::DROP));
    run(1.0f);
    shot("guide_3_done");
    EXPECT_FALSE(play->getGuide()->hand()->isVisible());
}

}  // namespace
}  // namespace playtest
