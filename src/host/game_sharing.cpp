/*
 * Forwards score, leaderboard and achievement calls to static methods of the host's Google Play
 * bridge. These calls test IsGPGAvailable() first: a score is dropped silently when it says no,
 * while the other calls go through reportUnavailable() to the stored handler.
 */
#include "host/game_sharing.h"

#include <cstdint>

#include "engine/system/message_box.h"
#include "host/host_call.h"
#include "host/host_classes.h"

GameSharing::Handler GameSharing::errorHandler;
GameSharing::Handler GameSharing::requestCallback;

namespace {

void callWithInt(const char* method, int value) {
    host::callStaticVoid(host::kGooglePlayServiceBridge, method, "(I)V", {static_cast<std::int32_t>(value)});
}

void callPlain(const char* method) { host::callStaticVoid(host::kGooglePlayServiceBridge, method, "()V"); }

}  // namespace

void GameSharing::initGameSharing() {
    // Replaces whatever handler was set, so a custom one has to be installed after this call.
    errorHandler = [] {};
}

void GameSharing::SetErrorHandler(const Handler& handler) { errorHandler = handler; }

void GameSharing::ActivateStdErrorHandler() {
    errorHandler = [] {
        engine::showMessageBox("Error", "A problem with Google Play Games was encountered.");
    };
}

bool GameSharing::IsGPGAvailable() {
    return host::callStaticBool(host::kGooglePlayServiceBridge, "isGPGSupported", "()Z").value_or(false);
}

void GameSharing::reportUnavailable() {
    // An empty std::function would throw when called, and errorHandler is empty until one is
    // installed.
    if (errorHandler) errorHandler();
}

void GameSharing::SubmitScore(int score, int leaderboard) {
    if (!IsGPGAvailable()) return;
    // The score call carries no leaderboard id, so the id has to be sent first.
    callWithInt("openLeaderboard", leaderboard);
    callWithInt("submitScoreToLeaderboard", score);
}

void GameSharing::ShowLeaderboards(int leaderboard) {
    if (!IsGPGAvailable()) return reportUnavailable();
    callWithInt("openLeaderboard", leaderboard);
    callPlain("openLeaderboardUI");
}

void GameSharing::UnlockAchivement(int id) {
    if (!IsGPGAvailable()) return reportUnavailable();
    // The id goes first here too; the second call passes a fixed 100 and no id.
    callWithInt("openAchievement", id);
    callWithInt("updateAchievement", 100);
}

void GameSharing::ShowAchievementsUI() {
    if (!IsGPGAvailable()) return reportUnavailable();
    callPlain("showAchievements");
}

void GameSharing::RequestCurrentScoreFromLeaderboard(int /*leaderboard*/, const Handler& callback) {
    if (callback) requestCallback = callback;
}

void GameSharing::ExitGame() {}
