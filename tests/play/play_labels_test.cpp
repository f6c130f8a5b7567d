// Every play-scene label fits the room its picture gives it, whatever the
// number it shows and at every window size: the lives count in the heart,
// the countdown under it, the time display beside the board, the score in
// its board, the rise counter in the stop sign, and the game-over panel's
// score and best score.

#include <string>

#include "engine/text/label.h"
#include "play_fixture.h"

namespace playtest {
namespace {

const Screen kScreens[] = {{480, 640}, {720, 1280}, {1080, 1920}, {1280, 720}, {720, 1600}};

class PlayLabels : public PlayFixture {
protected:
    void open(Screen s, PlayScreen::Mode mode) {
        startAt(s, mode);
        step();
    }

    // inner lies within outer's columns (and rows when `rows`), with `slack` units to spare.
    static void expectInside(const engine::Node* inner, const engine::Node* outer, const std::string& what,
                             bool rows = true, float slack = 0) {
        const engine::Rect i = worldBox(inner), o = worldBox(outer);
        EXPECT_GE(i.getMinX(), o.getMinX() + slack) << what;
        EXPECT_LE(i.getMaxX(), o.getMaxX() - slack) << what;
        if (rows) {
            EXPECT_GE(i.getMinY(), o.getMinY() + slack) << what;
            EXPECT_LE(i.getMaxY(), o.getMaxY() - slack) << what;
        }
    }
    // Labels keep strictly inside the screen.
    static void expectOnScreen(const engine::Node* node, const std::string& what) {
        PlayFixture::expectOnScreen(node, what, 0);
    }
    static bool overlap(const engine::Node* a, const engine::Node* b) {
        return worldBox(a).intersectsRect(worldBox(b));
    }
};

TEST_F(PlayLabels, CountdownReadsAsAClock) {
    struct Case {
        int lives, timeLeft;
        std::string text;
    };
    const Case cases[] = {{4, 900, "15:00"}, {4, 845, "14:05"},  {0, 9, "0:09"},
                          {4, 0, "0:00"},    {5, 300, "FULL !"}, {7, 300, "FULL !"}};
    for (const Case& c : cases) {
        GameConfig::CURRENT_LIFE = c.lives;
        GameConfig::TIME_LEFT = c.timeLeft;
        EXPECT_EQ(PlayHud::lifeCountdownText("before"), c.text) << c.lives << " " << c.timeLeft;
    }
    GameConfig::CURRENT_LIFE = 3;
    GameConfig::TIME_LEFT = -1;  // the clock is idle: the text stays
    EXPECT_EQ(PlayHud::lifeCountdownText("12:34"), "12:34");
}

// The right column: the count in the heart, the countdown under its tip
// (as wide as the heart, on screen), the time display under the countdown
// and clear of the board.
TEST_F(PlayLabels, LivesColumnFitsAtEverySize) {
    struct Lives {
        int lives, timeLeft;
    };
    for (Screen s : kScreens) {
        for (Lives l : {Lives{5, 900}, Lives{3, 899}, Lives{0, 605}, Lives{12, 0}}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " lives " +
                         std::to_string(l.lives));
            GameConfig::CURRENT_LIFE = l.lives;
            GameConfig::TIME_LEFT = l.timeLeft;
            GameConfig::TIME_SAVE = l.timeLeft;
            open(s, PlayScreen::TIME);
            step(2);
            engine::Label* count = play->hud()->livesLabel();
            engine::Label* countdown = play->hud()->lifeTimerLabel();
            EXPECT_EQ(count->getString(), std::to_string(GameConfig::CURRENT_LIFE));
            EXPECT_EQ(countdown->getString(), PlayHud::lifeCountdownText(""));
            expectInside(count, play->hud()->heart(), "lives count", true, 20);
            expectInside(countdown, play->hud()->heart(), "countdown", false);
            // Under the heart's tip: its top at most a little over the heart's bottom.
            EXPECT_LE(worldBox(countdown).getMaxY(), worldBox(play->hud()->heart()).getMinY() + 15);
            expectOnScreen(countdown, "countdown");
            engine::Label* time = play->hud()->timeLabel();
            expectOnScreen(time, "time");
            EXPECT_FALSE(overlap(time, countdown));
            EXPECT_FALSE(overlap(time, board()));
            EXPECT_GE(worldBox(time).getMinY(), worldBox(board()).getMinY()) << "beside the board";
        }
    }
}

// Paused, the lives count, the countdown and the score still follow what they show.
TEST_F(PlayLabels, LabelsFollowWhilePaused) {
    GameConfig::CURRENT_LIFE = 3;
    GameConfig::TIME_LEFT = 600;
    GameConfig::TIME_SAVE = 600;
    open({720, 1280}, PlayScreen::CLASSIC);
    play->openMenu();
    run(0.5f);
    ASSERT_TRUE(play->isHalted());
    GameConfig::CURRENT_LIFE = 5;
    board()->score = 42;
    step();
    EXPECT_EQ(play->hud()->livesLabel()->getString(), "5");
    EXPECT_EQ(play->hud()->lifeTimerLabel()->getString(), "FULL !");
    EXPECT_EQ(play->hud()->scoreLabel()->getString(), "42");
    EXPECT_EQ(play->hud()->shownScore(), 42);
}

// Scores from 0 to seven digits and rise counts from 0 to three digits stay
// in their windows.
TEST_F(PlayLabels, ScoreAndRiseCounterStayInTheirWindows) {
    for (Screen s : {kScreens[0], kScreens[1], kScreens[3]}) {
        SCOPED_TRACE(s.w);
        open(s, PlayScreen::CLASSIC);
        for (int score : {0, 7, 99999, 1234567}) {
            board()->score = score;
            step();
            EXPECT_EQ(play->hud()->scoreLabel()->getString(), std::to_string(score));
            expectInside(play->hud()->scoreLabel(), play->hud()->scoreBoard(),
                         "score " + std::to_string(score), true, 10);
        }
        for (int rises : {0, 9, 12, 123}) {
            board()->riseCountdown = rises;
            step();
            EXPECT_EQ(play->hud()->riseCounterLabel()->getString(), std::to_string(rises));
            // Across: the window right of the lock (the font's line box is taller than the sign).
            const engine::Rect sign = worldBox(play->hud()->stopSign());
            const engine::Rect counter = worldBox(play->hud()->riseCounterLabel());
            EXPECT_GE(counter.getMinX(), sign.getMinX() + 0.4f * sign.size.width) << rises;
            EXPECT_LE(counter.getMaxX(), sign.getMaxX() - 5) << rises;
        }
    }
}

// The game-over panel's score, once grown in, and the best score stay on the panel.
TEST_F(PlayLabels, GameOverScoresStayOnThePanel) {
    for (int score : {3, 4567, 1234567}) {
        SCOPED_TRACE(score);
        open({720, 1280}, PlayScreen::CLASSIC);
        board()->score = score;
        board()->gameOver = true;
        run(2.5f);
        ASSERT_TRUE(play->isGameOverShown());
        engine::Node* panel = play->gameOver()->board();
        int labels = 0;
        for (engine::Node* child : panel->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (!label) continue;
            const std::string text = label->getString();
            if (text != std::to_string(score) && text != "BEST : " + std::to_string(score)) continue;
            ++labels;
            expectInside(label, panel, text, true, 40);
        }
        EXPECT_EQ(labels, 2);
    }
}

}  // namespace
}  // namespace playtest
