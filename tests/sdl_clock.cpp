#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend_shared.h"
#include "platform/sdl_window.h"

namespace {

TEST(SdlClock, ParsesTheStartInstantOfTheTestingAid) {
    struct Case {
        const char* what;
        const char* text;
        int64_t unixSeconds;
    };
    const Case cases[] = {
        {"the epoch", "01/01/1970 00:00:00", 0},
        {"a known instant", "09/09/2001 01:46:40", 1000000000},
        {"a leap day", "29/02/2000 12:00:00", 951825600},
        {"the last second of a year", "31/12/1999 23:59:59", 946684799},
        {"before the epoch", "31/12/1969 23:59:59", -1},
    };
    for (const Case& c : cases) {
        int64_t seconds = 12345;
        ASSERT_TRUE(ParseClockStart(c.text, seconds)) << c.what;
        EXPECT_EQ(seconds, c.unixSeconds) << c.what;
    }
}

TEST(SdlClock, RefusesEverythingThatIsNotExactlyADateAndTime) {
    const char* bad[] = {
        "",
        "1/1/2000 00:00:00",        // digits missing
        "01/01/2000 00:00",         // no seconds
        "01/01/2000 00:00:00 ",     // trailing blank
        "01-01-2000 00:00:00",      // wrong separators
        "01/01/2000T00:00:00",
        "0a/01/2000 00:00:00",
        "00/01/2000 00:00:00",      // day 0
        "32/01/2000 00:00:00",
        "29/02/1900 00:00:00",      // 1900 was not a leap year
        "31/04/2021 00:00:00",
        "01/13/2021 00:00:00",
        "01/00/2021 00:00:00",
        "01/01/0000 00:00:00",
        "01/01/2000 24:00:00",
        "01/01/2000 00:60:00",
        "01/01/2000 00:00:60",
        "+1/01/2000 00:00:00",
    };
    for (const char* text : bad) {
        int64_t seconds = 0;
        EXPECT_FALSE(ParseClockStart(text, seconds)) << '"' << text << '"';
    }
    int64_t seconds = 0;
    EXPECT_FALSE(ParseClockStart(nullptr, seconds));
}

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

TEST(SdlClock, TheEnvironmentSetsTheStartAndTheClockRunsOn) {
    setenv("KORVEL_CLOCK", "15/06/2024 21:30:05", 1);
    char error[160] = {};
    ASSERT_TRUE(SdlConfigureClockFromEnvironment(error, sizeof error)) << error;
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
    unsetenv("KORVEL_CLOCK");
    ASSERT_TRUE(SdlConfigureClockFromEnvironment(error, sizeof error));
    EXPECT_GT(ReadClock().year, 2024 - 1);
}

TEST(SdlClock, AMalformedEnvironmentValueIsOneLineOfError) {
    setenv("KORVEL_CLOCK", "tomorrow at noon", 1);
    char error[160] = {};
    EXPECT_FALSE(SdlConfigureClockFromEnvironment(error, sizeof error));
    EXPECT_NE(std::string(error).find("KORVEL_CLOCK"), std::string::npos);
    EXPECT_EQ(std::string(error).find('\n'), std::string::npos);
    unsetenv("KORVEL_CLOCK");
}

}  // namespace
