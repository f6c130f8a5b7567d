// Steps a held move makes: the ladder and the desktop delay and rate.

#include "progress/hold_repeat.h"

#include <gtest/gtest.h>

namespace {

constexpr float FRAME = 1.0f / 60;

// Steps, the press's included, after holding for `frames` frames of 1/60 s.
int stepsAfter(HoldRepeat repeat, int frames) {
    repeat.press();
    int steps = 1;
    for (int i = 0; i < frames; ++i) steps += repeat.hold(FRAME);
    return steps;
}

TEST(HoldRepeat, LadderMovesAtThePressThenAfterPointThreeTwoOneThenEveryFrame) {
    const HoldRepeat ladder;
    EXPECT_EQ(stepsAfter(ladder, 0), 1);   // a tap
    EXPECT_EQ(stepsAfter(ladder, 17), 1);  // 0.283 s
    EXPECT_EQ(stepsAfter(ladder, 18), 2);  // 0.3 s
    EXPECT_EQ(stepsAfter(ladder, 30), 3);  // 0.5 s
    EXPECT_EQ(stepsAfter(ladder, 36), 4);  // 0.6 s
    EXPECT_EQ(stepsAfter(ladder, 37), 5);  // then every frame
    EXPECT_EQ(stepsAfter(ladder, 50), 18);
}

struct TimingCase {
    int delayMs, rateMs;
    int frames;  // held for this many frames of 1/60 s
    int steps;   // the press's included
};

class DesktopRepeat : public ::testing::TestWithParam<TimingCase> {};

TEST_P(DesktopRepeat, StepsAfterHolding) {
    const TimingCase& c = GetParam();
    EXPECT_EQ(stepsAfter(HoldRepeat(c.delayMs, c.rateMs), c.frames), c.steps)
        << c.delayMs << " ms delay, " << c.rateMs << " ms rate, " << c.frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Timings, DesktopRepeat,
                         ::testing::Values(TimingCase{170, 50, 0, 1},     // a tap moves once
                                           TimingCase{170, 50, 10, 1},    // 167 ms: still waiting
                                           TimingCase{170, 50, 11, 2},    // 183 ms: the first repeat
                                           TimingCase{170, 50, 13, 2},    // 217 ms
                                           TimingCase{170, 50, 14, 3},    // 233 ms: 170 + 50 passed
                                           TimingCase{170, 50, 60, 18},   // 1 s: 1 + 1 + (1000 - 170) / 50
                                           TimingCase{100, 100, 59, 10},  // 983 ms: 1 + 9
                                           TimingCase{300, 20, 59, 36},   // 983 ms: 1 + 1 + (983 - 300) / 20
                                           TimingCase{50, 10, 7, 8},  // 117 ms: steps faster than frames come
                                           TimingCase{50, 0, 2, 1},   // 33 ms: before the delay
                                           TimingCase{50, 0, 3,
                                                      11},  // rate 0: the whole way at the first repeat
                                           TimingCase{1000, 50, 59, 1}),  // 983 ms: before a long delay
                         [](const auto& info) {
                             const TimingCase& c = info.param;
                             return "Delay" + std::to_string(c.delayMs) + "Rate" + std::to_string(c.rateMs) +
                                    "Frames" + std::to_string(c.frames);
                         });

TEST(HoldRepeat, PressStartsTheDelayAgain) {
    HoldRepeat r(100, 50);
    r.press();
    int steps = 0;
    for (int i = 0; i < 8; ++i) steps += r.hold(FRAME);  // 133 ms: one repeat
    EXPECT_EQ(steps, 1);
    r.press();
    steps = 0;
    for (int i = 0; i < 5; ++i) steps += r.hold(FRAME);  // 83 ms after the new press
    EXPECT_EQ(steps, 0);
}

}  // namespace
