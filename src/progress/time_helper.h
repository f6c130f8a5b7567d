#pragma once
// A millisecond stopwatch whose stamp can be stored and restored, so it keeps
// measuring across runs. Stamps are (seconds since the epoch, low 20 bits)
// x 1000 + milliseconds: 0 .. 1 048 575 999, wrapping every 2^20 s (~12.1 days).

#include <cstdint>
#include <functional>

#include "engine/base/ref.h"

class TimeHelper : public engine::Ref {
public:
    static constexpr int WRAP_MS = 1048576 * 1000;  // one wrap period of the stamp

    // A new autoreleased stopwatch, started now.
    static TimeHelper* create();

    // Replaces the wall clock (milliseconds since the epoch), for tests.
    // An empty function restores the real clock.
    static void setClock(std::function<std::int64_t()> msSinceEpoch);

    static int getCurrentTime();  // the current stamp
    // The clock stamps are taken from: milliseconds since the epoch.
    static std::int64_t wallClockMs();
    void reset();                 // starts again from now
    void setLastTime(int stamp);  // restores a stored stamp
    int getLastTime() const { return lastTime; }
    // Milliseconds since the last reset or restored stamp, assuming at most
    // one wrap: always in 0 .. WRAP_MS - 1.
    int getSpanTime() const;

private:
    TimeHelper();
    int lastTime;
};
