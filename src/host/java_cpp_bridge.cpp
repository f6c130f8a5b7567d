/*
 * Keeps callbacks in three tables, one per shape, and runs them by handle. The post functions
 * capture the handle and the answer in a task and leave the tables alone; the lookup happens when
 * that task runs. This is why the tables need no lock, provided registering and running stay on
 * the main thread.
 */
#include "host/java_cpp_bridge.h"

#include <utility>

#include "engine/base/main_thread_queue.h"

std::map<std::int64_t, JavaCppBridge::Callback> JavaCppBridge::_funcs;
std::map<std::int64_t, JavaCppBridge::MapCallback> JavaCppBridge::_mapFuncs;
std::map<std::int64_t, JavaCppBridge::VectorCallback> JavaCppBridge::_vectorFuncs;
std::int64_t JavaCppBridge::_lastHandle = 0;

// Handles start at 1, so 0 is never given out. The increment is not atomic and relies on put()
// staying on one thread.
std::int64_t JavaCppBridge::nextHandle() { return ++_lastHandle; }

std::int64_t JavaCppBridge::put(const Callback& callback) {
    const std::int64_t handle = nextHandle();
    _funcs.emplace(handle, callback);
    return handle;
}

std::int64_t JavaCppBridge::put(const MapCallback& callback) {
    const std::int64_t handle = nextHandle();
    _mapFuncs.emplace(handle, callback);
    return handle;
}

std::int64_t JavaCppBridge::put(const VectorCallback& callback) {
    const std::int64_t handle = nextHandle();
    _vectorFuncs.emplace(handle, callback);
    return handle;
}

void JavaCppBridge::postCallback(std::int64_t handle) {
    engine::MainThreadQueue::getInstance().post([handle] { runCallback(handle); });
}

void JavaCppBridge::postMapCallback(std::int64_t handle, ValueMap values) {
    // The answer is moved into the task, which then owns it until the callback has run.
    engine::MainThreadQueue::getInstance().post(
        [handle, values = std::move(values)] { runMapCallback(handle, values); });
}

void JavaCppBridge::postVectorCallback(std::int64_t handle, std::vector<std::string> items) {
    engine::MainThreadQueue::getInstance().post(
        [handle, items = std::move(items)] { runVectorCallback(handle, items); });
}

// A callback may register further callbacks while it runs; std::map keeps
// the running entry in place, so calling through the reference is safe.
bool JavaCppBridge::runCallback(std::int64_t handle) {
    auto it = _funcs.find(handle);
    // An empty function also gets a handle from put(), so it is tested here; calling it would
    // throw. If handle 2 belongs to a map callback, runCallback(2) finds nothing in this table and
    // returns false.
    if (it == _funcs.end() || !it->second) return false;
    it->second();
    return true;
}

bool JavaCppBridge::runMapCallback(std::int64_t handle, const ValueMap& values) {
    auto it = _mapFuncs.find(handle);
    if (it == _mapFuncs.end() || !it->second) return false;
    it->second(values);
    return true;
}

bool JavaCppBridge::runVectorCallback(std::int64_t handle, const std::vector<std::string>& items) {
    auto it = _vectorFuncs.find(handle);
    if (it == _vectorFuncs.end() || !it->second) return false;
    it->second(items);
    return true;
}
