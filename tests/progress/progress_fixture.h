#pragma once
// A controlled wall clock, fresh mirrors and a real store file per test.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/autorelease_pool.h"
#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "platform/temp_dir.h"
#include "progress/fresh_mirrors.h"
#include "progress/time_helper.h"

class ProgressTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartMs = 1'700'000'000'000;  // Nov 2023

    void SetUp() override {
        nowMs = kStartMs;
        TimeHelper::setClock([this] { return nowMs; });
        resetMirrors();
        ASSERT_TRUE(store().open(dir.file("glimmora.sqlite")));
    }
    void TearDown() override {
        engine::AutoreleasePool::drainCurrent();
        store().close();
        TimeHelper::setClock({});
    }

    // Simulates a restart: the mirrors go back to their initial values, the file stays.
    void restartProcess() {
        resetMirrors();
        store().close();
        ASSERT_TRUE(store().open(dir.file("glimmora.sqlite")));
    }

    static engine::UserStore& store() { return engine::UserStore::getInstance(); }
    int stored(const char* key, int fallback = -12345) { return store().getIntegerForKey(key, fallback); }

    void advanceSeconds(std::int64_t s) { nowMs += s * 1000; }

    TempDir dir;
    std::int64_t nowMs = kStartMs;
};

// A stopwatch held for the length of a test, as a scene would retain it.
class HeldClock {
public:
    HeldClock() : clock_(TimeHelper::create()) { clock_->retain(); }
    ~HeldClock() { clock_->release(); }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;
    TimeHelper* operator->() const { return clock_; }
    TimeHelper* get() const { return clock_; }

private:
    TimeHelper* clock_;
};
