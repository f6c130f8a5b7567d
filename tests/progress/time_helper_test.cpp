/*
 * Checks a millisecond clock whose time comes from nowMs, a value the tests set themselves. The
 * seconds are cut to their low twenty bits, so stamps run from 0 to 1,048,575,999 and then start
 * over. Tests move nowMs and read the stamp, or the span since a stored stamp, covering the wrap
 * itself, a new clock and stored stamps the clock could not have produced.
 */
#include "progress/time_helper.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "progress_fixture.h"

using TimeHelperTest = ProgressTest;

TEST_F(TimeHelperTest, StampKeepsLowTwentyBitsOfSecondsPlusMilliseconds) {
    struct Case {
        std::int64_t ms;
        int stamp;
    };
    // In the last case 1,700,000,000 s leaves 258,304 s after 1621 wraps, so the stamp is
    // 258,304,123.
    const Case cases[] = {
        {0, 0},
        {999, 999},
        {1'048'575'999, 1'048'575'999},  // last stamp before the wrap
        {1'048'576'000, 0},              // wraps to 0
        {1'048'577'250, 1'250},
        {1'700'000'000'123, static_cast<int>((1'700'000'000 % 1'048'576) * 1000 + 123)},
    };
    for (const Case& c : cases) {
        nowMs = c.ms;
        EXPECT_EQ(TimeHelper::getCurrentTime(), c.stamp) << c.ms;
    }
}

TEST_F(TimeHelperTest, CreateStartsNowAndIsAutoreleased) {
    const std::size_t pending = engine::AutoreleasePool::pendingCount();
    TimeHelper* clock = TimeHelper::create();
    EXPECT_EQ(engine::AutoreleasePool::pendingCount(), pending + 1);
    EXPECT_EQ(clock->getReferenceCount(), 1u);
    EXPECT_EQ(clock->getLastTime(), TimeHelper::getCurrentTime());
    EXPECT_EQ(clock->getSpanTime(), 0);
    nowMs += 2500;
    EXPECT_EQ(clock->getSpanTime(), 2500);
    clock->reset();
    EXPECT_EQ(clock->getSpanTime(), 0);
}

TEST_F(TimeHelperTest, SpanAcrossTheWrapIsSmallAndPositive) {
    HeldClock clock;
    // The seconds reduce to 1,048,574, hence the stamp 1,048,574,400; 3000 ms later they have
    // passed 0 and reached 1.
    nowMs = (1'048'576LL * 1613 - 2) * 1000 + 400;  // 1.6 s before a wrap
    clock->reset();
    EXPECT_EQ(clock->getLastTime(), 1'048'574'400);
    nowMs += 3000;  // now just after the wrap
    EXPECT_EQ(TimeHelper::getCurrentTime(), 1400);
    EXPECT_EQ(clock->getSpanTime(), 3000);
}

TEST_F(TimeHelperTest, RestoredStampsOutsideTheRangeNeverGiveNegativeSpans) {
    HeldClock clock;
    nowMs = 5'000'000;  // stamp 5 000 000
    struct Case {
        int stored;
        int span;
    };
    // For 2,000,000,000 the plain difference is -1,995,000,000; two wraps bring it to 102,152,000,
    // which is in range.
    const Case cases[] = {
        {4'000'000, 1'000'000},
        {6'000'000, 1'048'576'000 - 1'000'000},  // taken after "now": one wrap assumed
        {2'000'000'000,
         static_cast<int>((5'000'000LL - 2'000'000'000 + 2LL * 1'048'576'000) % 1'048'576'000)},
        {-1000, 5'001'000},
    };
    for (const Case& c : cases) {
        clock->setLastTime(c.stored);
        EXPECT_EQ(clock->getSpanTime(), c.span) << c.stored;
        EXPECT_GE(clock->getSpanTime(), 0);
    }
}
