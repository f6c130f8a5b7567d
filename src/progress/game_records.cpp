/*
 * Keeps per-mode totals and a short high-score table in the key-value store. Adding a game loads
 * the mode's records, updates them in memory and writes back the totals and the table entries that
 * moved. Nothing is cached between calls, and a mode without a name loads as empty records and
 * stores nothing.
 */
#include "progress/game_records.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "engine/platform/user_store.h"

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Mode "time" with field "top0_score" gives "records_time_top0_score".
std::string key(const char* mode, const std::string& field) {
    return std::string("records_") + mode + "_" + field;
}

// Stops at INT_MAX instead of overflowing; a negative b adds nothing. Testing b first keeps
// INT_MAX - b itself in range.
int saturatedAdd(int a, int b) { return b > 0 && a > INT_MAX - b ? INT_MAX : a + std::max(b, 0); }

}  // namespace

const char* GameRecords::modeName(int mode) {
    switch (mode) {
        case 1:
            return "classic";
        case 2:
            return "time";
        case 3:
            return "shower";
        default:
            return nullptr;
    }
}

ModeRecords GameRecords::load(int mode) {
    ModeRecords r;
    const char* name = modeName(mode);
    if (!name) return r;
    engine::UserStore& store = engine::UserStore::getInstance();
    r.games = store.getIntegerForKey(key(name, "games"), 0);
    r.best = store.getIntegerForKey(key(name, "best"), 0);
    r.rows = store.getIntegerForKey(key(name, "rows"), 0);
    r.seconds = store.getIntegerForKey(key(name, "seconds"), 0);
    // The clamp bounds the loop whatever count is stored.
    const int count = std::clamp(store.getIntegerForKey(key(name, "top_count"), 0), 0, TOP_COUNT);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        r.top.push_back({store.getIntegerForKey(key(name, "top" + n + "_score"), 0),
                         store.getIntegerForKey(key(name, "top" + n + "_day"), 0)});
    }
    return r;
}

void GameRecords::addGame(int mode, int score, int rows, int seconds, std::int64_t msSinceEpoch) {
    const char* name = modeName(mode);
    if (!name) return;
    ModeRecords r = load(mode);
    // Division rounds toward zero, so times before 1970 are shifted first to round down: -1 ms
    // becomes -86400000 / 86400000 = day -1, not day 0.
    const int day = int(std::clamp<std::int64_t>(
        msSinceEpoch >= 0 ? msSinceEpoch / kMsPerDay : (msSinceEpoch - kMsPerDay + 1) / kMsPerDay, INT_MIN,
        INT_MAX));
    r.games = saturatedAdd(r.games, 1);
    r.best = std::max(r.best, score);
    r.rows = saturatedAdd(r.rows, rows);
    r.seconds = saturatedAdd(r.seconds, seconds);
    // After every entry at least as high: an equal score does not push an older one down.
    const auto at = std::find_if(r.top.begin(), r.top.end(),
                                 [score](const ModeRecords::Entry& e) { return e.score < score; });
    // Taken before the insert, which invalidates the iterator. With a full table and a score no
    // higher than the last, this is 10: the new entry is cut off again and the write loop has
    // nothing to do.
    const std::size_t changedFrom = std::size_t(at - r.top.begin());
    r.top.insert(at, {score, day});
    if (int(r.top.size()) > TOP_COUNT) r.top.resize(TOP_COUNT);

    engine::UserStore& store = engine::UserStore::getInstance();
    store.setIntegerForKey(key(name, "games"), r.games);
    store.setIntegerForKey(key(name, "best"), r.best);
    store.setIntegerForKey(key(name, "rows"), r.rows);
    store.setIntegerForKey(key(name, "seconds"), r.seconds);
    for (std::size_t i = changedFrom; i < r.top.size(); ++i) {  // the entries above stay as stored
        const std::string n = std::to_string(i);
        store.setIntegerForKey(key(name, "top" + n + "_score"), r.top[i].score);
        store.setIntegerForKey(key(name, "top" + n + "_day"), r.top[i].day);
    }
    store.setIntegerForKey(key(name, "top_count"), int(r.top.size()));
}

std::string GameRecords::dayText(int day) {
    // Widened before multiplying, since day 30000 is already 2592000000 seconds, too many for a
    // 32-bit int.
    const std::time_t t = std::time_t(day) * 86400;
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) return "?";
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}
