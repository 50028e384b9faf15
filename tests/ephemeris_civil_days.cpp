// Civil dates, day numbers and whole-second instants.
#include "ephemeris/civil_days.h"

#include <gtest/gtest.h>

namespace {

TEST(CivilDays, KnownDates) {
    struct Case {
        int64_t year;
        unsigned month, day;
        int64_t days;
    };
    const Case cases[] = {
        {1970, 1, 1, 0},       {2000, 1, 1, 10957},  {2000, 3, 1, 11017},  {1969, 12, 31, -1},
        {2024, 2, 29, 19782},  {1900, 3, 1, -25508}, {1582, 10, 15, -141427}, {2100, 3, 1, 47541},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
        int64_t year = 0;
        unsigned month = 0, day = 0;
        CivilFromDays(c.days, year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(CivilDays, RoundTripOverFourCenturiesDayByDay) {
    for (int64_t days = -146097; days <= 146097; ++days) {
        int64_t y = 0;
        unsigned m = 0, d = 0;
        CivilFromDays(days, y, m, d);
        ASSERT_EQ(DaysFromCivil(y, m, d), days);
        ASSERT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31);
    }
}

// Around year 0 the day count is negative: the division toward zero that a plain y / 400
// gives would put these dates a whole era off.
TEST(CivilDays, SecondsAndInstantsAtTheEndsOfTheRange) {
    struct Case {
        const char* what;
        ObservationInstant instant;
        int64_t seconds;
    };
    const Case cases[] = {
        {"first second computed", {1, 1, 0, 0, 0, 0}, -62167219200},
        {"last day of February in year 0, a leap year", {29, 2, 0, 23, 0, 0}, -62162121600 + 23 * 3600},
        {"1 March of year 0", {1, 3, 0, 0, 0, 0}, -62162035200},
        {"year 0 runs into year 1", {1, 1, 1, 0, 0, 0}, -62135596800},
        {"the Unix epoch", {1, 1, 1970, 0, 0, 0}, 0},
        {"a second before it", {31, 12, 1969, 23, 59, 59}, -1},
        {"last second computed", {31, 12, 9999, 23, 59, 59}, 253402300799},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SecondsFromInstant(c.instant), c.seconds) << c.what;
        const ObservationInstant t = InstantFromSeconds(c.seconds);
        EXPECT_EQ(SecondsFromInstant(t), c.seconds) << c.what;
        EXPECT_EQ(t.year, c.instant.year) << c.what;
        EXPECT_EQ(t.month, c.instant.month) << c.what;
        EXPECT_EQ(t.day, c.instant.day) << c.what;
        EXPECT_EQ(t.hour, c.instant.hour) << c.what;
        EXPECT_EQ(t.second, c.instant.second) << c.what;
    }
    EXPECT_EQ(FirstInstantSeconds, -62167219200);
    EXPECT_EQ(LastInstantSeconds, 253402300799);
}

}  // namespace
