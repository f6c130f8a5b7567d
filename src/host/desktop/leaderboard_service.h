#pragma once
// The leaderboard and achievement service of the desktop host, kept locally
// in a LeaderboardStore. Opening the leaderboard shows the viewer the game
// installs (the desktop program's records panel), or else the local top ten
// in the engine's message box; achievements are recorded with their progress.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "host/desktop/leaderboard_store.h"

namespace host {
class DesktopHost;
}

namespace host::desktop {

class LeaderboardService {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since the Unix epoch

    // enabled false, or a file that cannot be opened, makes the service
    // unavailable: isGPGSupported answers false.
    LeaderboardService(const std::string& path, bool enabled, Clock clock);

    // Defines the GooglePlayServiceBridge methods.
    void registerWith(DesktopHost& host);

    // Shown by openLeaderboardUI instead of the message box (empty: the box).
    using Viewer = std::function<void(int leaderboard)>;
    void setViewer(Viewer viewer) { viewer_ = std::move(viewer); }

    bool available() const { return enabled_ && store_.isOpen(); }
    // What openLeaderboardUI and showAchievements show.
    std::string leaderboardText(int leaderboard) const;
    std::string achievementsText() const;

    LeaderboardStore& store() { return store_; }

private:
    bool enabled_;
    Clock clock_;
    LeaderboardStore store_;
    Viewer viewer_;
    int leaderboard_ = 0;   // selected by openLeaderboard
    int achievement_ = -1;  // selected by openAchievement; -1 none yet
};

// "2026-12-23 02:10 UTC"
std::string formatUtc(std::int64_t secondsSinceEpoch);

}  // namespace host::desktop
