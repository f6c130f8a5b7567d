#include "engine/platform/kv_database.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

int primary(int code) { return code & 0xff; }

// "file:" URI of a path, for opening a file on a read-only medium as immutable.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?immutable=1";
}

// A non-empty file that does not start like a SQLite database. SQLite would
// take a file shorter than its header for an empty database and overwrite it.
bool hasForeignHeader(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;  // unreadable: SQLite says why
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[16];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return got > 0 && (got < sizeof head || std::memcmp(head, kMagic, sizeof head) != 0);
}

}  // namespace

bool KvDatabase::isBusyCode(int code) {
    return primary(code) == SQLITE_BUSY || primary(code) == SQLITE_LOCKED;
}

bool KvDatabase::isFullCode(int code) const {
    if (primary(code) == SQLITE_FULL) return true;
    // A full disk met while growing the WAL or its index comes as an I/O error.
    if (primary(code) != SQLITE_IOERR || !db_) return false;
    const int err = sqlite3_system_errno(db_);
    return err == ENOSPC || err == EDQUOT;
}

void KvDatabase::noteError(int code) {
    lastError_ = isFullCode(code) ? sqlite3_errstr(SQLITE_FULL) : sqlite3_errmsg(db_);
}

KvDatabase::~KvDatabase() { close(); }

// Runs a statement that returns at most one text row; gives that text back.
int KvDatabase::exec(const char* sql, std::string* text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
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
    }
    if (rc != SQLITE_OK) noteError(rc);
    sqlite3_finalize(stmt);
    return rc;
}

KvDatabase::OpenResult KvDatabase::failure(int code) {
    if (KvDatabase::isBusyCode(code)) return OpenResult::Busy;
    return isFullCode(code) ? OpenResult::Full : OpenResult::Unavailable;
}

KvDatabase::OpenResult KvDatabase::open(const std::string& path) {
    close();
    lastError_.clear();
    if (hasForeignHeader(path)) {
        lastError_ = "not a SQLite database";
        return OpenResult::Damaged;
    }
    OpenResult result = openWritable(path);
    if (result == OpenResult::Ok) {
        sqlite3_busy_timeout(db_, kFrameBusyTimeoutMs);
        return result;
    }
    if (result == OpenResult::Damaged || result == OpenResult::Busy) {
        close();
        return result;
    }
    // Writing is refused: read what is there, so the player's values still count.
    const std::string why = lastError_;
    close();
    std::error_code ec;
    if (result == OpenResult::Full) {
        // The file is ours: read it now, write it once there is room.
        if (std::filesystem::is_regular_file(path, ec) && openReadOnly(path) == OpenResult::Ok) {
            sqlite3_busy_timeout(db_, kFrameBusyTimeoutMs);
            readOnly_ = true;
        } else {
            close();
        }
        lastError_ = why;
        return OpenResult::Full;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        lastError_ = why;
        return OpenResult::Unavailable;
    }
    OpenResult readResult = openReadOnly(path);
    if (readResult == OpenResult::Ok) {
        sqlite3_busy_timeout(db_, kFrameBusyTimeoutMs);
        readOnly_ = true;
        lastError_ = why.empty() ? "the file is read-only" : why;
        return OpenResult::ReadOnly;
    }
    close();
    if (readResult == OpenResult::Unavailable && !why.empty()) lastError_ = why;
    return readResult;
}

KvDatabase::OpenResult KvDatabase::openForReading(const std::string& path) {
    close();
    lastError_.clear();
    if (hasForeignHeader(path)) {
        lastError_ = "not a SQLite database";
        return OpenResult::Damaged;
    }
    const OpenResult result = openReadOnly(path);
    if (result != OpenResult::Ok) {
        close();
        return result;
    }
    sqlite3_busy_timeout(db_, kFrameBusyTimeoutMs);
    readOnly_ = true;
    return result;
}

KvDatabase::OpenResult KvDatabase::openWritable(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return failure(rc);
    }
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    // SQLite quietly opens a write-protected file, or one on a read-only
    // mount, for reading only.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        lastError_ = "the file or its disk is read-only";
        return OpenResult::ReadOnly;
    }
    // Look before changing anything, so a damaged or foreign file is kept
    // exactly as found.
    bool isEmpty = false;
    OpenResult checked = checkContents(&isEmpty);
    if (checked != OpenResult::Ok) return checked;

    std::string mode;
    rc = exec("PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return failure(rc);
    if (mode != "wal") {
        // SQLite keeps the old mode, without an error, when it cannot write the switch.
        if (sqlite3_system_errno(db_) == ENOSPC || sqlite3_system_errno(db_) == EDQUOT) {
            lastError_ = sqlite3_errstr(SQLITE_FULL);
            return OpenResult::Full;
        }
        lastError_ = "cannot keep a write-ahead log beside the file";
        return OpenResult::Unavailable;
    }
    // FULL: a set that returned is on disk even if the machine loses power.
    // The WAL is checkpointed often and cut back, so it stays small.
    if ((rc = exec("PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return failure(rc);
    const std::string sizeLimit = "PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimitBytes);
    if ((rc = exec(sizeLimit.c_str(), nullptr)) != SQLITE_OK) return failure(rc);
    const std::string checkpoint = "PRAGMA wal_autocheckpoint=" + std::to_string(kAutoCheckpointPages);
    if ((rc = exec(checkpoint.c_str(), nullptr)) != SQLITE_OK) return failure(rc);
    if (isEmpty) {
        rc = exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                  nullptr);
        if (rc != SQLITE_OK) return failure(rc);
    }
    if ((rc = prepareStatements()) != SQLITE_OK) return failure(rc);
    // Prove that a write commits: the format number in the header, rewritten.
    rc = exec("PRAGMA user_version=1", nullptr);
    if (rc == SQLITE_OK) return OpenResult::Ok;
    // Another process is writing just now: the file is sound and ours to
    // write; sets are retried until the lock is gone.
    if (KvDatabase::isBusyCode(rc)) return OpenResult::Ok;
    return failure(rc);
}

KvDatabase::OpenResult KvDatabase::openReadOnly(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return failure(rc);
    }
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    bool isEmpty = false;
    OpenResult checked = checkContents(&isEmpty);
    if (checked == OpenResult::Unavailable || checked == OpenResult::Full) {
        // A WAL file whose shared-memory companion cannot be made (read-only
        // folder or mount, or no room for it): read the file as immutable.
        close();
        rc = sqlite3_open_v2(fileUri(path).c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            return failure(rc);
        }
        checked = checkContents(&isEmpty);
    }
    if (checked != OpenResult::Ok) return checked;
    if (!isEmpty && (rc = prepareStatements()) != SQLITE_OK) return failure(rc);
    return OpenResult::Ok;
}

// The integrity check and the shape check: the only two that may call a file damaged.
KvDatabase::OpenResult KvDatabase::checkContents(bool* isEmpty) {
    std::string check;
    int rc = exec("PRAGMA quick_check", &check);
    if (primary(rc) == SQLITE_CORRUPT || primary(rc) == SQLITE_NOTADB) return OpenResult::Damaged;
    if (rc != SQLITE_OK) return failure(rc);
    if (check != "ok") {
        lastError_ = "integrity check: " + check;
        return OpenResult::Damaged;
    }

    // Shape: nothing but the one table (SQLite's own objects aside).
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(
        db_, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", -1, &stmt,
        nullptr);
    bool foreign = false;
    int tables = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (type && name && std::string(type) == "table" && std::string(name) == "kv") {
            ++tables;
        } else {
            foreign = true;
        }
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return failure(rc);
    if (foreign) {
        lastError_ = "the file holds other tables";
        return OpenResult::Damaged;
    }
    *isEmpty = tables == 0;
    if (*isEmpty) return OpenResult::Ok;

    // Columns of kv: key TEXT primary key, value INTEGER, nothing else.
    rc = sqlite3_prepare_v2(db_, "SELECT name, upper(type), pk FROM pragma_table_info('kv')", -1, &stmt,
                            nullptr);
    int columns = 0;
    bool shaped = true;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const int pk = sqlite3_column_int(stmt, 2);
        const std::string n = name ? name : "", t = type ? type : "";
        if (!((n == "key" && t == "TEXT" && pk == 1) || (n == "value" && t == "INTEGER" && pk == 0)))
            shaped = false;
        ++columns;
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return failure(rc);
    if (!shaped || columns != 2) {
        lastError_ = "the kv table has another shape";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

int KvDatabase::prepareStatements() {
    int rc = sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &select_, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &upsert_, nullptr);
    }
    if (rc != SQLITE_OK) noteError(rc);
    return rc;
}

void KvDatabase::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnly_ = false;
}

void KvDatabase::setBusyTimeout(int ms) {
    if (db_) sqlite3_busy_timeout(db_, ms);
}

KvDatabase::Found KvDatabase::get(const std::string& key, std::int64_t& out, std::string* text) {
    if (!select_) return Found::No;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Found found = Found::No;
    if (sqlite3_step(select_) == SQLITE_ROW) {
        const int type = sqlite3_column_type(select_, 0);
        if (type == SQLITE_INTEGER) {
            out = sqlite3_column_int64(select_, 0);
            found = Found::Integer;
        } else {
            found = Found::NotAnInteger;
            if (text && type == SQLITE_BLOB) {
                *text = "a blob of " + std::to_string(sqlite3_column_bytes(select_, 0)) + " bytes";
            } else if (text) {
                const unsigned char* t = sqlite3_column_text(select_, 0);
                *text = t ? reinterpret_cast<const char*>(t) : "";
            }
        }
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

int KvDatabase::begin() {
    if (!db_ || readOnly_ || !upsert_) {
        lastError_ = db_ ? "the file is read-only" : "no file is open";
        return SQLITE_READONLY;
    }
    return exec("BEGIN IMMEDIATE", nullptr);
}

int KvDatabase::put(const std::string& key, std::int64_t value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) noteError(rc);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int KvDatabase::commit() {
    const int rc = exec("COMMIT", nullptr);
    if (rc != SQLITE_OK) rollback();
    return rc;
}

void KvDatabase::rollback() {
    if (!db_ || sqlite3_get_autocommit(db_)) return;
    const std::string why = lastError_;
    exec("ROLLBACK", nullptr);
    lastError_ = why;
}

int KvDatabase::write(const std::map<std::string, std::int64_t>& values) {
    int rc = begin();
    if (rc != SQLITE_OK) return rc;
    for (const auto& [key, value] : values) {
        if ((rc = put(key, value)) != SQLITE_OK) break;
    }
    if (rc != SQLITE_OK) {
        rollback();
        return rc;
    }
    return commit();
}

}  // namespace engine
