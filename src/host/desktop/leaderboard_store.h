#pragma once
// Local leaderboards and achievements in their own SQLite file: every
// submitted score with its time, per leaderboard, and the progress of each
// achievement. Values are bound as statement parameters. Not thread-safe:
// used from the thread that runs host calls (the main thread).

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace host::desktop {

class LeaderboardStore {
public:
    struct Score {
        int score = 0;
        std::int64_t submittedAt = 0;  // seconds since the Unix epoch
    };
    struct Achievement {
        int id = 0;
        int progress = 0;  // percent
        std::int64_t updatedAt = 0;
    };

    LeaderboardStore() = default;
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    // Opens or creates the file. False when it cannot be used (the store
    // then stays closed and every operation fails).
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    bool addScore(int leaderboard, int score, std::int64_t submittedAt);
    // Highest first; equal scores by submission time, earliest first.
    std::vector<Score> topScores(int leaderboard, int limit) const;
    // Keeps the highest progress seen for the achievement.
    bool setAchievement(int id, int progress, std::int64_t updatedAt);
    std::vector<Achievement> achievements() const;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace host::desktop
