#pragma once
// The persistent key-value store: integers and booleans by string key, kept
// in one SQLite file (one table, WAL journal). Every set is its own committed
// transaction, so a crash loses at most the write in flight.
//
// Until open() succeeds (or after close()) the store keeps values in memory
// only, so callers never need to check whether a file is behind it; a set
// that fails to commit is kept in memory too.
// A missing file is created; a damaged one is moved aside as
// "<name>.corrupt-<n>" and a fresh store is started in its place.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {

class KvDatabase;

class UserStore {
public:
    // The process-wide store the game uses.
    static UserStore& getInstance();

    UserStore();
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // Opens (or creates) the file; values set while in memory are written
    // into it. Returns false when no usable file could be had (another
    // process holds it, no permission, disk trouble): the store goes on in
    // memory and the file is left as it is.
    bool open(const std::string& path);
    // Closes the file and forgets every value; later sets are kept in memory.
    void close();
    bool isOpen() const;
    const std::string& getPath() const { return path_; }
    // The copy a damaged file was moved to by the last open(); empty if none.
    const std::string& getRecoveredCopy() const { return recoveredCopy_; }

    int getIntegerForKey(const std::string& key, int defaultValue);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue);
    void setBoolForKey(const std::string& key, bool value);

private:
    bool readValue(const std::string& key, std::int64_t& out);
    void writeValue(const std::string& key, std::int64_t value);
    bool moveAside(const std::string& path);

    std::unique_ptr<KvDatabase> db_;
    // Values not (yet) in the file: everything while closed, failed writes while open.
    std::map<std::string, std::int64_t> memory_;
    std::string path_;
    std::string recoveredCopy_;
};

}  // namespace engine
