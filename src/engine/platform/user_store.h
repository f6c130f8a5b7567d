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
// leaves the file exactly where and as it is. A disk full at open is not
// read-only: the file is read, and opened for writing again (with what was
// set meanwhile) by the sets and flushes that follow, once there is room.
//
// One process at a time writes a file: open() holds an advisory lock on
// "<name>.lock" until close(). A store that finds the lock held reads the
// file but never writes it (ReadOnly, isInUseElsewhere()), so one game's
// committed values are never written over by another's stale copy.
//
// A stored value is read within its range (setValueRange) and as an integer
// that fits an int: text, a real, or a number out of range reads as the
// caller's default, said once per key in one line.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace engine {

class KvDatabase;
class ProcessLock;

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
    // Another process held the file's lock at open(): read-only for this run.
    bool isInUseElsewhere() const { return inUseElsewhere_; }

    // Stored values of `key` outside lowest..highest read as the caller's
    // default. Kept across open() and close().
    void setValueRange(const std::string& key, std::int64_t lowest, std::int64_t highest);

    int getIntegerForKey(const std::string& key, int defaultValue);
    // True when the value is in the file; false when it is kept in memory.
    bool setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue);
    bool setBoolForKey(const std::string& key, bool value);
    // Reads the value (or the default), writes change(value) and returns it,
    // in one transaction: no other writer's commit falls in between.
    int updateIntegerForKey(const std::string& key, int defaultValue, const std::function<int(int)>& change);

    // Retries the values that did not reach the file. True when nothing is
    // waiting. Cheap when all is saved.
    bool flush();
    // Values set but not in the file.
    std::size_t unsavedCount() const;

    // Where a lasting write failure is reported, once until writes work
    // again, with values lost at close() and stored values out of range
    // (default: one line on stderr).
    void setReporter(std::function<void(const std::string&)> reporter);

private:
    bool readChecked(const std::string& key, std::int64_t lowest, std::int64_t highest, std::int64_t fallback,
                     std::int64_t& out);
    bool writeValue(const std::string& key, std::int64_t value);
    bool writeWaiting();
    bool reopenWhenRoom();
    void openForReadingOnly(const std::string& path, long holder);
    void noteWriteFailure(int code);
    void report(const std::string& message);
    bool moveAside(const std::string& path);

    std::unique_ptr<KvDatabase> db_;
    std::unique_ptr<ProcessLock> lock_;
    // Values not (yet) in the file: everything while in memory or read-only,
    // failed writes while writable.
    std::map<std::string, std::int64_t> memory_;
    std::string path_;
    std::string recoveredCopy_;
    std::string problem_;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> ranges_;
    std::set<std::string> flagged_;  // keys whose stored value was reported as wrong
    int busyFailures_ = 0;           // writes refused by a lock, in a row
    bool reported_ = false;          // the current failure has been reported
    bool waitingForRoom_ = false;    // the disk was full at open: open again to write
    bool inUseElsewhere_ = false;
    std::function<void(const std::string&)> reporter_;
};

}  // namespace engine
