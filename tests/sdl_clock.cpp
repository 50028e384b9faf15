#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/backend_shared.h"
#include "platform/sdl_window.h"
#include "tests/support/clock_reading.h"

namespace {

TEST(SdlClock, ReadingTakesDateTimeAndWeekdayFromOneInstant) {
    struct Case {
        const char* what;
        int64_t seconds, nanos;
        ClockReading expected;  // year, month, day, dayOfWeek, hour, minute, second, hundredths
    };
    const Case cases[] = {
        {"the epoch was a Thursday", 0, 0, {1970, 1, 1, 4, 0, 0, 0, 0}},
        {"hundredths are truncated", 1000000000, 999999999, {2001, 9, 9, 0, 1, 46, 40, 99}},
        {"a leap day, a Tuesday", 951825600 + 3599, 120000000, {2000, 2, 29, 2, 12, 59, 59, 12}},
        {"just before midnight of a year's end", 946684799, 0, {1999, 12, 31, 5, 23, 59, 59, 0}},
        {"before the epoch, a Wednesday", -1, 500000000, {1969, 12, 31, 3, 23, 59, 59, 50}},
    };
    for (const Case& c : cases) {
        ExpectReading(ClockReadingAt(c.seconds, c.nanos), c.expected, c.what);
    }
}

TEST(SdlClock, ReadingsStopJustPastTheLastInstantAndNeverWrap) {
    struct Case {
        const char* what;
        int64_t seconds;
        ClockReading expected;  // year, month, day, dayOfWeek, hour, minute, second, hundredths
    };
    const Case cases[] = {
        {"the first instant, a Saturday", kClockFirstSecond, {0, 1, 1, 6, 0, 0, 0, 0}},
        {"the last instant, a Friday", 253402300799, {9999, 12, 31, 5, 23, 59, 59, 0}},
        {"one second after the last is the stop, a Saturday", 253402300800, {10000, 1, 1, 6, 0, 0, 0, 0}},
        {"ten thousand years on stays at the stop", 1718487005 + kClockSpanSeconds, {10000, 1, 1, 6, 0, 0, 0, 0}},
        {"far beyond stays at the stop", INT64_MAX, {10000, 1, 1, 6, 0, 0, 0, 0}},
        {"one second before the first stays at the first", kClockFirstSecond - 1, {0, 1, 1, 6, 0, 0, 0, 0}},
        {"far before stays at the first", INT64_MIN, {0, 1, 1, 6, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectReading(ClockReadingAt(c.seconds, 0), c.expected, c.what);
    }
}

TEST(SdlClock, StartsAnywhereInTheYearsItHoldsAndRefusesTheRest) {
    // A start beyond 1678 to 2262 once overflowed the clock's nanosecond count.
    struct Case {
        const char* what;
        int64_t seconds;
        bool accepted;
        uint16_t year, month, day;
    };
    const Case cases[] = {
        {"01/01/0000 00:00:00", kClockFirstSecond, true, 0, 1, 1},
        {"20/09/1677 00:00:00", -9223459200, true, 1677, 9, 20},
        {"13/04/2262 00:00:00", 9223459200, true, 2262, 4, 13},
        {"31/12/9999 23:59:50", 253402300790, true, 9999, 12, 31},
        {"a second before year 0", kClockFirstSecond - 1, false, 0, 0, 0},
        {"01/01/10000 00:00:00", 253402300800, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SdlSetClockStart(1718487005));
        EXPECT_EQ(SdlSetClockStart(c.seconds), c.accepted) << c.what;
        const ClockReading r = ReadClock();
        if (!c.accepted) {
            EXPECT_EQ(r.year, 2024) << c.what << ": a refused start leaves the clock as it was";
            continue;
        }
        EXPECT_EQ(r.year, c.year) << c.what;
        EXPECT_EQ(r.month, c.month) << c.what;
        EXPECT_EQ(r.day, c.day) << c.what;
        const int64_t late = r.hour * 3600 + r.minute * 60 + r.second - (c.seconds - kClockFirstSecond) % 86400;
        EXPECT_GE(late, 0) << c.what;
        EXPECT_LE(late, 3) << c.what;
    }
}

TEST(SdlClock, TheStartInstantSetsTheClockWhichRunsOn) {
    ASSERT_TRUE(SdlSetClockStart(1718487005));  // 15/06/2024 21:30:05 UT
    const ClockReading first = ReadClock();
    EXPECT_EQ(first.year, 2024);
    EXPECT_EQ(first.month, 6);
    EXPECT_EQ(first.day, 15);
    EXPECT_EQ(first.dayOfWeek, 6);
    EXPECT_EQ(first.hour, 21);
    EXPECT_EQ(first.minute, 30);
    // The run between setting and reading takes well under a few seconds.
    EXPECT_GE(first.second, 5);
    EXPECT_LE(first.second, 8);
}

}  // namespace
