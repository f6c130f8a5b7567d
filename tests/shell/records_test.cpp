// The records of real games through the play scene, and the records panel
// that shows them: totals and the best ten per mode, tabs, closing.

#include "board_view/block_board.h"
#include "engine/core/scene.h"
#include "progress/game_records.h"
#include "shell/played_game.h"
#include "shell/records_keeper.h"
#include "shell/records_panel.h"
#include "shell/shell_fixture.h"
#include "widgets/game_custom_button.h"

namespace {

// Plays short games to their end and checks what GameRecords then holds for each mode, and what
// the records panel makes of it. Records are kept per mode, so a game in one must leave the others
// alone. The panel is opened on the running scene and takes its first mode from there. Dates are
// whole days: the fixture's clock in milliseconds divided by this constant, with the rest dropped.
constexpr std::int64_t kDayMs = 86'400'000;

class RecordsTest : public PlayedGameTest {
protected:
    // Looks only at the scene's direct children; null means the panel has closed and gone.
    RecordsPanel* panelOnScene() const {
        for (engine::Node* n : director()->getRunningScene()->getChildren())
            if (auto* p = dynamic_cast<RecordsPanel*>(n)) return p;
        return nullptr;
    }
};

TEST_F(RecordsTest, EachGameIsWrittenOnceWhenItEndsWithItsTimeLessThePauses) {
    launch();
    tap(menu()->getPlayButton());
    step();
    ASSERT_NE(play(), nullptr);
    run(3);
    play()->pauseGame();
    run(5);  // paused: not played
    play()->resumeGame();
    run(1);
    const int score = play()->getBoard()->getScore();
    loseTheGame();
    run(3);  // the panel stays up: still one game
    ModeRecords shower = GameRecords::load(PlayScreen::SHOWER);
    EXPECT_EQ(shower.games, 1);
    // Played time is 3 + 1 = 4 s. Counting the pause would give 9 and counting the wait on the
    // game-over panel 7, both outside the tolerance of one second.
    EXPECT_NEAR(shower.seconds, 4, 1);
    EXPECT_EQ(shower.best, score);
    ASSERT_EQ(shower.top.size(), 1u);
    EXPECT_EQ(shower.top[0].day, int(nowMs / kDayMs));

    // A game of another mode, straight after: its own records.
    director()->replaceScene(PlayScreen::createScene(PlayScreen::CLASSIC));
    step();
    run(2);
    loseTheGame();
    step(10);
    EXPECT_EQ(GameRecords::load(PlayScreen::CLASSIC).games, 1);
    EXPECT_EQ(GameRecords::load(PlayScreen::SHOWER).games, 1);
}

TEST_F(RecordsTest, ThePanelShowsTheModesTotalsAndBestTenAndClosesWithItsButton) {
    launch(720, 1280, true);
    // Twelve games scoring 100, 110 and so on up to 210, each with 3 rows and 95 seconds.
    for (int i = 0; i < 12; ++i) GameRecords::addGame(PlayScreen::SHOWER, 100 + i * 10, 3, 95, nowMs);
    GameRecords::addGame(PlayScreen::TIME, 42, 1, 120, nowMs);

    RecordsPanel* panel = RecordsPanel::openOnRunningScene();
    ASSERT_NE(panel, nullptr);
    run(0.5f);
    EXPECT_EQ(panel->getMode(), PlayScreen::SHOWER) << "the menu shows the main menu's mode";
    const std::string day = GameRecords::dayText(int(nowMs / kDayMs));
    // Two headings, then their two values, twice over. The totals take in all twelve games: 12 * 3
    // = 36 rows and 12 * 95 = 1140 s, which is 19 minutes.
    std::vector<std::string> expected = {"Games", "Best",        "12", "210",
                                         "Rows",  "Time played", "36", "0:19:00"};
    // The list runs from 210 down to 120, so the games of 110 and 100 count in the totals but not
    // here.
    for (int i = 0; i < 10; ++i) {
        expected.push_back(std::to_string(i + 1) + ".");
        expected.push_back(std::to_string(210 - i * 10));
        expected.push_back(day);
    }
    EXPECT_EQ(panel->pageTexts(), expected);

    tap(panel->getTab(PlayScreen::CLASSIC));
    step();
    EXPECT_EQ(panel->getMode(), PlayScreen::CLASSIC);
    EXPECT_EQ(panel->pageTexts().back(), "No games yet");
    tap(panel->getTab(PlayScreen::TIME));
    step();
    // The same places as in the expected list above: the headings take 0 and 1, the values follow.
    EXPECT_EQ(panel->pageTexts()[2], "1");   // games
    EXPECT_EQ(panel->pageTexts()[3], "42");  // best

    tap(menu()->getPlayButton());  // under the panel: taken by it
    step();
    EXPECT_EQ(play(), nullptr);
    tap(panel->getCloseButton());
    run(RecordsPanel::FADE_TIME + 0.1f);
    EXPECT_EQ(panelOnScene(), nullptr);
}

TEST_F(RecordsTest, FromAGameThePanelOpensOnThatGamesMode) {
    launch();
    director()->replaceScene(PlayScreen::createScene(PlayScreen::TIME));
    step();
    loseTheGame();
    RecordsPanel* panel = RecordsPanel::openOnRunningScene();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getMode(), PlayScreen::TIME);
    // The record has to be written by the time the game-over panel shows, as the records panel is
    // opened straight after.
    EXPECT_EQ(panel->pageTexts()[2], "1") << "the game just ended is on it";
}

}  // namespace
