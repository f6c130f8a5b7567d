#include "engine/platform/user_store.h"

#include <climits>
#include <filesystem>
#include <system_error>

#include "engine/platform/kv_database.h"

namespace engine {

namespace fs = std::filesystem;

UserStore& UserStore::getInstance() {
    static UserStore instance;
    return instance;
}

UserStore::UserStore() : db_(std::make_unique<KvDatabase>()) {}

UserStore::~UserStore() { close(); }

bool UserStore::open(const std::string& path) {
    db_->close();  // values kept in memory go into the new file
    path_ = path;
    recoveredCopy_.clear();

    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    KvDatabase::OpenResult result;
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        result = KvDatabase::OpenResult::Damaged;  // e.g. a directory where the file belongs
    } else {
        result = db_->open(path);
    }
    if (result == KvDatabase::OpenResult::Damaged) {
        db_->close();
        if (!moveAside(path)) return false;
        result = db_->open(path);
    }
    if (result != KvDatabase::OpenResult::Ok) {
        db_->close();
        return false;
    }
    for (auto it = memory_.begin(); it != memory_.end();) {
        it = db_->set(it->first, it->second) ? memory_.erase(it) : std::next(it);
    }
    return true;
}

// Renames the damaged file, and its WAL and shared-memory companions, to the
// first free "<path>.corrupt-<n>". The companions must go too: a new database
// under the old name would otherwise pick up the stale WAL.
bool UserStore::moveAside(const std::string& path) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string copy = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(fs::symlink_status(copy, ec))) continue;
        fs::rename(path, copy, ec);
        if (ec) return false;
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code sideEc;
            if (fs::exists(fs::symlink_status(path + suffix, sideEc)))
                fs::rename(path + suffix, copy + suffix, sideEc);
        }
        recoveredCopy_ = copy;
        return true;
    }
    return false;
}

void UserStore::close() {
    if (db_) db_->close();
    memory_.clear();
}

bool UserStore::isOpen() const { return db_ && db_->isOpen(); }

bool UserStore::readValue(const std::string& key, std::int64_t& out) {
    auto it = memory_.find(key);
    if (it != memory_.end()) {
        out = it->second;
        return true;
    }
    return db_->get(key, out);
}

void UserStore::writeValue(const std::string& key, std::int64_t value) {
    if (db_->isOpen() && db_->set(key, value)) {
        memory_.erase(key);
    } else {
        memory_[key] = value;
    }
}

int UserStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::int64_t v;
    if (!readValue(key, v)) return defaultValue;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void UserStore::setIntegerForKey(const std::string& key, int value) { writeValue(key, value); }

bool UserStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::int64_t v;
    return readValue(key, v) ? v != 0 : defaultValue;
}

void UserStore::setBoolForKey(const std::string& key, bool value) { writeValue(key, value ? 1 : 0); }

}  // namespace engine
