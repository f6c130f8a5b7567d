#pragma once
// Internal to the store: one SQLite file holding one table of integer values
// by text key. Knows nothing about recovery; it only says why opening or
// writing failed. Only a failed integrity or shape check counts as damage:
// a locked, read-only or full file, or a pragma that fails, is left alone.
// A value is whatever SQLite holds under the key: an integer, or (written by
// something else) text, a real or a blob, which get() tells apart.

#include <cstdint>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KvDatabase {
public:
    enum class OpenResult {
        Ok,           // open for writing; a committed write proved it
        ReadOnly,     // readable, but the file, its folder or its disk refuses writes
        Damaged,      // not a database, corrupt, or the wrong shape: move it aside
        Busy,         // another process holds a lock the check needed: leave it alone
        Unavailable,  // cannot be read at all (missing folder, no permission, disk trouble)
        Full,         // ours to write, but the disk has no room: open for reading, open() again later
    };

    enum class Found {
        No,            // no such key, or the read failed
        Integer,       // the value, in out
        NotAnInteger,  // text, a real or a blob: its text in *text
    };

    // Longest wait for another process's lock, per statement (milliseconds):
    // while opening (before any frame), and afterwards (within a frame).
    static constexpr int kOpenBusyTimeoutMs = 100;
    static constexpr int kFrameBusyTimeoutMs = 3;
    // The WAL is checkpointed every this many pages and cut back to the limit after.
    static constexpr int kAutoCheckpointPages = 64;
    static constexpr std::int64_t kJournalSizeLimitBytes = 256 * 1024;

    KvDatabase() = default;
    ~KvDatabase();
    KvDatabase(const KvDatabase&) = delete;
    KvDatabase& operator=(const KvDatabase&) = delete;

    // Opens or creates the file, checks it, switches it to WAL and proves it
    // can write; falls back to reading only when writing is refused.
    OpenResult open(const std::string& path);
    // Opens the file for reading only, changing nothing and judging nothing:
    // Ok, or why not (a damaged file is left as it is, unread).
    OpenResult openForReading(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const { return readOnly_; }

    Found get(const std::string& key, std::int64_t& out, std::string* text = nullptr);
    // Every pair in one committed transaction: SQLITE_OK, or the SQLite
    // result code of the failure (nothing of the batch is kept then).
    int write(const std::map<std::string, std::int64_t>& values);
    // The same in steps, for a read-modify-write: begin() takes the write
    // lock, so what get() reads until commit() no other process can change.
    int begin();
    int put(const std::string& key, std::int64_t value);
    int commit();  // rolls back when the commit fails
    void rollback();
    void setBusyTimeout(int ms);
    // True for the result codes of a lock another connection holds.
    static bool isBusyCode(int code);
    // True when the last failure with this code was a disk with no room.
    bool isFullCode(int code) const;

    // The last failure in words ("database or disk is full"); empty if none.
    const std::string& lastError() const { return lastError_; }

private:
    OpenResult openWritable(const std::string& path);
    OpenResult openReadOnly(const std::string& path);
    OpenResult checkContents(bool* isEmpty);
    OpenResult failure(int code);
    void noteError(int code);
    int prepareStatements();
    int exec(const char* sql, std::string* text);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool readOnly_ = false;
    std::string lastError_;
};

}  // namespace engine
