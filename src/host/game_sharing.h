#pragma once
// Leaderboards and achievements through the host. Every operation first asks
// the host whether the service is usable; when it is not, score submission is
// dropped and the screens run errorHandler instead. Main thread.

#include <functional>

class GameSharing {
public:
    using Handler = std::function<void()>;

    // Run when a leaderboard or achievement screen finds the service
    // unavailable. Empty until initGameSharing() installs a no-op.
    static Handler errorHandler;
    // Stored by RequestCurrentScoreFromLeaderboard; nothing calls it.
    static Handler requestCallback;

    static void initGameSharing();
    static void SetErrorHandler(const Handler& handler);
    // Shows the engine's message box "A problem with Google Play Games was
    // encountered." titled "Error".
    static void ActivateStdErrorHandler();

    // The host's answer; false when its method cannot be found or fails.
    static bool IsGPGAvailable();
    static void SubmitScore(int score, int leaderboard);
    static void ShowLeaderboards(int leaderboard);
    static void UnlockAchivement(int id);
    static void ShowAchievementsUI();
    static void RequestCurrentScoreFromLeaderboard(int leaderboard, const Handler& callback);
    static void ExitGame();

private:
    static void reportUnavailable();
};
