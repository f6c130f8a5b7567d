#pragma once
// The records of the games played here, per mode: how many, the best score,
// the rows cleared and the time played in all, and the ten best scores with
// the day each was made. Kept in the key-value store under keys of their
// own ("records_<mode>_..."), beside and apart from the game's keys.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

struct ModeRecords {
    struct Entry {
        int score = 0;
        int day = 0;  // days since 1970-01-01 (UTC)
        bool operator==(const Entry&) const = default;
    };
    int games = 0;
    int best = 0;
    int rows = 0;
    int seconds = 0;         // time played
    std::vector<Entry> top;  // highest first; an equal score keeps the earlier one first
};

class GameRecords {
public:
    static constexpr int TOP_COUNT = 10;

    // The mode's name in the store keys ("classic", "time", "shower"), or
    // null for a mode that is none of PlayScreen's.
    static const char* modeName(int mode);
    static ModeRecords load(int mode);
    // One finished game; its day is taken from msSinceEpoch.
    static void addGame(int mode, int score, int rows, int seconds, std::int64_t msSinceEpoch);
    // "2027-01-02"
    static std::string dayText(int day);
};
