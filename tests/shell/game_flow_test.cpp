// Whole runs of the program through its real scenes: the main menu, games
// started and ended, the game-over panel's replay and menu buttons, and the
// settings that outlive the process.

#include <cstdio>

#include "board_view/block_board.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "model/board.h"
#include "play/menu_node.h"
#include "shell/menu_setting.h"
#include "shell/mode_screen.h"
#include "shell/played_game.h"
#include "shell/shell_fixture.h"
#include "widgets/effect_button.h"
#include "widgets/game_custom_button.h"
#include "widgets/my_button.h"

namespace {

class GameFlowTest : public PlayedGameTest {
protected:
    // The board tops out; the panel is given time to come in.
    void loseTheGame() {
        PlayedGameTest::loseTheGame();
        if (!HasFatalFailure()) run(2);
    }
    void expectMenuShows(int lives, const std::string& countdown) {
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->getLifeLabel()->getString(), std::to_string(lives));
        EXPECT_EQ(menu()->getTimeLabel()->getString(), countdown);
    }
    static std::string countdownText(int seconds) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
        return text;
    }
    static engine::Texture2D* texture(const char* file) {
        return director()->getTextureCache()->addImage(file);
    }
    static engine::Texture2D* shownTexture(MyButton* b) {
        auto* s = dynamic_cast<engine::Sprite*>(b->getNormalImage());
        return s ? s->getTexture() : nullptr;
    }
};

TEST_F(GameFlowTest, MenuPlayGameOverReplayMenu) {
    launch();
    expectMenuShows(5, "FULL");
    EXPECT_EQ(stored(Name::LIFE), 5);
    EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 0);

    tap(menu()->getPlayButton());
    step();
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getMode(), PlayScreen::SHOWER);
    EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 1) << "opening the play scene counts the game";
    EXPECT_TRUE(GameConfig::IS_FIRST) << "the first game ever is the guided one";
    EXPECT_EQ(stored(Name::LAST_TIME), stampNow());

    live(30);
    loseTheGame();
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
    EXPECT_EQ(stored(Name::LIFE), 4);

    PlayScreen* first = play();
    tap(play()->gameOver()->replayButton());
    step();
    ASSERT_NE(play(), nullptr);
    EXPECT_NE(play(), first) << "a new play scene";
    EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 2);
    EXPECT_FALSE(GameConfig::IS_FIRST);
    EXPECT_EQ(stored(Name::LIFE), 4) << "replaying spends nothing until the game ends";

    live(60);
    loseTheGame();
    EXPECT_EQ(stored(Name::LIFE), 3);
    tap(play()->gameOver()->menuButton());
    step();
    // The countdown started with the first lost life and ran at most through the second game.
    const int left = GameConfig::TIME_LEFT;
    EXPECT_GE(left, 900 - 60);
    EXPECT_LE(left, 900);
    expectMenuShows(3, countdownText(left));
    EXPECT_EQ(stored(Name::LAST_TIME), stampNow());
    live(65);
    expectMenuShows(3, countdownText(left - 65));

    // A gap while the program is closed brings a life back.
    key(engine::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(director()->isEnded());
    EXPECT_EQ(stored(Name::TIME_LEFT), left - 65);
    restart(left - 65 + 10);
    expectMenuShows(4, "14:50");
    EXPECT_EQ(stored(Name::LIFE), 4);
}

// Every way out of a play scene stores the lives stamp before the next
// scene is built: that scene's catch-up then measures nothing twice, and the
// countdown goes on from where the game left it.
TEST_F(GameFlowTest, LeavingAGameKeepsTheLivesCountdownWhereItWas) {
    struct Way {
        const char* what;
        bool fromPause;  // else from the game-over panel
        bool toMenu;     // else a new game
    };
    const Way ways[] = {
        {"game over, replay", false, false},
        {"game over, menu", false, true},
        {"pause, new game", true, false},
        {"pause, menu", true, true},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        shutDown();
        openStoreBefore();
        storeBefore(Name::LIFE, 3);
        storeBefore(Name::GLIMMORA_PLAYS, 5);
        storeBefore(Name::TIME_LEFT, 600);
        storeBefore(Name::LAST_TIME, stampNow());
        launch();
        tap(menu()->getPlayButton());
        step();
        ASSERT_NE(play(), nullptr);
        live(60);  // the game, not topped out yet
        if (w.fromPause) {
            key(engine::KeyCode::KEY_P);
        } else {
            play()->getBoard()->gameOver = true;
        }
        live(20);  // the panel
        PlayScreen* game = play();
        ASSERT_EQ(game->getMenuNode()->isShown(), w.fromPause);
        ASSERT_EQ(game->isGameOverShown(), !w.fromPause);
        const int left = GameConfig::TIME_LEFT;
        ASSERT_LT(left, 600);
        if (w.fromPause) {
            MenuNode* pause = game->getMenuNode();
            tap(w.toMenu ? pause->getMenuButton() : pause->getNewGameButton());
        } else {
            tap(w.toMenu ? game->gameOver()->menuButton() : game->gameOver()->replayButton());
        }
        EXPECT_EQ(stored(Name::LAST_TIME), stampNow());
        EXPECT_EQ(stored(Name::TIME_LEFT), left);
        live(1);
        if (w.toMenu) {
            ASSERT_NE(menu(), nullptr);
        } else {
            ASSERT_NE(play(), nullptr);
            EXPECT_NE(play(), game);
        }
        EXPECT_NEAR(GameConfig::TIME_LEFT, left - 1, 1) << "the next scene counts on from the panel";
    }
}

// A game started from the mode scene is replayed in its own mode: the
// game-over panel's replay and the pause panel's new game keep the mode just
// played, game after game.
TEST_F(GameFlowTest, ReplayAndNewGameKeepTheModeJustPlayed) {
    for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME, PlayScreen::SHOWER}) {
        for (bool fromPause : {false, true}) {
            SCOPED_TRACE(std::to_string(int(mode)) + (fromPause ? " pause, new game" : " game over, replay"));
            shutDown();
            openStoreBefore();
            storeBefore(Name::GLIMMORA_PLAYS, 5);
            storeBefore(Name::LIFE, 5);
            storeBefore(Name::LAST_TIME, stampNow());
            launch();
            tap(menu()->getModesButton());
            step();
            ModeScreen* modes = ModeScreen::findRunning();
            ASSERT_NE(modes, nullptr);
            tap(modeButton(modes, mode));
            step();
            for (int game = 0; game < 2; ++game) {
                ASSERT_NE(play(), nullptr);
                ASSERT_EQ(play()->getMode(), mode) << "game " << game;
                PlayScreen* before = play();
                if (fromPause) {
                    key(engine::KeyCode::KEY_P);
                    run(1);
                    ASSERT_TRUE(play()->getMenuNode()->isShown());
                    tap(play()->getMenuNode()->getNewGameButton());
                } else {
                    loseTheGame();
                    tap(play()->gameOver()->replayButton());
                }
                step();
                ASSERT_NE(play(), before) << "a new game after game " << game;
            }
            EXPECT_EQ(play()->getMode(), mode);
        }
    }
}

TEST_F(GameFlowTest, ReplayWithNoLifeLeftOpensThePopUpOverTheGame) {
    openStoreBefore();
    storeBefore(Name::LIFE, 1);
    storeBefore(Name::GLIMMORA_PLAYS, 5);
    storeBefore(Name::LAST_TIME, stampNow());
    launch();
    tap(menu()->getPlayButton());
    step();
    loseTheGame();
    EXPECT_EQ(stored(Name::LIFE), 0);
    PlayScreen* game = play();
    tap(play()->gameOver()->replayButton());
    step();
    EXPECT_EQ(play(), game) << "no new game";
    EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 6);
}

TEST_F(GameFlowTest, MusicAndSoundSwitchesPersistAndAreObeyed) {
    launch();
    ASSERT_EQ(audio.playing, MusicName::MUSIC_MENU.getPath()) << "the menu music plays";
    tap(menu()->getSettingButton());
    run(MenuSetting::SLIDE_TIME + 0.1f);
    MenuSetting* panel = menu()->getSettingPanel();

    tap(panel->getMusicButton());
    step();
    EXPECT_FALSE(GameConfig::IS_MUSIC);
    EXPECT_TRUE(audio.playing.empty()) << "the music stops at once";
    EXPECT_FALSE(storedBool(Name::MUSIC, true));
    EXPECT_EQ(shownTexture(panel->getMusicButton()), texture("textures/new ui/music off.png"));

    tap(panel->getSoundButton());
    step();
    EXPECT_FALSE(GameConfig::IS_SOUND);
    EXPECT_FALSE(storedBool(Name::SOUND, true));
    audio.effects.clear();
    tap(panel->getMusicButton());  // a button's click, with sound off
    tap(panel->getMusicButton());
    step();
    EXPECT_TRUE(audio.effects.empty()) << "no sound while it is off";
    EXPECT_TRUE(audio.playing.empty());

    // A new process keeps both off: no music on the menu, no sound in a game.
    restart();
    EXPECT_FALSE(GameConfig::IS_MUSIC);
    EXPECT_FALSE(GameConfig::IS_SOUND);
    EXPECT_TRUE(audio.only("playMusic").empty());
    tap(menu()->getSettingButton());
    run(MenuSetting::SLIDE_TIME + 0.1f);
    panel = menu()->getSettingPanel();
    EXPECT_EQ(shownTexture(panel->getMusicButton()), texture("textures/new ui/music off.png"));
    EXPECT_EQ(shownTexture(panel->getSoundButton()), texture("textures/new ui/sound off.png"));
    tap(panel->getDismissButton());
    run(MenuSetting::SLIDE_TIME + 0.1f);
    tap(menu()->getPlayButton());
    step();
    ASSERT_NE(play(), nullptr);
    run(5);
    loseTheGame();
    EXPECT_TRUE(audio.effects.empty()) << "a whole game without a sound";
    EXPECT_TRUE(audio.only("playMusic").empty());

    // And on again.
    tap(play()->gameOver()->menuButton());
    step();
    tap(menu()->getSettingButton());
    run(MenuSetting::SLIDE_TIME + 0.1f);
    tap(menu()->getSettingPanel()->getMusicButton());
    tap(menu()->getSettingPanel()->getSoundButton());
    step();
    restart();
    EXPECT_TRUE(GameConfig::IS_MUSIC);
    EXPECT_TRUE(GameConfig::IS_SOUND);
    EXPECT_EQ(audio.playing, MusicName::MUSIC_MENU.getPath());
}

}  // namespace
