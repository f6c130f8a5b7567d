#include "engine/platform/user_store.h"

namespace engine {

struct UserStore::Db {};

UserStore& UserStore::getInstance() {
    static UserStore instance;
    return instance;
}

UserStore::UserStore() = default;
UserStore::~UserStore() { close(); }

bool UserStore::open(const std::string& path) {
    path_ = path;
    return false;
}

void UserStore::close() { db_.reset(); }

bool UserStore::isOpen() const { return db_ != nullptr; }

bool UserStore::readValue(const std::string& key, std::int64_t& out) {
    auto it = memory_.find(key);
    if (it == memory_.end()) return false;
    out = it->second;
    return true;
}

void UserStore::writeValue(const std::string& key, std::int64_t value) { memory_[key] = value; }

int UserStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::int64_t v;
    return readValue(key, v) ? static_cast<int>(v) : defaultValue;
}

void UserStore::setIntegerForKey(const std::string& key, int value) { writeValue(key, value); }

bool UserStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::int64_t v;
    return readValue(key, v) ? v != 0 : defaultValue;
}

void UserStore::setBoolForKey(const std::string& key, bool value) { writeValue(key, value ? 1 : 0); }

}  // namespace engine
