#pragma once
// Names sent with analytics events and screen views; each value equals its
// member name.

struct AnalyticsEvent {
    static constexpr const char* USER_CATEGORY = "USER_CATEGORY";
    static constexpr const char* USER_ACTION_PLAY = "USER_ACTION_PLAY";
    static constexpr const char* USER_LABEL_NEW_GAME = "USER_LABEL_NEW_GAME";  // game started from the main menu
    static constexpr const char* USER_LABEL_REPLAY = "USER_LABEL_REPLAY";      // restarted from the game-over panel
    static constexpr const char* USER_LABEL_INVITE = "USER_LABEL_INVITE";      // friends invited
    static constexpr const char* USER_LABEL_HIGHSCORE = "USER_LABEL_HIGHSCORE";  // defined, never sent
    static constexpr const char* SCREEN_MENU = "SCREEN_MENU";
    static constexpr const char* SCREEN_PLAY = "SCREEN_PLAY";
};
