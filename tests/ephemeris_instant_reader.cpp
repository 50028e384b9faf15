// The reader of typed instants: every form it takes, every fault it names.
#include "ephemeris/instant_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "ephemeris/civil_days.h"

namespace {

int64_t Ut(int64_t year, unsigned month, unsigned day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * 86400 + (hour * 60 + minute) * 60 + second;
}

const int64_t kNow = Ut(2026, 5, 4, 3, 2, 1);

TEST(ReadInstant, TakesTheFormsPeopleType) {
    struct Case {
        const char* what;
        const char* text;
        int32_t localOffset;
        int64_t seconds;
    };
    const int64_t night = Ut(2027, 1, 2, 4, 0, 0);
    const Case cases[] = {
        {"day first with seconds", "02/01/2027 04:00:00", 0, night},
        {"day first without seconds", "02/01/2027 04:00", 0, night},
        {"a date alone is midnight", "02/01/2027", 0, Ut(2027, 1, 2, 0, 0, 0)},
        {"one-digit fields", "2/1/2027 4:0:0", 0, night},
        {"blanks around and between", " \t02/01/2027 \t 04:00:00\t ", 0, night},
        {"ISO date", "2027-01-02", 0, Ut(2027, 1, 2, 0, 0, 0)},
        {"ISO with T and minutes", "2027-01-02T04:00", 0, night},
        {"ISO with seconds and Z", "2027-01-02T04:00:00Z", 0, night},
        {"ISO with a blank for the T", "2027-01-02 04:00:00", 0, night},
        {"lower-case t and z", "2027-01-02t04:00z", 0, night},
        {"an offset east of Greenwich", "2027-01-02T06:00+02:00", 0, night},
        {"an offset west, across midnight", "2027-01-01T23:30:00-04:30", 0, night},
        {"an offset without a colon", "2027-01-02T06:00+0200", 0, night},
        {"an offset of whole hours", "2027-01-02T06:00+02", 0, night},
        {"a zone after the day-first form", "02/01/2027 06:00 +02:00", 0, night},
        {"local time at the caller's offset", "02/01/2027 06:00", 7200, night},
        {"Z overrides the caller's offset", "2027-01-02T04:00Z", 7200, night},
        {"an explicit offset overrides it too", "2027-01-02T05:00+01:00", -3600, night},
        {"now is the caller's clock", "now", 0, kNow},
        {"NOW in capitals, offset ignored", " NOW ", 3600, kNow},
        {"the first instant computed", "01/01/0000 00:00:00", 0, FirstInstantSeconds},
        {"the last instant computed", "9999-12-31T23:59:59Z", 0, LastInstantSeconds},
        {"a leap day of year 0", "29/02/0000 23:00", 0, Ut(0, 2, 29, 23, 0, 0)},
        {"year 0 written as 0000 in ISO", "0000-03-01", 0, Ut(0, 3, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const InstantReading r = ReadInstant(c.text, kNow, c.localOffset);
        EXPECT_EQ(r.fault, nullptr) << c.what << ": " << r.fault;
        EXPECT_EQ(r.seconds, c.seconds) << c.what;
    }
}

TEST(ReadInstant, NamesWhatIsWrong) {
    struct Case {
        std::string text;
        const char* fault;  // a word the fault must hold
    };
    const Case cases[] = {
        {"", "not a date"},
        {"yesterday", "not a date"},
        {"02/01/27", "four digits"},
        {"02/01/027 04:00", "four digits"},
        {"1/1/0", "four digits"},
        {"01/01/10000", "0000 to 9999"},
        {"1-1-2000", "not a date"},
        {"27-01-02", "not a date"},
        {"30/02/2001", "no such calendar date"},
        {"29/02/1900", "no such calendar date"},
        {"2001-13-01", "no such calendar date"},
        {"00/01/2000", "no such calendar date"},
        {"01/01/2000 24:00:00", "no such time"},
        {"01/01/2000 12:60", "no such time"},
        {"01/01/2000 12:00:60", "no such time"},
        {"01/01/2000 123:00", "not a date"},
        {"01/01/2000 12", "not a date"},
        {"01/01/2000T12:00", "not a date"},
        {"2027-01-02T04:00:00.5Z", "fractions"},
        {"2027-01-02T04:00+25:00", "offset"},
        {"2027-01-02T04:00+2:00", "offset"},
        {"2027-01-02T04:00 UTC", "offset"},
        {"2027-01-02T04:00Z junk", "offset"},
        {"2027-01-02T04:00:00:00", "trailing characters"},
        {"2027-01-02T04:00\r", "trailing characters"},
        {"02/01/2027 04:00 5", "trailing characters"},
        {"02/01/2027 04:00:00.", "fractions"},
        {std::string("15/06/1995\0" "21:30:00", 19), "not a date"},
        {"0000-01-01T00:30+01:00", "outside"},
        {"9999-12-31T23:30-01:00", "outside"},
    };
    for (const Case& c : cases) {
        const InstantReading r = ReadInstant(c.text, kNow);
        ASSERT_NE(r.fault, nullptr) << c.text;
        EXPECT_NE(std::string(r.fault).find(c.fault), std::string::npos) << c.text << ": " << r.fault;
    }
    EXPECT_NE(ReadInstant("01/01/0000 00:30", kNow, 3600).fault, nullptr) << "local year 0 is UT year -1";
}

TEST(ReadInstant, AgreesWithTheCalendarOnEveryDayOfFourCenturies) {
    // Written in both forms, each day of 1900-2299 reads back as its own day count.
    char dmy[32], iso[32];
    for (int64_t days = DaysFromCivil(1900, 1, 1); days < DaysFromCivil(2300, 1, 1); days += 1) {
        int64_t y = 0;
        unsigned m = 0, d = 0;
        CivilFromDays(days, y, m, d);
        std::snprintf(dmy, sizeof dmy, "%02u/%02u/%04lld 12:34:56", d, m, static_cast<long long>(y));
        std::snprintf(iso, sizeof iso, "%04lld-%02u-%02uT12:34:56Z", static_cast<long long>(y), m, d);
        ASSERT_EQ(ReadInstant(dmy, kNow).seconds, days * 86400 + 45296) << dmy;
        ASSERT_EQ(ReadInstant(iso, kNow).seconds, days * 86400 + 45296) << iso;
    }
}

TEST(ReadUtcOffset, TakesTheIsoFormsOnly) {
    struct Case {
        const char* text;
        bool good;
        int32_t seconds;
    };
    const Case cases[] = {
        {"Z", true, 0},          {"+00:00", true, 0},     {"+02:00", true, 7200},
        {"-05:30", true, -19800}, {"+0545", true, 20700},  {"-11", true, -39600},
        {"+23:59", true, 86340}, {"+24:00", false, 0},    {"02:00", false, 0},
        {"+2", false, 0},        {"+02:0", false, 0},     {"+02:60", false, 0},
        {"", false, 0},          {"+02:00 ", false, 0},   {"UTC", false, 0},
    };
    for (const Case& c : cases) {
        int32_t seconds = 12345;
        EXPECT_EQ(ReadUtcOffset(c.text, seconds), c.good) << c.text;
        if (c.good) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
        }
    }
}

// --local reads only the texts that name no zone in the local zone, and --tt refuses the texts
// that name one (a zone is UT's): the reader says which is which, and "now" is neither.
TEST(ReadInstant, SaysWhetherTheTextWasAClockTimeWithoutAZone) {
    struct Case {
        const char* text;
        bool localClock;
        bool zoned;
    };
    const Case cases[] = {
        {"02/01/2027 04:00", true, false},
        {"02/01/2027", true, false},
        {"2027-01-02T04:00:00", true, false},
        {"2027-01-02T04:00:00Z", false, true},
        {"02/01/2027 04:00 +02:00", false, true},
        {"2027-01-02T04:00-0500", false, true},
        {"now", false, false},
    };
    for (const Case& c : cases) {
        const InstantReading r = ReadInstant(c.text, kNow, 3600);
        ASSERT_EQ(r.fault, nullptr) << c.text;
        EXPECT_EQ(r.localClock, c.localClock) << c.text;
        EXPECT_EQ(r.zoned, c.zoned) << c.text;
    }
}

}  // namespace
