#pragma once
// The persistent key-value store: integers and booleans by string key, kept
// in one SQLite file (one table, WAL journal kept small). Every set is its
// own committed transaction, so a crash loses at most the write in flight.
//
// Until open() succeeds (or after close()) the store keeps values in memory
// only, so callers never need to check whether a file is behind it. A set
// that does not commit (disk full, file locked by another process) returns
// false and is kept in memory: it reads back at once, and is written with
// the next set, by flush() (the game calls it every few frames) and by
// close(). A lock is waited for only a few milliseconds, never a frame
// (a tenth of a second while opening and closing). A file another process
// keeps locked even against reading is left alone for the whole run: its
// values were never read, so writing the session's over them would lose them.
// A missing file is created; a file that fails the integrity or shape check
// is moved aside as "<name>.corrupt-<n>" and a fresh store started in its
// place. Anything else (read-only, locked, full, a directory in the way)
// leaves the file exactly where and as it is.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class KvDatabase;

class UserStore {
public:
    enum class Mode {
        InMemory,  // no file: nothing set now outlives the process
        ReadOnly,  // the file's values are read; sets are kept in memory only
        Writable,  // sets go into the file
    };

    // The process-wide store the game uses.
    static UserStore& getInstance();

    UserStore();
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // Opens (or creates) the file; values set while in memory are written
    // into it. True only when the store is writable and a write committed.
    // Otherwise getMode() says whether the file could at least be read and
    // getProblem() says why it cannot be written; open() itself prints
    // nothing: the caller tells the player.
    bool open(const std::string& path);
    // Writes what is waiting (waiting up to a tenth of a second for a lock),
    // reports what is lost, closes the file and forgets every value; later
    // sets are kept in memory.
    void close();
    bool isOpen() const;
    Mode getMode() const;
    const std::string& getPath() const { return path_; }
    // The copy a damaged file was moved to by the last open(); empty if none.
    const std::string& getRecoveredCopy() const { return recoveredCopy_; }
    // Why the file cannot be (or was not last) written; empty when all is well.
    const std::string& getProblem() const { return problem_; }

    int getIntegerForKey(const std::string& key, int defaultValue);
    // True when the value is in the file; false when it is kept in memory.
    bool setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue);
    bool setBoolForKey(const std::string& key, bool value);

    // Retries the values that did not reach the file. True when nothing is
    // waiting. Cheap when all is saved.
    bool flush();
    // Values set but not in the file.
    std::size_t unsavedCount() const;

    // Where a lasting write failure is reported, once until writes work
    // again (default: one line on stderr).
    void setReporter(std::function<void(const std::string&)> reporter);

private:
    bool readValue(const std::string& key, std::int64_t& out);
    bool writeValue(const std::string& key, std::int64_t value);
    bool writeWaiting();
    void noteWriteFailure(int code);
    void report(const std::string& message);
    bool moveAside(const std::string& path);

    std::unique_ptr<KvDatabase> db_;
    // Values not (yet) in the file: everything while in memory or read-only,
    // failed writes while writable.
    std::map<std::string, std::int64_t> memory_;
    std::string path_;
    std::string recoveredCopy_;
    std::string problem_;
    int busyFailures_ = 0;   // writes refused by a lock, in a row
    bool reported_ = false;  // the current failure has been reported
    std::function<void(const std::string&)> reporter_;
};

}  // namespace engine
