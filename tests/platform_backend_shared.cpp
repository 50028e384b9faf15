// Civil dates and day numbers.
#include "platform/backend_shared.h"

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

}  // namespace
