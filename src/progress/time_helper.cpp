#include "progress/time_helper.h"

#include <chrono>
#include <utility>

namespace {

std::int64_t realClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::function<std::int64_t()>& wallClock() {
    static std::function<std::int64_t()> fn = realClock;
    return fn;
}

// Floor division, so a clock before the epoch still gives stamps in range.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

TimeHelper::TimeHelper() : lastTime(getCurrentTime()) {}

TimeHelper* TimeHelper::create() {
    auto* helper = new TimeHelper();
    helper->autorelease();
    return helper;
}

std::int64_t TimeHelper::wallClockMs() { return wallClock()(); }

void TimeHelper::setClock(std::function<std::int64_t()> msSinceEpoch) {
    wallClock() = msSinceEpoch ? std::move(msSinceEpoch) : realClock;
}

int TimeHelper::getCurrentTime() {
    std::int64_t ms = wallClock()();
    std::int64_t secs = floorDiv(ms, 1000);
    std::int64_t millis = ms - secs * 1000;
    return static_cast<int>((secs & 0xFFFFF) * 1000 + millis);
}

void TimeHelper::reset() { lastTime = getCurrentTime(); }

void TimeHelper::setLastTime(int stamp) { lastTime = stamp; }

int TimeHelper::getSpanTime() const {
    // A stored stamp outside the stamp range (a damaged or foreign value) is
    // still measured modulo one period, never as a negative span.
    std::int64_t diff = static_cast<std::int64_t>(getCurrentTime()) - lastTime;
    diff %= WRAP_MS;
    if (diff < 0) diff += WRAP_MS;
    return static_cast<int>(diff);
}
