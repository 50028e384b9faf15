#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend_shared.h"
#include "platform/sdl_window.h"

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
        const ClockReading r = ClockReadingAt(c.seconds, c.nanos);
        const ClockReading& e = c.expected;
        EXPECT_EQ(r.year, e.year) << c.what;
        EXPECT_EQ(r.month, e.month) << c.what;
        EXPECT_EQ(r.day, e.day) << c.what;
        EXPECT_EQ(r.dayOfWeek, e.dayOfWeek) << c.what;
        EXPECT_EQ(r.hour, e.hour) << c.what;
        EXPECT_EQ(r.minute, e.minute) << c.what;
        EXPECT_EQ(r.second, e.second) << c.what;
        EXPECT_EQ(r.hundredths, e.hundredths) << c.what;
    }
}

TEST(SdlClock, TheStartInstantSetsTheClockWhichRunsOn) {
    SdlSetClockStart(1718487005);  // 15/06/2024 21:30:05 UT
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
