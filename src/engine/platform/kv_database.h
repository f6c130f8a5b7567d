#pragma once
// Internal to the store: one SQLite file holding one table of integer values
// by text key. Knows nothing about recovery; it only says why opening failed.

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KvDatabase {
public:
    enum class OpenResult {
        Ok,
        Damaged,      // not a database, corrupt, or the wrong shape: move it aside
        Unavailable,  // locked, unreadable, disk trouble: leave it alone
    };

    KvDatabase() = default;
    ~KvDatabase();
    KvDatabase(const KvDatabase&) = delete;
    KvDatabase& operator=(const KvDatabase&) = delete;

    // Opens or creates the file, switches it to WAL and checks it.
    OpenResult open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // False when the key is absent or the read failed.
    bool get(const std::string& key, std::int64_t& out);
    // One committed transaction; false if it did not commit.
    bool set(const std::string& key, std::int64_t value);

private:
    OpenResult prepare();
    OpenResult prepareStatements();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace engine
