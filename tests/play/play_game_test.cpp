// Whole games through the real scene: a bot presses the on-screen buttons
// (or the keys) from the first piece to the game-over panel; one life is
// spent per game whichever way it ends.

#include <functional>

#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/text/label.h"
#include "host/desktop/leaderboard_service.h"
#include "play/play_bot.h"
#include "play_fixture.h"
#include "widgets/scene_flow.h"

namespace playtest {
namespace {

constexpr int kMaxFrames = 60 * 60 * 30;  // half an hour of play at most

class PlayGame : public PlayFixture {
public:
    // Steps with the bot until the game-over panel is up; false if it never comes.
    bool playToGameOver(PlayBot& bot) {
        for (int i = 0; i < kMaxFrames; ++i) {
            if (play->isGameOverShown()) return true;
            bot.beforeFrame();
            step();
        }
        return play->isGameOverShown();
    }
    int submittedScores() { return int(services->leaderboard().store().topScores(0, 1000).size()); }
    bool submitted(int score) {
        for (const auto& s : services->leaderboard().store().topScores(0, 1000)) {
            if (s.score == score) return true;
        }
        return false;
    }
};

TEST_F(PlayGame, EveryModePlaysToTheGameOverPanelThroughTheButtons) {
    for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME, PlayScreen::SHOWER}) {
        SCOPED_TRACE(int(mode));
        GameConfig::CURRENT_LIFE = 5;
        start(mode);
        PlayBot bot(play, PlayBot::Input::BUTTONS);
        ASSERT_TRUE(playToGameOver(bot));
        EXPECT_GT(bot.piecesPlayed(), 5);
        EXPECT_TRUE(play->isHalted());
        EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
        // One score everywhere: the label, the leaderboard and the best.
        const int score = board()->getScore();
        EXPECT_EQ(play->getShownScore(), score);
        EXPECT_EQ(play->getScoreLabel()->getString(), std::to_string(score));
        EXPECT_TRUE(submitted(score));
        EXPECT_EQ(submittedScores(), int(mode));
        EXPECT_GE(store().getIntegerForKey(Name::BEST, 0), score);
        EXPECT_EQ(playedSounds(SoundName::GAME_OVER), int(mode));
        // The panel stays; later frames change nothing.
        step(120);
        EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
        director()->reset();  // the scene goes: no second life
        EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
        EXPECT_EQ(store().getIntegerForKey(Name::LIFE, -1), 4);
    }
}

// A seed replays a whole game: the same pieces, presses, score and board.
TEST_F(PlayGame, ASeedReplaysTheSameGame) {
    auto playOnce = [this] {
        director()->reset();
        glimmora::sharedRandom().setSeed(2024);
        start(PlayScreen::SHOWER);
        PlayBot bot(play, PlayBot::Input::BUTTONS);
        EXPECT_TRUE(playToGameOver(bot));
        std::string cells;
        for (int r = 0; r < board()->rows; ++r) {
            for (int c = 0; c < board()->cols; ++c) cells += char('a' + board()->cellData[r][c].type);
        }
        return std::to_string(bot.piecesPlayed()) + "/" + std::to_string(bot.pressesMade()) + "/" +
               std::to_string(board()->getScore()) + "/" + cells;
    };
    const std::string first = playOnce();
    EXPECT_EQ(playOnce(), first);
}

TEST_F(PlayGame, AGameSteeredByKeysReachesTheGameOverPanel) {
    start(PlayScreen::CLASSIC);
    PlayBot bot(play, PlayBot::Input::KEYS);
    ASSERT_TRUE(playToGameOver(bot));
    EXPECT_GT(bot.piecesPlayed(), 5);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
}

// Without any content file the game still plays to its end: empty pictures,
// no skeletons (the machine drops its candies at once), no fonts.
TEST_F(PlayGame, AGameWithoutContentPlaysToTheGameOverPanel) {
    const std::string root = engine::FileUtils::getInstance().getContentRoot();
    const auto empty = dataDir / "no-content";
    std::filesystem::create_directories(empty);
    engine::FileUtils::getInstance().setContentRoot(empty.string());
    attachRenderer(480, 640);
    start(PlayScreen::SHOWER);
    PlayBot bot(play, PlayBot::Input::BUTTONS);
    const bool over = playToGameOver(bot);
    run(3);
    engine::FileUtils::getInstance().setContentRoot(root);
    ASSERT_TRUE(over);
    EXPECT_GT(bot.piecesPlayed(), 5);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
}

// Every way out of a game costs exactly one life: the count after each way
// out is five less the games started.
TEST_F(PlayGame, OneLifePerGameWhateverWayItEnds) {
    struct Case {
        const char* name;
        int games;
        std::function<void(PlayGame&)> leave;
    };
    const Case cases[] = {
        {"scene destroyed mid-game", 1, [](PlayGame& t) { t.director()->reset(); }},
        {"main menu from the pause panel", 1,
         [](PlayGame& t) {
             t.play->openMenu();
             t.step(40);
             t.tap(t.play->getMenuNode()->getMenuButton());
             t.step(2);
             EXPECT_EQ(PlayScreen::findRunning(), nullptr);  // the menu runs
             t.director()->reset();
         }},
        {"new game from the pause panel, the new one destroyed mid-game", 2,
         [](PlayGame& t) {
             t.play->openMenu();
             t.step(40);
             t.tap(t.play->getMenuNode()->getNewGameButton());
             t.step(2);  // the old layer is gone and has paid
             EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
             ASSERT_NE(PlayScreen::findRunning(), nullptr);
             EXPECT_EQ(PlayScreen::findRunning()->getMode(), PlayScreen::SHOWER);
             t.director()->reset();
         }},
        {"game over, then replay, the replay destroyed mid-game", 2,
         [](PlayGame& t) {
             PlayBot bot(t.play, PlayBot::Input::BUTTONS);
             ASSERT_TRUE(t.playToGameOver(bot));
             EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
             t.step(60);
             t.tap(t.play->getReplayButton());
             t.step(2);
             EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
             ASSERT_NE(PlayScreen::findRunning(), nullptr);
             EXPECT_EQ(PlayScreen::findRunning()->getMode(), PlayScreen::SHOWER);
             t.director()->reset();
         }},
    };
    SceneFlow::setMainMenuFactory([] { return engine::Scene::create(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->reset();
        GameConfig::CURRENT_LIFE = 5;
        start(PlayScreen::CLASSIC);
        step(30);
        EXPECT_EQ(GameConfig::CURRENT_LIFE, 5);
        c.leave(*this);
        EXPECT_EQ(GameConfig::CURRENT_LIFE, 5 - c.games);
        EXPECT_EQ(store().getIntegerForKey(Name::LIFE, -1), 5 - c.games);
    }
    SceneFlow::setMainMenuFactory(nullptr);
}

}  // namespace
}  // namespace playtest
