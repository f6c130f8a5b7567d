// Whole games through the real scene: a bot presses the on-screen buttons
// (or the keys) from the first piece to the game-over panel; one life is
// spent per game whichever way it ends.

#include <functional>
#include <map>
#include <vector>

#include "board_view/target_item.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/render/scale9_sprite.h"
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
        EXPECT_EQ(play->hud()->shownScore(), score);
        EXPECT_EQ(play->hud()->scoreLabel()->getString(), std::to_string(score));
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
             EXPECT_EQ(PlayScreen::findRunning()->getMode(), PlayScreen::CLASSIC) << "the mode just played";
             t.director()->reset();
         }},
        {"game over, then replay, the replay destroyed mid-game", 2,
         [](PlayGame& t) {
             PlayBot bot(t.play, PlayBot::Input::BUTTONS);
             ASSERT_TRUE(t.playToGameOver(bot));
             EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
             t.step(60);
             t.tap(t.play->gameOver()->replayButton());
             t.step(2);
             EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
             ASSERT_NE(PlayScreen::findRunning(), nullptr);
             EXPECT_EQ(PlayScreen::findRunning()->getMode(), PlayScreen::CLASSIC) << "the mode just played";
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

// The goals reached on the game-over panel: at most two rows of icons,
// each centred on the panel, none beyond it, and the progress bar full at
// the last goal.
TEST_F(PlayGame, TheGameOverPanelLaysOutItsGoalsForAnyScore) {
    struct Case {
        int score;
        int icons;
        std::vector<int> rows;  // icons per row, top first
    };
    const Case cases[] = {
        {5, 0, {}},          {100, 4, {4}},       {500, 6, {5, 1}},
        {10000, 10, {5, 5}}, {20000, 11, {6, 5}}, {99999, 11, {6, 5}},
    };
    const int goals = int(TargetItem::bagTarget.size()) - 1;  // goal 0 never shows
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        director()->reset();
        start(PlayScreen::SHOWER);
        step();
        board()->score = c.score;
        board()->gameOver = true;
        run(6);  // the panel is in and the icons have pulsed
        ASSERT_TRUE(play->isGameOverShown());
        const engine::Node* panel = play->gameOver()->board();
        const float pw = panel->getContentSize().width;
        const std::vector<engine::Node*>& icons = play->gameOver()->goalIcons();
        ASSERT_EQ(int(icons.size()), c.icons);
        std::map<float, std::vector<const engine::Node*>, std::greater<float>> rows;
        for (const engine::Node* icon : icons) rows[icon->getPositionY()].push_back(icon);
        std::vector<int> counts;
        for (const auto& [y, row] : rows) {
            counts.push_back(int(row.size()));
            float sum = 0;
            for (const engine::Node* icon : row) {
                sum += icon->getPositionX();
                const engine::Rect box = icon->getBoundingBox();
                EXPECT_GE(box.getMinX(), 0);
                EXPECT_LE(box.getMaxX(), pw);
            }
            EXPECT_NEAR(sum / float(row.size()), pw / 2, 0.5f) << "row at " << y << " is centred";
        }
        EXPECT_EQ(counts, c.rows);

        // The bar: a track with one fill inside it, the fill's share the goals' share.
        const engine::Scale9Sprite* fill = nullptr;
        const engine::Node* track = nullptr;
        for (const engine::Node* child : panel->getChildren()) {
            if (!dynamic_cast<const engine::Scale9Sprite*>(child) || child->getChildrenCount() != 1) continue;
            track = child;
            fill = dynamic_cast<const engine::Scale9Sprite*>(child->getChildren()[0]);
        }
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->isVisible(), c.icons > 0);
        const float inside = track->getContentSize().width - 2 * fill->getPositionX();
        EXPECT_NEAR(fill->getContentSize().width, inside * float(c.icons) / float(goals), 0.01f);
    }
}

// The heart on the game-over panel counts the lives left once this game's
// life is spent, and follows a life that comes back while the panel is up.
TEST_F(PlayGame, TheGameOverHeartCountsTheLivesLeft) {
    start(PlayScreen::CLASSIC);
    step();
    GameConfig::CURRENT_LIFE = 3;  // after the start's catch-up
    board()->gameOver = true;
    step();
    ASSERT_TRUE(play->isGameOverShown());
    const engine::Label* count = play->gameOver()->livesCount();
    for (int i = 0; i < 60 * 10 && !count->isVisible(); ++i) step();
    ASSERT_TRUE(count->isVisible()) << "the resting heart shows the count";
    EXPECT_EQ(count->getString(), "2");

    clockMs += GameConfig::MAX_TIME_REVIVE * 1000.0;  // a life comes back
    step();
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 3);
    EXPECT_EQ(count->getString(), "3");
}

// However many goals a table held, the icons take two rows at most, each
// within the panel's room.
TEST(GameOverGoalIcons, AnyCountFitsInTwoRows) {
    for (int n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        const GameOverPanel::IconLayout layout = GameOverPanel::iconLayout(n);
        EXPECT_LE((n + layout.perRow - 1) / layout.perRow, 2);
        EXPECT_LE(float(layout.perRow) * layout.step, 560.5f);
        EXPECT_FLOAT_EQ(layout.scale * 80, layout.step);
    }
}

}  // namespace
}  // namespace playtest
