/*
 * Keeps scores and achievement progress in an SQLite database behind a single connection. Opening
 * also creates the tables, and the connection is kept only if that works. Each operation prepares
 * its own statement, binds, steps and finalizes it on return; without a connection, writes return
 * false and reads return an empty list.
 */
#include "host/desktop/leaderboard_store.h"

#include <sqlite3.h>

namespace host::desktop {
namespace {

// Every statement tolerates existing objects, so this runs at each open. The index has the order
// topScores sorts by, which lets SQLite read the best rows without sorting the whole table.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores("
    "  leaderboard INTEGER NOT NULL, score INTEGER NOT NULL, submitted_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(leaderboard, score DESC, submitted_at);"
    "CREATE TABLE IF NOT EXISTS achievements("
    "  id INTEGER PRIMARY KEY, progress INTEGER NOT NULL, updated_at INTEGER NOT NULL);";

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    // Finalizing null does nothing, so a failed prepare needs no special case. A statement left
    // open would make sqlite3_close refuse to close the connection.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

LeaderboardStore::~LeaderboardStore() { close(); }

bool LeaderboardStore::open(const std::string& path) {
    // Drops an earlier connection first, so opening again doesn't leak it.
    close();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return false;
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy. It
    // is set first so that it covers the statements below.
    sqlite3_busy_timeout(db, 2000);
    // WAL is a preference: a file system without it still works.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // Assigned last, so isOpen() is true only when the tables are there.
    db_ = db;
    return true;
}

void LeaderboardStore::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool LeaderboardStore::addScore(int leaderboard, int score, std::int64_t submittedAt) {
    if (!db_) return false;
    Statement insert(db_, "INSERT INTO scores(leaderboard, score, submitted_at) VALUES(?1, ?2, ?3)");
    if (!insert.ok()) return false;
    insert.bind(1, leaderboard);
    insert.bind(2, score);
    insert.bind(3, submittedAt);
    // An insert returns no rows, so success is DONE, not ROW.
    return sqlite3_step(insert.get()) == SQLITE_DONE;
}

std::vector<LeaderboardStore::Score> LeaderboardStore::topScores(int leaderboard, int limit) const {
    std::vector<Score> out;
    if (!db_) return out;
    Statement query(db_,
                    "SELECT score, submitted_at FROM scores WHERE leaderboard = ?1 "
                    "ORDER BY score DESC, submitted_at ASC, rowid ASC LIMIT ?2");
    if (!query.ok()) return out;
    query.bind(1, leaderboard);
    query.bind(2, limit);
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        // Columns count from 0, while the bound parameters above count from 1.
        out.push_back({sqlite3_column_int(query.get(), 0), sqlite3_column_int64(query.get(), 1)});
    }
    return out;
}

bool LeaderboardStore::setAchievement(int id, int progress, std::int64_t updatedAt) {
    if (!db_) return false;
    Statement upsert(
        db_,
        "INSERT INTO achievements(id, progress, updated_at) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(id) DO UPDATE SET progress = excluded.progress, updated_at = excluded.updated_at "
        "WHERE excluded.progress > achievements.progress");
    if (!upsert.ok()) return false;
    upsert.bind(1, id);
    upsert.bind(2, progress);
    upsert.bind(3, updatedAt);
    return sqlite3_step(upsert.get()) == SQLITE_DONE;
}

std::vector<LeaderboardStore::Achievement> LeaderboardStore::achievements() const {
    std::vector<Achievement> out;
    if (!db_) return out;
    Statement query(db_, "SELECT id, progress, updated_at FROM achievements ORDER BY id");
    if (!query.ok()) return out;
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        out.push_back({sqlite3_column_int(query.get(), 0), sqlite3_column_int(query.get(), 1),
                       sqlite3_column_int64(query.get(), 2)});
    }
    return out;
}

}  // namespace host::desktop
