/*
 * Builds label strings straight from the GameConfig mirrors, keeping no state between calls.
 */
#include "progress/lives_text.h"

#include <cstdio>

#include "model/game_config.h"

std::string LivesText::countdown(CountdownPlace place, const std::string& current) {
    using namespace GameConfig;
    // Tested first because LivesClock::tick stops updating TIME_LEFT at full lives, leaving it
    // stale.
    if (CURRENT_LIFE >= MAX_LIFE) return place == CountdownPlace::MainMenu ? "FULL" : "FULL !";
    if (TIME_LEFT < 0) return current;
    const char* format = place == CountdownPlace::PlayScene ? "%d:%d" : "%02d:%02d";
    char text[32];
    std::snprintf(text, sizeof text, format, TIME_LEFT / 60, TIME_LEFT % 60);
    return text;
}

std::string LivesText::lives() { return std::to_string(GameConfig::CURRENT_LIFE); }
