#include "engine/platform/kv_database.h"

#include <sqlite3.h>

namespace engine {

namespace {

constexpr int kBusyTimeoutMs = 3000;

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
           primary == SQLITE_SCHEMA || primary == SQLITE_ERROR;
}

KvDatabase::OpenResult classify(int code) {
    return isDamage(code) ? KvDatabase::OpenResult::Damaged : KvDatabase::OpenResult::Unavailable;
}

// Runs a statement that returns at most one text row; gives that text back.
int execText(sqlite3* db, const char* sql, std::string* text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (text) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            *text = t ? reinterpret_cast<const char*>(t) : "";
        }
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

}  // namespace

KvDatabase::~KvDatabase() { close(); }

KvDatabase::OpenResult KvDatabase::open(const std::string& path) {
    close();
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        close();
        return OpenResult::Unavailable;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    OpenResult result = prepare();
    if (result != OpenResult::Ok) close();
    return result;
}

KvDatabase::OpenResult KvDatabase::prepare() {
    // Check before changing anything, so a damaged file is kept exactly as found.
    // The first read is where SQLite looks at the header: a foreign file fails here.
    std::string check;
    int rc = execText(db_, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return classify(rc);
    if (check != "ok") return OpenResult::Damaged;
    std::string tables;
    rc = execText(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &tables);
    if (rc != SQLITE_OK) return classify(rc);
    if (tables != "0") {
        // A table of that name but another shape fails to prepare (SQLITE_ERROR).
        OpenResult shape = prepareStatements();
        if (shape != OpenResult::Ok) return shape;
    }

    std::string mode;
    rc = execText(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return classify(rc);
    // FULL: a set that returned is on disk even if the machine loses power.
    rc = execText(db_, "PRAGMA synchronous=FULL", nullptr);
    if (rc != SQLITE_OK) return classify(rc);
    if (tables == "0") {
        rc = execText(db_,
                      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                      nullptr);
        if (rc != SQLITE_OK) return classify(rc);
        return prepareStatements();
    }
    return OpenResult::Ok;
}

KvDatabase::OpenResult KvDatabase::prepareStatements() {
    int rc = sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &select_, nullptr);
    if (rc != SQLITE_OK) return classify(rc);
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return classify(rc);
    return OpenResult::Ok;
}

void KvDatabase::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool KvDatabase::get(const std::string& key, std::int64_t& out) {
    if (!db_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = false;
    if (sqlite3_step(select_) == SQLITE_ROW) {
        out = sqlite3_column_int64(select_, 0);
        found = true;
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

bool KvDatabase::set(const std::string& key, std::int64_t value) {
    if (!db_) return false;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

}  // namespace engine
