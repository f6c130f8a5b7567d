/*
 * Keeps scores and achievements in a local store and shows them as text, standing behind the
 * game-service methods registered on the host. The calls work in pairs through remembered state:
 * one call selects a leaderboard or achievement, and later calls submit to or display the current
 * selection. Submitting, updating and showing do nothing while the service is unavailable, but
 * selections are still recorded.
 */
#include "host/desktop/leaderboard_service.h"

#include <ctime>

#include "engine/system/message_box.h"
#include "host/desktop/desktop_host.h"
#include "host/host_classes.h"

namespace host::desktop {
namespace {
constexpr int kTopCount = 10;

// Throws when the argument is missing or is not a 32-bit integer, the type that "(I)V" promises.
int intArg(const std::vector<HostValue>& args) { return std::get<std::int32_t>(args.at(0)); }
}  // namespace

// Seconds are cut off, not rounded. The usual result has 20 characters, and even a ten-digit year
// makes 26, which fits the buffer. A time that cannot be converted gives "?".
std::string formatUtc(std::int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

LeaderboardService::LeaderboardService(const std::string& path, bool enabled, Clock clock)
    : enabled_(enabled), clock_(std::move(clock)) {
    // A disabled service leaves the store unopened, so no file is touched.
    if (enabled_) store_.open(path);
}

// Ranks are positions in the order the store returns, so equal scores still get different numbers.
// A first score of 250 starts the text with "1. 250" and its time; line breaks go between rows,
// with none at the end.
std::string LeaderboardService::leaderboardText(int leaderboard) const {
    const auto scores = store_.topScores(leaderboard, kTopCount);
    if (scores.empty()) return "No scores yet.";
    std::string text;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (i > 0) text += "\n";
        text += std::to_string(i + 1) + ". " + std::to_string(scores[i].score) + "  " +
                formatUtc(scores[i].submittedAt);
    }
    return text;
}

std::string LeaderboardService::achievementsText() const {
    const auto list = store_.achievements();
    if (list.empty()) return "No achievements yet.";
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += "\n";
        text += "Achievement " + std::to_string(list[i].id) + ": " + std::to_string(list[i].progress) +
                "%  " + formatUtc(list[i].updatedAt);
    }
    return text;
}

void LeaderboardService::registerWith(DesktopHost& host) {
    const char* cls = kGooglePlayServiceBridge;
    host.define(cls, "isGPGSupported", "()Z",
                [this](const std::vector<HostValue>&) { return HostValue{available()}; });
    host.define(cls, "openLeaderboard", "(I)V", [this](const std::vector<HostValue>& args) {
        leaderboard_ = intArg(args);
        return HostValue{};
    });
    host.define(cls, "submitScoreToLeaderboard", "(I)V", [this](const std::vector<HostValue>& args) {
        // Files the score under the board selected last, so openLeaderboard has to come first.
        if (available()) store_.addScore(leaderboard_, intArg(args), clock_());
        return HostValue{};
    });
    host.define(cls, "openLeaderboardUI", "()V", [this](const std::vector<HostValue>&) {
        if (!available()) return HostValue{};
        // An installed viewer replaces the message box and gets only the board's id, so it has to
        // fetch the scores itself.
        if (viewer_) {
            viewer_(leaderboard_);
        } else {
            engine::showMessageBox("Leaderboard", leaderboardText(leaderboard_));
        }
        return HostValue{};
    });
    host.define(cls, "openAchievement", "(I)V", [this](const std::vector<HostValue>& args) {
        achievement_ = intArg(args);
        return HostValue{};
    });
    host.define(cls, "updateAchievement", "(I)V", [this](const std::vector<HostValue>& args) {
        // A negative id counts as no selection, and the update is dropped. The argument is stored
        // as the progress, which achievementsText prints as a percentage.
        if (available() && achievement_ >= 0) store_.setAchievement(achievement_, intArg(args), clock_());
        return HostValue{};
    });
    host.define(cls, "showAchievements", "()V", [this](const std::vector<HostValue>&) {
        if (available()) engine::showMessageBox("Achievements", achievementsText());
        return HostValue{};
    });
}

}  // namespace host::desktop
