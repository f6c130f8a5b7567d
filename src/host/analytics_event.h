#pragma once
// Names sent with analytics events and screen views; each value equals its
// member name.

struct AnalyticsEvent {
    // Event category and action.
    static constexpr const char* USER_CATEGORY = "USER_CATEGORY";
    static constexpr const char* USER_ACTION_PLAY = "USER_ACTION_PLAY";
    // Labels: a game started from the main menu, restarted from the
    // game-over panel, friends invited; the high-score label is never sent.
    static constexpr const char* USER_LABEL_NEW_GAME = "USER_LABEL_NEW_GAME";
    static constexpr const char* USER_LABEL_REPLAY = "USER_LABEL_REPLAY";
    static constexpr const char* USER_LABEL_INVITE = "USER_LABEL_INVITE";
    static constexpr const char* USER_LABEL_HIGHSCORE = "USER_LABEL_HIGHSCORE";
    // Screen names of the main menu and the play scene.
    static constexpr const char* SCREEN_MENU = "SCREEN_MENU";
    static constexpr const char* SCREEN_PLAY = "SCREEN_PLAY";
};
