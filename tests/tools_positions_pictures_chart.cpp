// The chart's month by the output's clock, and what the chart holds for a theory.
#include "tools/positions/pictures/chart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ephemeris/civil_days.h"
#include "ephemeris/local_time.h"
#include "tools/positions/pictures/picture_words.h"

namespace {

int64_t Utc(int64_t year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    return DaysFromCivil(year, month, day) * SecondsPerDay + hour * 3600 + minute * 60 + second;
}

// The month runs from the first midnight of its clock to the second before the next month's:
// in UT, at a fixed offset, and in a zone whose clocks change within it.
TEST(tools_positions_pictures_chart, TheMonthOfAnInstantByTheOutputsClock) {
    struct Case {
        const char* what;
        const char* zone;  // TZ for a local clock, else null
        int32_t offset;    // --utc-offset's, seconds
        int64_t at, first, last;
    };
    const Case cases[] = {
        {"January in UT", nullptr, 0, Utc(2027, 1, 17, 12), Utc(2027, 1, 1), Utc(2027, 1, 31, 23, 59, 59)},
        {"February of a leap year", nullptr, 0, Utc(2028, 2, 29, 23, 59, 59), Utc(2028, 2, 1), Utc(2028, 2, 29, 23, 59, 59)},
        {"December runs to the new year", nullptr, 0, Utc(2027, 12, 1), Utc(2027, 12, 1), Utc(2027, 12, 31, 23, 59, 59)},
        {"at +05:30 the last evening of January UT is February's first morning", nullptr, 5 * 3600 + 1800,
         Utc(2027, 1, 31, 20), Utc(2027, 1, 31, 18, 30), Utc(2027, 2, 28, 18, 29, 59)},
        {"in Berlin March starts at UT+1 and ends at UT+2", "Europe/Berlin", 0, Utc(2027, 3, 15),
         Utc(2027, 2, 28, 23), Utc(2027, 3, 31, 21, 59, 59)},
        {"in New York November starts in daylight time", "America/New_York", 0, Utc(2027, 11, 20),
         Utc(2027, 11, 1, 4), Utc(2027, 12, 1, 4, 59, 59)},
    };
    for (const Case& c : cases) {
        OutputStyle style;
        if (c.zone != nullptr) {
            setenv("TZ", c.zone, 1);
            ReadSystemTimeZone();
            style.local = style.showOffset = true;
        } else if (c.offset != 0) {
            style.showOffset = true;
            style.offsetSeconds = c.offset;
        }
        int64_t first = 0, last = 0;
        MonthAround(style, c.at, first, last);
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
        unsetenv("TZ");
        ReadSystemTimeZone();
    }
}

// The model computes no shadows or eclipses: its chart has no shadow on the band and its key
// names neither; the precise theory's has both.
TEST(tools_positions_pictures_chart, TheKeyNamesWhatTheTheoryComputes) {
    struct Case {
        const MoonTheory* theory;
        bool shadows;
    };
    const Case cases[] = {{&ModelTheory(), false}, {&PreciseTheory(TimeScale::UT), true}};
    for (const Case& c : cases) {
        Options options;
        options.theory = c.theory;
        options.from = Utc(2027, 1, 1);
        options.to = Utc(2027, 1, 31, 23, 59, 59);
        const std::string svg = ChartSvg(options);
        EXPECT_EQ(svg.find("its shadow reaches the disk") != std::string::npos, c.shadows) << c.theory->name;
        EXPECT_EQ(svg.find("Jupiter's shadow, or comes out") != std::string::npos, c.shadows) << c.theory->name;
        bool black = false;
        for (std::size_t at = svg.find("<polyline "); at != std::string::npos; at = svg.find("<polyline ", at + 1))
            black = black || svg.substr(at, svg.find('>', at) - at).find("stroke=\"#000000\"") != std::string::npos;
        EXPECT_EQ(black, c.shadows) << c.theory->name;
        EXPECT_NE(svg.find("Jupiter's moons, January 2027"), std::string::npos) << c.theory->name;
    }
}

}  // namespace
