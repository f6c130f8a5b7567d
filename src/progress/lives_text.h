#pragma once
// The texts that show the lives and the countdown to the next one, refreshed
// every frame from the GameConfig mirrors.

#include <string>

enum class CountdownPlace {
    MainMenu,     // "05:07", "FULL"
    PlayScene,    // "5:7", "FULL !"
    NoLifePopUp,  // "05:07", "FULL !"
};

class LivesText {
public:
    // The countdown label's new text; `current` is returned unchanged while
    // TIME_LEFT is negative.
    static std::string countdown(CountdownPlace place, const std::string& current);
    // The lives label: the count, "%d".
    static std::string lives();
};
