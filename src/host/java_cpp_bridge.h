#pragma once
// The registry through which the host answers asynchronous requests.
//
// put() stores a copy of a callback and returns its handle, which native code
// passes to a host method; the host later answers through one of the three
// native entry points (voidCallback, voidMapCallback, voidVectorCallback) on
// any of its threads. The entry points only copy the answer and post it to
// the engine's main-thread queue; the callback runs on the main thread when
// the frame step drains that queue.
//
// Threads: put() and the tables are main-thread only; the post* functions
// may be called from any thread. Entries are never removed, so a handle stays
// answerable (and may be answered more than once) for the life of the
// process. One counter numbers all three tables, so a handle names exactly
// one callback of one shape; an answer with an unknown handle, or a handle
// of another shape, is dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/bridge_value.h"

class JavaCppBridge {
public:
    using Callback = std::function<void()>;
    using MapCallback = std::function<void(const ValueMap&)>;
    using VectorCallback = std::function<void(const std::vector<std::string>&)>;

    static std::int64_t put(const Callback& callback);
    static std::int64_t put(const MapCallback& callback);
    static std::int64_t put(const VectorCallback& callback);

    // Any thread: queue an answer for the main thread and return at once.
    static void postCallback(std::int64_t handle);
    static void postMapCallback(std::int64_t handle, ValueMap values);
    static void postVectorCallback(std::int64_t handle, std::vector<std::string> items);

    // Main thread: run the registered callback now. False (nothing run) when
    // the handle is not registered in that table.
    static bool runCallback(std::int64_t handle);
    static bool runMapCallback(std::int64_t handle, const ValueMap& values);
    static bool runVectorCallback(std::int64_t handle, const std::vector<std::string>& items);

private:
    static std::int64_t nextHandle();

    static std::map<std::int64_t, Callback> _funcs;
    static std::map<std::int64_t, MapCallback> _mapFuncs;
    static std::map<std::int64_t, VectorCallback> _vectorFuncs;
    static std::int64_t _lastHandle;
};
