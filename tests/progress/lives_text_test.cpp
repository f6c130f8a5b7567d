/*
 * Sets the life count and countdown globals, then checks the text each screen builds from them.
 */
#include "progress/lives_text.h"

#include <gtest/gtest.h>

#include "model/game_config.h"

TEST(LivesText, CountdownTexts) {
    struct Case {
        CountdownPlace place;
        int lives, timeLeft;
        const char* text;
    };
    // 307 s is 5 * 60 + 7, zero-padded except in the play scene. Five or more lives win over any
    // time, even -1; below that, -1 returns the text passed in.
    const Case cases[] = {
        {CountdownPlace::MainMenu, 3, 307, "05:07"},    {CountdownPlace::PlayScene, 3, 307, "5:7"},
        {CountdownPlace::NoLifePopUp, 3, 307, "05:07"}, {CountdownPlace::MainMenu, 4, 900, "15:00"},
        {CountdownPlace::PlayScene, 0, 0, "0:0"},       {CountdownPlace::MainMenu, 5, 300, "FULL"},
        {CountdownPlace::PlayScene, 5, 300, "FULL !"},  {CountdownPlace::NoLifePopUp, 6, 300, "FULL !"},
        {CountdownPlace::MainMenu, 3, -1, "before"},    {CountdownPlace::PlayScene, 3, -1, "before"},
        {CountdownPlace::MainMenu, 5, -1, "FULL"},
    };
    for (const Case& c : cases) {
        GameConfig::CURRENT_LIFE = c.lives;
        GameConfig::TIME_LEFT = c.timeLeft;
        EXPECT_EQ(LivesText::countdown(c.place, "before"), c.text) << c.lives << " " << c.timeLeft;
    }
    GameConfig::CURRENT_LIFE = 12;
    EXPECT_EQ(LivesText::lives(), "12");
    // These globals outlive the test, so later tests would otherwise start with 12 lives.
    GameConfig::CURRENT_LIFE = 5;
    GameConfig::TIME_LEFT = 900;
}
