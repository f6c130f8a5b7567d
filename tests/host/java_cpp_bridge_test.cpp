// The answer registry on its own: posting from other threads, running on the
// draining thread, and values read from answers.

#include "host/java_cpp_bridge.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/base/main_thread_queue.h"

namespace {

using Strings = std::vector<std::string>;

// Exercises the callback registry without a JVM. The tests register callbacks of three shapes with
// put, then either run them directly by handle or post answers that wait in the main-thread queue
// until drain runs them on the calling thread. The registry and the queue are process-wide, so a
// test that counts drained answers empties the queue first. The last test covers how text from an
// answer is read as a number.
std::size_t drain() { return engine::MainThreadQueue::getInstance().drain(); }

TEST(JavaCppBridge, HandlesAreDistinctAcrossTheThreeTables) {
    std::set<std::int64_t> handles;
    for (int i = 0; i < 10; ++i) {
        handles.insert(JavaCppBridge::put(JavaCppBridge::Callback([] {})));
        handles.insert(JavaCppBridge::put(JavaCppBridge::MapCallback([](const ValueMap&) {})));
        handles.insert(JavaCppBridge::put(JavaCppBridge::VectorCallback([](const Strings&) {})));
    }
    EXPECT_EQ(handles.size(), 30u);
}

TEST(JavaCppBridge, AnswersPostedFromHostThreadsRunOnlyWhenTheQueueIsDrained) {
    // Anything left over from an earlier test would raise the count checked below, which must be
    // exactly 1.
    drain();
    std::thread::id ranOn;
    ValueMap got;
    const auto handle = JavaCppBridge::put([&](const ValueMap& map) {
        got = map;
        ranOn = std::this_thread::get_id();
    });
    std::thread host([handle] {
        JavaCppBridge::postMapCallback(handle, {{"success", "1"}, {"total", "3"}});
    });
    host.join();
    EXPECT_TRUE(got.empty()) << "nothing runs on the host thread";
    EXPECT_EQ(drain(), 1u);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(got.at("total").asInt(), 3);
}

TEST(JavaCppBridge, UnknownEmptyAndMismatchedHandlesAreDropped) {
    int runs = 0;
    const auto voidHandle = JavaCppBridge::put([&runs] { ++runs; });
    const auto emptyHandle = JavaCppBridge::put(JavaCppBridge::Callback());
    // The first two runs fail for different reasons: no callback has this number, and the next
    // handle belongs to an empty function.
    EXPECT_FALSE(JavaCppBridge::runCallback(voidHandle + 1000000));
    EXPECT_FALSE(JavaCppBridge::runCallback(emptyHandle));
    // A void handle is unknown to the map and vector tables, so a wrong shape reports false
    // instead of running the void callback.
    EXPECT_FALSE(JavaCppBridge::runMapCallback(voidHandle, {}));
    EXPECT_FALSE(JavaCppBridge::runVectorCallback(voidHandle, {}));
    EXPECT_TRUE(JavaCppBridge::runCallback(voidHandle));
    EXPECT_TRUE(JavaCppBridge::runCallback(voidHandle));
    EXPECT_EQ(runs, 2) << "a handle stays answerable";
}

TEST(JavaCppBridge, ACallbackMayRegisterAnotherWhileItRuns) {
    Strings order;
    std::int64_t inner = 0;
    const auto outer = JavaCppBridge::put([&](const Strings& items) {
        // A hundred insertions can make the table move its entries while the outer callback is
        // still executing; its captures and items must stay usable afterwards.
        for (int i = 0; i < 100; ++i) JavaCppBridge::put([](const Strings&) {});
        inner = JavaCppBridge::put([&order](const Strings&) { order.push_back("inner"); });
        order.push_back("outer:" + items.at(0));
    });
    JavaCppBridge::postVectorCallback(outer, {"a"});
    drain();
    JavaCppBridge::postVectorCallback(inner, {});
    drain();
    EXPECT_EQ(order, (Strings{"outer:a", "inner"}));
}

TEST(BridgeValue, ReadsDecimalIntegersOnly) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    const Case cases[] = {{"3", 3},
                          {"-2", -2},
                          {"+7", 7},
                          {" 12 ", 12},
                          {"", -1},
                          {"x", -1},
                          {"3x", -1},
                          {"1.5", -1},
                          {"- 1", -1},
                          {"99999999999999999999", -1},
                          {"9223372036854775807", INT64_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The -1 is the fallback, so it marks text that was refused: "1.5" is not cut to 1, and
        // twenty nines exceed 64 bits, while INT64_MAX still fits.
        EXPECT_EQ(BridgeValue(c.text).asInt(-1), c.value);
    }
}

}  // namespace
