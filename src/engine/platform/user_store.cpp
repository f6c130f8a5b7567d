#include "engine/platform/user_store.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/platform/kv_database.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kCloseBusyTimeoutMs = 100;
// Writes refused by a lock, in a row, before the failure counts as lasting
// (the game retries every half second or so).
constexpr int kBusyFailuresBeforeReport = 20;

}  // namespace

UserStore& UserStore::getInstance() {
    static UserStore instance;
    return instance;
}

UserStore::UserStore()
    : db_(std::make_unique<KvDatabase>()),
      reporter_([](const std::string& message) { std::fprintf(stderr, "glimmora: %s\n", message.c_str()); }) {
}

UserStore::~UserStore() { close(); }

bool UserStore::open(const std::string& path) {
    db_->close();  // values kept in memory go into the new file
    path_ = path;
    recoveredCopy_.clear();
    problem_.clear();
    busyFailures_ = 0;
    // open() tells its caller; the reporter is for failures found later.
    reported_ = true;

    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Not ours to move: a folder (or device) where the file belongs.
        problem_ = "'" + path + "' is not a file";
        return false;
    }
    KvDatabase::OpenResult result = db_->open(path);
    if (result == KvDatabase::OpenResult::Damaged) {
        const std::string why = db_->lastError();
        db_->close();
        if (!moveAside(path)) {
            problem_ = "'" + path + "' is damaged (" + why + ") and cannot be moved aside";
            return false;
        }
        result = db_->open(path);
    }
    switch (result) {
        case KvDatabase::OpenResult::Ok:
            break;
        case KvDatabase::OpenResult::ReadOnly:
            problem_ = db_->lastError();
            return false;
        case KvDatabase::OpenResult::Busy:
            problem_ = "'" + path + "' is locked by another process";
            db_->close();
            return false;
        case KvDatabase::OpenResult::Damaged:
        case KvDatabase::OpenResult::Unavailable:
            problem_ = db_->lastError().empty() ? "cannot open '" + path + "'" : db_->lastError();
            db_->close();
            return false;
    }
    reported_ = false;
    if (!memory_.empty()) writeWaiting();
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
    if (getMode() == Mode::Writable && !memory_.empty()) {
        db_->setBusyTimeout(kCloseBusyTimeoutMs);  // at exit a short wait beats a lost value
        if (db_->write(memory_) == 0) memory_.clear();
        if (!memory_.empty() && !reported_) {
            report(std::to_string(memory_.size()) + " values could not be saved to '" + path_ + "' (" +
                   db_->lastError() + ") and are lost");
        }
    }
    if (db_) db_->close();
    memory_.clear();
    busyFailures_ = 0;
}

bool UserStore::isOpen() const { return db_ && db_->isOpen(); }

UserStore::Mode UserStore::getMode() const {
    if (!isOpen()) return Mode::InMemory;
    return db_->isReadOnly() ? Mode::ReadOnly : Mode::Writable;
}

std::size_t UserStore::unsavedCount() const { return memory_.size(); }

void UserStore::setReporter(std::function<void(const std::string&)> reporter) {
    reporter_ = std::move(reporter);
}

void UserStore::report(const std::string& message) {
    reported_ = true;
    if (reporter_) reporter_(message);
}

bool UserStore::readValue(const std::string& key, std::int64_t& out) {
    auto it = memory_.find(key);
    if (it != memory_.end()) {
        out = it->second;
        return true;
    }
    return db_->get(key, out);
}

bool UserStore::writeValue(const std::string& key, std::int64_t value) {
    memory_[key] = value;
    if (getMode() != Mode::Writable) return false;
    return writeWaiting();
}

// Everything waiting goes in one transaction, so a retry costs one commit.
bool UserStore::writeWaiting() {
    int rc = db_->write(memory_);
    if (rc == 0) {
        memory_.clear();
        busyFailures_ = 0;
        reported_ = false;
        problem_.clear();
        return true;
    }
    noteWriteFailure(rc);
    return false;
}

void UserStore::noteWriteFailure(int code) {
    problem_ = db_->lastError();
    // A lock another process holds for a moment is not worth a line.
    if (KvDatabase::isBusyCode(code) && ++busyFailures_ < kBusyFailuresBeforeReport) return;
    if (!reported_)
        report("could not save to '" + path_ + "' (" + problem_ + "); progress may be lost, retrying");
}

bool UserStore::flush() {
    if (memory_.empty()) return true;
    if (getMode() != Mode::Writable) return false;
    return writeWaiting();
}

int UserStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::int64_t v;
    if (!readValue(key, v)) return defaultValue;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

bool UserStore::setIntegerForKey(const std::string& key, int value) { return writeValue(key, value); }

bool UserStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::int64_t v;
    return readValue(key, v) ? v != 0 : defaultValue;
}

bool UserStore::setBoolForKey(const std::string& key, bool value) { return writeValue(key, value ? 1 : 0); }

}  // namespace engine
