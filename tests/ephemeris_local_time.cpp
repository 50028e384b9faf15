// Local time from the C library's zone tables: offsets with daylight saving time, clock times
// that a change skips or repeats, the years 0000 to 9999, and typed instants read as local.
#include "ephemeris/local_time.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ephemeris/civil_days.h"

namespace {

int64_t At(int64_t year, unsigned month, unsigned day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * SecondsPerDay + (hour * 60 + minute) * 60 + second;
}

// Each test runs in the zone it names and leaves TZ as it found it.
class LocalTime : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (hadTz_) savedTz_ = tz;
    }
    void TearDown() override {
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        ReadSystemTimeZone();
    }
    static void Zone(const char* name) {
        setenv("TZ", name, 1);
        ReadSystemTimeZone();
    }

private:
    bool hadTz_ = false;
    std::string savedTz_;
};

TEST_F(LocalTime, OffsetsFollowTheZoneAndItsSummerTime) {
    struct Case {
        const char* zone;
        int64_t ut;
        int32_t offset;
        const char* what;
    };
    const Case cases[] = {
        {"Europe/Berlin", At(2027, 1, 15, 12, 0, 0), 3600, "winter time"},
        {"Europe/Berlin", At(2027, 7, 15, 12, 0, 0), 7200, "summer time"},
        {"Europe/Berlin", At(2027, 3, 28, 0, 59, 59), 3600, "the last second before the spring change"},
        {"Europe/Berlin", At(2027, 3, 28, 1, 0, 0), 7200, "the first second after it"},
        {"Europe/Berlin", At(2027, 10, 31, 0, 59, 59), 7200, "the last second before the autumn change"},
        {"Europe/Berlin", At(2027, 10, 31, 1, 0, 0), 3600, "the first second after it"},
        {"Europe/Berlin", At(1893, 3, 31, 23, 6, 31), 3208, "local mean time before 1893, odd seconds"},
        {"Europe/Berlin", At(0, 1, 1, 0, 0, 0), 3208, "the year 0000: local mean time"},
        {"Europe/Berlin", At(9999, 7, 1, 12, 0, 0), 7200, "summer time in the year 9999"},
        {"Europe/Berlin", At(9999, 12, 31, 23, 59, 59), 3600, "the last instant computed"},
        {"America/New_York", At(2027, 3, 14, 6, 59, 59), -18000, "before the spring change"},
        {"America/New_York", At(2027, 3, 14, 7, 0, 0), -14400, "after it"},
        {"America/New_York", At(2027, 11, 7, 6, 0, 0), -18000, "after the autumn change"},
        {"America/New_York", At(0, 1, 1, 0, 0, 0), -17762, "the year 0000: local mean time"},
        {"America/New_York", At(9999, 7, 1, 0, 0, 0), -14400, "summer time in the year 9999"},
        {"Australia/Lord_Howe", At(2027, 4, 3, 14, 59, 59), 39600, "half an hour of summer time"},
        {"Australia/Lord_Howe", At(2027, 4, 3, 15, 0, 0), 37800, "standard time half an hour off the hour"},
        {"Australia/Lord_Howe", At(2027, 10, 2, 15, 30, 0), 39600, "summer time again"},
        {"Asia/Kolkata", At(2027, 7, 1, 0, 0, 0), 19800, "five and a half hours all year"},
        {"Asia/Kolkata", At(9999, 12, 31, 23, 59, 59), 19800, "the last instant computed"},
        {"Asia/Kolkata", At(0, 1, 1, 0, 0, 0), 21208, "the year 0000: local mean time"},
        {"UTC", At(2027, 7, 1, 0, 0, 0), 0, "UTC"},
        {"UTC", At(0, 1, 1, 0, 0, 0), 0, "UTC in the year 0000"},
        {":Europe/Berlin", At(2027, 7, 15, 12, 0, 0), 7200, "a zone written with a colon"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(2027, 7, 15, 12, 0, 0), 7200, "a POSIX zone rule"},
    };
    for (const Case& c : cases) {
        Zone(c.zone);
        int32_t offset = 12345;
        ASSERT_TRUE(LocalOffsetAt(c.ut, offset)) << c.zone << ": " << c.what;
        EXPECT_EQ(offset, c.offset) << c.zone << ": " << c.what;
    }
}

// A writer's span of one offset answers as the C library does, across the changes of a year
// however close together, going forwards in uneven steps and jumping back.
TEST_F(LocalTime, ASpanOfOneOffsetAnswersAsTheLibraryDoes) {
    struct Case {
        const char* zone;
        int changes;  // in 2027, after its first second
    };
    const Case cases[] = {
        {"Europe/Berlin", 2},
        {"America/New_York", 2},
        {"Australia/Lord_Howe", 2},
        {"AAA0BBB,J100/1,J100/5", 2},  // 01:00 and 04:00 UT on 10 April
        {"AAA0BBB,0/1,0/3", 2},        // 01:00 and 02:00 UT on 1 January
        {"AAA0BBB,J365/23,J1/1", 1},   // 23:00 UT on 31 December, until the new year
    };
    for (const Case& zoneCase : cases) {
        const char* zone = zoneCase.zone;
        Zone(zone);
        LocalOffsetSpan span;
        int changes = 0, last = 0;
        int step = 0;
        for (int64_t t = At(2027, 1, 1, 0, 0, 0); t < At(2028, 1, 1, 0, 0, 0); t += 997, ++step) {
            // Mostly forwards, within the span last asked about; now and then 40 days back.
            const int64_t instants[2] = {t, t - 40 * 86400 - 17};
            for (int64_t u : instants) {
                int32_t direct = 0, spanned = 0;
                ASSERT_TRUE(LocalOffsetAt(u, direct)) << zone;
                ASSERT_TRUE(LocalOffsetAt(u, spanned, span)) << zone;
                ASSERT_EQ(spanned, direct) << zone << " at " << u;
                if (step % 61 != 0) break;
            }
            int32_t now = 0;
            ASSERT_TRUE(LocalOffsetAt(t, now));
            changes += t > At(2027, 1, 1, 0, 0, 0) && now != last;
            last = now;
        }
        EXPECT_EQ(changes, zoneCase.changes) << zone;
    }
}

TEST_F(LocalTime, AClockTimeThatHappensOnceHasItsInstant) {
    struct Case {
        const char* zone;
        int64_t local, ut;
        const char* what;
    };
    const Case cases[] = {
        {"Europe/Berlin", At(2027, 7, 15, 22, 0, 0), At(2027, 7, 15, 20, 0, 0), "a summer evening"},
        {"Europe/Berlin", At(2027, 3, 28, 1, 59, 59), At(2027, 3, 28, 0, 59, 59), "just before the gap"},
        {"Europe/Berlin", At(2027, 3, 28, 3, 0, 0), At(2027, 3, 28, 1, 0, 0), "just after the gap"},
        {"Europe/Berlin", At(2027, 10, 31, 1, 59, 59), At(2027, 10, 30, 23, 59, 59), "before the repeated hour"},
        {"Europe/Berlin", At(2027, 10, 31, 3, 0, 0), At(2027, 10, 31, 2, 0, 0), "after the repeated hour"},
        {"Europe/Berlin", At(0, 1, 1, 12, 0, 0), At(0, 1, 1, 11, 6, 32), "local mean time in the year 0000"},
        {"America/New_York", At(2027, 11, 7, 2, 0, 0), At(2027, 11, 7, 7, 0, 0), "after the repeated hour"},
        {"America/New_York", At(9999, 12, 31, 12, 0, 0), At(9999, 12, 31, 17, 0, 0), "the year 9999"},
        {"Australia/Lord_Howe", At(2027, 10, 3, 2, 30, 0), At(2027, 10, 2, 15, 30, 0), "the end of the half-hour gap"},
        {"Asia/Kolkata", At(2027, 1, 1, 0, 0, 0), At(2026, 12, 31, 18, 30, 0), "across midnight and the year"},
        {"UTC", At(2027, 3, 28, 2, 30, 0), At(2027, 3, 28, 2, 30, 0), "UTC has no changes"},
        {"AAA0BBB,J100/1,J100/5", At(2027, 4, 10, 3, 30, 0), At(2027, 4, 10, 2, 30, 0),
         "between two changes three hours apart"},
        {"AAA0BBB,J100/1,J100/5", At(2027, 4, 10, 5, 0, 0), At(2027, 4, 10, 5, 0, 0), "after both"},
    };
    for (const Case& c : cases) {
        Zone(c.zone);
        const LocalTimeReading r = UtFromLocal(c.local);
        EXPECT_TRUE(r.ok) << c.zone << ": " << c.what << ": " << r.fault.CStr();
        EXPECT_EQ(r.seconds, c.ut) << c.zone << ": " << c.what;
    }
}

TEST_F(LocalTime, SkippedAndRepeatedClockTimesAreRefusedWithTheChange) {
    struct Case {
        const char* zone;
        int64_t local;
        const char* message;
    };
    const Case cases[] = {
        {"Europe/Berlin", At(2027, 3, 28, 2, 30, 0),
         "02:30 does not exist on 28/03/2027 in Europe/Berlin: the clocks go from 02:00 to 03:00"},
        {"Europe/Berlin", At(2027, 3, 28, 2, 0, 0),
         "02:00 does not exist on 28/03/2027 in Europe/Berlin: the clocks go from 02:00 to 03:00"},
        {"Europe/Berlin", At(2027, 10, 31, 2, 30, 0),
         "02:30 happens twice on 31/10/2027 in Europe/Berlin (the clocks go back from 03:00 to 02:00): "
         "write 02:30+02:00 for the first or 02:30+01:00 for the second"},
        {"Europe/Berlin", At(2027, 10, 31, 2, 59, 59),
         "02:59:59 happens twice on 31/10/2027 in Europe/Berlin (the clocks go back from 03:00 to 02:00): "
         "write 02:59:59+02:00 for the first or 02:59:59+01:00 for the second"},
        {"Europe/Berlin", At(1893, 4, 1, 0, 3, 0),
         "00:03 does not exist on 01/04/1893 in Europe/Berlin: the clocks go from 00:00 to 00:06:32"},
        {"America/New_York", At(2027, 3, 14, 2, 15, 0),
         "02:15 does not exist on 14/03/2027 in America/New_York: the clocks go from 02:00 to 03:00"},
        {"America/New_York", At(2027, 11, 7, 1, 30, 0),
         "01:30 happens twice on 07/11/2027 in America/New_York (the clocks go back from 02:00 to 01:00): "
         "write 01:30-04:00 for the first or 01:30-05:00 for the second"},
        {"Australia/Lord_Howe", At(2027, 10, 3, 2, 15, 0),
         "02:15 does not exist on 03/10/2027 in Australia/Lord_Howe: the clocks go from 02:00 to 02:30"},
        {"Australia/Lord_Howe", At(2027, 4, 4, 1, 45, 0),
         "01:45 happens twice on 04/04/2027 in Australia/Lord_Howe (the clocks go back from 02:00 to 01:30): "
         "write 01:45+11:00 for the first or 01:45+10:30 for the second"},
        {"AAA0BBB,J100/1,J100/5", At(2027, 4, 10, 1, 30, 0),
         "01:30 does not exist on 10/04/2027 in AAA0BBB,J100/1,J100/5: the clocks go from 01:00 to 02:00"},
        {"AAA0BBB,J100/1,J100/5", At(2027, 4, 10, 4, 30, 0),
         "04:30 happens twice on 10/04/2027 in AAA0BBB,J100/1,J100/5 (the clocks go back from 05:00 to 04:00): "
         "write 04:30+01:00 for the first or 04:30+00:00 for the second"},
        {"Asia/Kolkata", At(1854, 6, 27, 23, 59, 55),
         "23:59:55 happens twice on 27/06/1854 in Asia/Kolkata (the clocks go back from 00:00 to 23:59:52): "
         "write 23:59:55+05:53:28 for the first or 23:59:55+05:53:20 for the second"},
    };
    for (const Case& c : cases) {
        Zone(c.zone);
        const LocalTimeReading r = UtFromLocal(c.local);
        EXPECT_FALSE(r.ok) << c.message;
        EXPECT_EQ(std::string(r.fault.CStr()), c.message);
    }
}

// The two readings a refused repeated time offers are the two instants that show it.
TEST_F(LocalTime, TheOffsetsOfferedForARepeatedTimeNameItsTwoInstants) {
    Zone("Europe/Berlin");
    const InstantReading first = ReadInstant("31/10/2027 02:30+02:00", 0);
    const InstantReading second = ReadInstant("31/10/2027 02:30+01:00", 0);
    ASSERT_EQ(first.fault, nullptr);
    ASSERT_EQ(second.fault, nullptr);
    EXPECT_EQ(second.seconds - first.seconds, 3600);
    for (const InstantReading& r : {first, second}) {
        int32_t offset = 0;
        ASSERT_TRUE(LocalOffsetAt(r.seconds, offset));
        EXPECT_EQ(CivilFromSeconds(r.seconds + offset).secondOfDay, (2 * 60 + 30) * 60);
    }
}

TEST_F(LocalTime, TypedInstantsWithoutAZoneAreLocal) {
    struct Case {
        const char* zone;
        const char* text;
        int64_t ut;
        const char* what;
    };
    const int64_t now = At(2027, 5, 4, 3, 2, 1);
    const Case cases[] = {
        {"Europe/Berlin", "15/07/2027 22:00", At(2027, 7, 15, 20, 0, 0), "a local evening in summer"},
        {"Europe/Berlin", "2027-01-15T22:00:00", At(2027, 1, 15, 21, 0, 0), "in winter"},
        {"Europe/Berlin", "28/03/2027", At(2027, 3, 27, 23, 0, 0), "a date alone is local midnight"},
        {"Europe/Berlin", "15/07/2027 22:00Z", At(2027, 7, 15, 22, 0, 0), "Z keeps its meaning"},
        {"Europe/Berlin", "15/07/2027 22:00-05:00", At(2027, 7, 16, 3, 0, 0), "so does an offset"},
        {"Europe/Berlin", "now", now, "now is the clock's instant"},
        {"America/New_York", "07/11/2027 01:30-05:00", At(2027, 11, 7, 6, 30, 0), "a repeated time made plain"},
        {"Asia/Kolkata", "31/12/9999 23:59:59", At(9999, 12, 31, 18, 29, 59), "the last local second of 9999"},
    };
    for (const Case& c : cases) {
        Zone(c.zone);
        const LocalTimeReading r = ReadLocalInstant(c.text, now);
        EXPECT_TRUE(r.ok) << c.what << ": " << r.fault.CStr();
        EXPECT_EQ(r.seconds, c.ut) << c.what;
    }
}

TEST_F(LocalTime, TypedLocalInstantsGiveOneLineFaults) {
    struct Case {
        const char* zone;
        const char* text;
        const char* fault;  // words the fault must hold
    };
    const Case cases[] = {
        {"Europe/Berlin", "28/03/2027 02:30", "02:30 does not exist on 28/03/2027 in Europe/Berlin"},
        {"Europe/Berlin", "2027-10-31 02:30", "happens twice"},
        {"Europe/Berlin", "yesterday", "not a date and time"},
        {"Europe/Berlin", "01/01/0000 00:10", "outside the years 0000 to 9999 in UT"},
        {"America/New_York", "31/12/9999 23:59:59", "outside the years 0000 to 9999 in UT"},
    };
    for (const Case& c : cases) {
        Zone(c.zone);
        const LocalTimeReading r = ReadLocalInstant(c.text, 0);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(std::string(r.fault.CStr()).find(c.fault), std::string::npos) << c.text << ": " << r.fault.CStr();
        EXPECT_EQ(std::string(r.fault.CStr()).find('\n'), std::string::npos) << c.text;
    }
}

TEST_F(LocalTime, TheZoneIsNamedAsTheUserKnowsIt) {
    struct Case {
        const char* tz;
        const char* name;
    };
    const Case cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},
        {":America/New_York", "America/New_York"},
        {"/usr/share/zoneinfo/Asia/Kolkata", "Asia/Kolkata"},
        {":/usr/share/zoneinfo/Australia/Lord_Howe", "Australia/Lord_Howe"},
        {"", "UTC"},
        {":", "UTC"},
        {"Europe/Berlin\x1b[2J", "Europe/Berlin\\x1b[2J"},
    };
    for (const Case& c : cases) {
        Zone(c.tz);
        EXPECT_EQ(std::string(TimeZoneName().CStr()), c.name) << c.tz;
    }
}

// A TZ the C library cannot read would quietly give UTC: named as a fault instead.
TEST_F(LocalTime, AnUnknownZoneIsAFault) {
    struct Case {
        const char* tz;
        bool known;
    };
    const Case cases[] = {
        {"Europe/Berlin", true},
        {":Europe/Berlin", true},
        {"/usr/share/zoneinfo/Asia/Kolkata", true},
        {"UTC", true},
        {"", true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", true},
        {"XYZ5", true},
        {"<+0530>-5:30", true},
        {"Europe/Berln", false},
        {"Mars/Olympus", false},
        {":Nowhere", false},
        {"XYZ", false},
        {"/no/such/file", false},
        {"Europe", false},
        {"zone1970.tab", false},
        {"/dev/null", false},
        {"right/Europe/Berlin", false},
        {"XYZ5ABC", false},
        {":", true},
    };
    for (const Case& c : cases) {
        Zone(c.tz);
        EXPECT_EQ(TimeZoneFault() == nullptr, c.known) << c.tz;
    }
}

// Without TZ the C library reads /etc/localtime: the same offsets as naming its zone.
TEST_F(LocalTime, WithoutTzTheSystemSettingHolds) {
    char link[512];
    const ssize_t n = readlink("/etc/localtime", link, sizeof link - 1);
    if (n <= 0) GTEST_SKIP() << "/etc/localtime is not a link to a zone file";
    link[n] = '\0';
    unsetenv("TZ");
    ReadSystemTimeZone();
    const std::string systemName = TimeZoneName().CStr();
    const int64_t instants[] = {At(2027, 1, 15, 12, 0, 0), At(2027, 7, 15, 12, 0, 0), At(0, 1, 1, 0, 0, 0)};
    int32_t unset[3];
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(LocalOffsetAt(instants[k], unset[k]));
    Zone(link);
    EXPECT_EQ(std::string(TimeZoneName().CStr()), systemName);
    for (int k = 0; k < 3; ++k) {
        int32_t named = 0;
        ASSERT_TRUE(LocalOffsetAt(instants[k], named));
        EXPECT_EQ(named, unset[k]);
    }
}

}  // namespace
