#include "engine/platform/user_store.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/platform/kv_database.h"
#include "engine/platform/process_lock.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kCloseBusyTimeoutMs = 100;
// Writes refused by a lock, in a row, before the failure counts as lasting
// (the game retries every half second or so).
constexpr int kBusyFailuresBeforeReport = 20;
// What write() returns when no write was tried (the store cannot write now).
constexpr int kNotTried = -1;

}  // namespace

UserStore& UserStore::getInstance() {
    static UserStore instance;
    return instance;
}

UserStore::UserStore()
    : db_(std::make_unique<KvDatabase>()),
      lock_(std::make_unique<ProcessLock>()),
      reporter_([](const std::string& message) { std::fprintf(stderr, "glimmora: %s\n", message.c_str()); }) {
}

UserStore::~UserStore() { close(); }

bool UserStore::open(const std::string& path) {
    db_->close();  // values kept in memory go into the new file
    lock_->release();
    path_ = path;
    recoveredCopy_.clear();
    problem_.clear();
    flagged_.clear();
    busyFailures_ = 0;
    waitingForRoom_ = false;
    inUseElsewhere_ = false;
    // open() tells its caller; the reporter is for failures found later.
    reported_ = true;

    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Not ours to move: a folder (or device) where the file belongs.
        problem_ = "'" + path + "' is not a file";
        return false;
    }
    // Where no lock can be taken (a read-only folder, a file system without
    // locks) the file decides alone, as it always could.
    if (lock_->acquire(path + ".lock") == ProcessLock::Result::HeldByOther) {
        openForReadingOnly(path, lock_->holderPid());
        return false;
    }
    KvDatabase::OpenResult result = db_->open(path);
    if (result == KvDatabase::OpenResult::Damaged) {
        const std::string why = db_->lastError();
        db_->close();
        if (!moveAside(path)) {
            problem_ = "'" + path + "' is damaged (" + why + ") and cannot be moved aside";
            lock_->release();
            return false;
        }
        result = db_->open(path);
    }
    switch (result) {
        case KvDatabase::OpenResult::Ok:
            break;
        case KvDatabase::OpenResult::Full:
            // Writable in all but room: sets wait in memory and open it again.
            problem_ = db_->lastError();
            waitingForRoom_ = true;
            return false;
        case KvDatabase::OpenResult::ReadOnly:
            problem_ = db_->lastError();
            lock_->release();
            return false;
        case KvDatabase::OpenResult::Busy:
            problem_ = "'" + path + "' is locked by another process";
            db_->close();
            lock_->release();
            return false;
        case KvDatabase::OpenResult::Damaged:
        case KvDatabase::OpenResult::Unavailable:
            problem_ = db_->lastError().empty() ? "cannot open '" + path + "'" : db_->lastError();
            db_->close();
            lock_->release();
            return false;
    }
    reported_ = false;
    if (!memory_.empty()) writeWaiting();
    return true;
}

// Another game holds the lock: its values are read, and nothing of this run
// is written (it would be a stale copy by the time it landed).
void UserStore::openForReadingOnly(const std::string& path, long holder) {
    inUseElsewhere_ = true;
    problem_ = "in use by another running game";
    if (holder > 0) problem_ += " (process " + std::to_string(holder) + ")";
    if (db_->openForReading(path) != KvDatabase::OpenResult::Ok) db_->close();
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
        if (!waitingForRoom_ || reopenWhenRoom()) {
            db_->setBusyTimeout(kCloseBusyTimeoutMs);  // at exit a short wait beats a lost value
            if (db_->write(memory_) == 0) memory_.clear();
        }
        // Said even when the failure was reported before: that line promised a retry.
        if (!memory_.empty()) {
            const std::string why = db_->lastError().empty() ? problem_ : db_->lastError();
            report(std::to_string(memory_.size()) + " values could not be saved to '" + path_ + "' (" + why +
                   ") and are lost");
        }
    }
    if (db_) db_->close();
    if (lock_) lock_->release();
    memory_.clear();
    busyFailures_ = 0;
    waitingForRoom_ = false;
    inUseElsewhere_ = false;
}

bool UserStore::isOpen() const { return db_ && db_->isOpen(); }

UserStore::Mode UserStore::getMode() const {
    if (waitingForRoom_) return Mode::Writable;
    if (!isOpen()) return Mode::InMemory;
    return db_->isReadOnly() ? Mode::ReadOnly : Mode::Writable;
}

std::size_t UserStore::unsavedCount() const { return memory_.size(); }

void UserStore::setReporter(std::function<void(const std::string&)> reporter) {
    reporter_ = std::move(reporter);
}

void UserStore::setValueRange(const std::string& key, std::int64_t lowest, std::int64_t highest) {
    ranges_[key] = {lowest, highest};
}

void UserStore::report(const std::string& message) {
    reported_ = true;
    if (reporter_) reporter_(message);
}

// A value from the file, if it is an integer in lowest..highest and in the
// key's range; otherwise false, said once per key. The session's own values
// are taken as they are.
bool UserStore::readChecked(const std::string& key, std::int64_t lowest, std::int64_t highest,
                            std::int64_t fallback, std::int64_t& out) {
    auto it = memory_.find(key);
    if (it != memory_.end()) {
        out = it->second;
        return true;
    }
    std::string text;
    const KvDatabase::Found found = db_->get(key, out, &text);
    if (found == KvDatabase::Found::No) return false;
    auto range = ranges_.find(key);
    if (range != ranges_.end()) {
        lowest = std::max(lowest, range->second.first);
        highest = std::min(highest, range->second.second);
    }
    if (found == KvDatabase::Found::Integer && out >= lowest && out <= highest) return true;
    if (flagged_.insert(key).second && reporter_) {
        const std::string what = found == KvDatabase::Found::Integer
                                     ? std::to_string(out) + ", outside " + std::to_string(lowest) + " to " +
                                           std::to_string(highest)
                                     : "'" + text + "', not a whole number";
        reporter_("the saved '" + key + "' in '" + path_ + "' is " + what + "; " + std::to_string(fallback) +
                  " is used instead");
    }
    return false;
}

bool UserStore::writeValue(const std::string& key, std::int64_t value) {
    memory_[key] = value;
    if (getMode() != Mode::Writable) return false;
    return writeWaiting();
}

// Everything waiting goes in one transaction, so a retry costs one commit.
bool UserStore::writeWaiting() {
    if (waitingForRoom_ && !reopenWhenRoom()) {
        noteWriteFailure(kNotTried);
        return false;
    }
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

// The disk was full at open: tries the whole open again. Until it works the
// file stays open for reading, so reads still see the saved values.
bool UserStore::reopenWhenRoom() {
    const KvDatabase::OpenResult result = db_->open(path_);
    if (result == KvDatabase::OpenResult::Ok) {
        waitingForRoom_ = false;
        return true;
    }
    const std::string why = db_->lastError();
    if (!db_->isOpen()) db_->openForReading(path_);
    problem_ = why;
    return false;
}

void UserStore::noteWriteFailure(int code) {
    if (code != kNotTried) problem_ = db_->lastError();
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
    return readChecked(key, INT_MIN, INT_MAX, defaultValue, v) ? static_cast<int>(v) : defaultValue;
}

bool UserStore::setIntegerForKey(const std::string& key, int value) { return writeValue(key, value); }

bool UserStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::int64_t v;
    return readChecked(key, INT64_MIN, INT64_MAX, defaultValue ? 1 : 0, v) ? v != 0 : defaultValue;
}

bool UserStore::setBoolForKey(const std::string& key, bool value) { return writeValue(key, value ? 1 : 0); }

int UserStore::updateIntegerForKey(const std::string& key, int defaultValue,
                                   const std::function<int(int)>& change) {
    if (waitingForRoom_) reopenWhenRoom();
    // The write lock first, so the value read is the one the change replaces.
    const bool writable = getMode() == Mode::Writable && !waitingForRoom_;
    int rc = writable ? db_->begin() : kNotTried;
    const bool inTransaction = rc == 0;
    std::int64_t v;
    const int value =
        change(readChecked(key, INT_MIN, INT_MAX, defaultValue, v) ? static_cast<int>(v) : defaultValue);
    memory_[key] = value;
    if (getMode() != Mode::Writable) return value;
    if (inTransaction) {
        for (const auto& [k, pending] : memory_)
            if ((rc = db_->put(k, pending)) != 0) break;
        if (rc == 0) {
            rc = db_->commit();
        } else {
            db_->rollback();
        }
        if (rc == 0) {
            memory_.clear();
            busyFailures_ = 0;
            reported_ = false;
            problem_.clear();
            return value;
        }
    }
    noteWriteFailure(rc);
    return value;
}

}  // namespace engine
