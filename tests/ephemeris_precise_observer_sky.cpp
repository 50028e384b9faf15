// The observer's sky: altitudes against a peer and an almanac, nights to the whole second,
// short nights not missed, polar days and nights, and the --visible rule.
#include "ephemeris/precise/observer_sky.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/instant.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "tests/support/test_files.h"

namespace {

int64_t At(int64_t year, unsigned month, unsigned day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * SecondsPerDay + (hour * 60 + minute) * 60 + second;
}

int64_t Seconds(const std::string& text) {
    const InstantReading r = ReadInstant(text, 0);
    EXPECT_EQ(r.fault, nullptr) << text;
    return r.seconds;
}

int64_t Days(const std::string& date) { return Seconds(date) / SecondsPerDay; }

const ObserverPlace kBerlin{52.52, 13.40, 34};
const ObserverPlace kLongyearbyen{78.2, 15.6, 0};

// How far the peer (astronomy-engine: another planetary theory, Earth rotation and Delta T)
// may lie, in arcseconds. Over 1500 to 2500, where our Earth and Jupiter are JPL's DE431, a
// few arcseconds on the Sun and the peer's own shortened theory of Jupiter (measured: 4.5" and
// 11" at most); beyond the years 1000 to 3000 the two skies drift apart (ours from ERFA's
// planetary theory outside 1130 to 2762).
// By 9999, where neither is meant to reach and Delta T is a guess of days, the sidereal time
// itself is in doubt: the peer's (the IAU 2006 polynomial, eraGmst06) and ours (the Earth
// rotation angle less the IAU 2006 equation of the origins, eraGst06) part by 0.2 degrees in
// 7000 and 4.8 in 9999, so there the check only keeps the altitudes in the right sky.
struct PeerTolerance {
    int64_t fromYear, toYear;
    double sun, jupiter;
};
constexpr PeerTolerance kPeerTolerances[] = {
    {1500, 2500, 8, 20},
    {0, 4000, 150, 200},
    {0, 9999, 6 * 3600, 6 * 3600},
};

TEST(ObserverSky, AltitudesAgreeWithAPeer) {
    double worstSun = 0, worstJupiter = 0;
    int rows = 0;
    for (const std::string& line : DataLines("observer_sky_peer.txt")) {
        std::istringstream fields(line);
        std::string kind, name, instant;
        ObserverPlace place;
        double sun = 0, jupiter = 0;
        fields >> kind;
        if (kind != "altitude") continue;
        fields >> name >> place.latitude >> place.longitude >> place.height >> instant >> sun >> jupiter;
        ASSERT_FALSE(fields.fail()) << line;
        const int64_t t = Seconds(instant);
        const SkyAltitudes a = AltitudesAt(t, SiteOf(place));
        const int64_t year = CivilFromSeconds(t).year;
        const PeerTolerance* tolerance = kPeerTolerances;
        while (year < tolerance->fromYear || year > tolerance->toYear) ++tolerance;
        EXPECT_NEAR(a.sun, sun, tolerance->sun / 3600) << line;
        EXPECT_NEAR(a.jupiter, jupiter, tolerance->jupiter / 3600) << line;
        if (tolerance == kPeerTolerances) {
            worstSun = std::fmax(worstSun, std::fabs(a.sun - sun));
            worstJupiter = std::fmax(worstJupiter, std::fabs(a.jupiter - jupiter));
            ++rows;
        }
    }
    EXPECT_GE(rows, 60);
    std::printf("largest differences from the peer over %d instants of 1500 to 2500: Sun %.1f\", Jupiter %.1f\"\n",
                rows, worstSun * 3600, worstJupiter * 3600);
}

const char* KindName(NightKind kind) {
    switch (kind) {
    case NightKind::Night: return "night";
    case NightKind::SunStaysUp: return "up";
    case NightKind::SunStaysDown: return "down";
    case NightKind::NightEnds: return "ends";
    }
    return "?";
}

// The peer's times are the crossings themselves; ours the first whole second on the other
// side. Where the Sun moves slowly against the limit (the nights of a few minutes) an
// arcsecond of difference moves the crossing by many seconds.
TEST(ObserverSky, NightsAgreeWithAPeer) {
    double worst = 0;
    int nights = 0;
    for (const std::string& line : DataLines("observer_sky_peer.txt")) {
        std::istringstream fields(line);
        std::string kind, name, date, peerKind, start, end;
        ObserverPlace place;
        fields >> kind;
        if (kind != "night") continue;
        fields >> name >> place.latitude >> place.longitude >> place.height >> date >> peerKind >> start >> end;
        ASSERT_FALSE(fields.fail()) << line;
        const NightSpan n = NightOfDate(Days(date), SiteOf(place));
        ASSERT_EQ(n.fault, nullptr) << line;
        EXPECT_STREQ(KindName(n.kind), peerKind.c_str()) << line;
        const bool shortNight = name == "Minutes_long";
        const double tolerance = shortNight ? 30 : 10;
        if (start != "-") {
            EXPECT_NEAR(static_cast<double>(n.start), std::stod(start), tolerance) << line;
            worst = shortNight ? worst : std::fmax(worst, std::fabs(static_cast<double>(n.start) - std::stod(start)));
        }
        if (end != "-") {
            EXPECT_NEAR(static_cast<double>(n.end), std::stod(end), tolerance) << line;
            worst = shortNight ? worst : std::fmax(worst, std::fabs(static_cast<double>(n.end) - std::stod(end)));
        }
        ++nights;
    }
    EXPECT_GE(nights, 40);
    std::printf("largest difference from the peer's night times (nights of minutes aside): %.1f s\n", worst);
}

// The almanac rounds to the minute: within half a minute of it, and a few seconds for its
// own theory.
TEST(ObserverSky, NightsAgreeWithAnAlmanac) {
    int rows = 0;
    for (const std::string& line : DataLines("observer_sky_almanac.txt")) {
        std::istringstream fields(line);
        std::string event, nightOf, ut;
        ObserverPlace place;
        double limit = 0;
        fields >> event >> place.latitude >> place.longitude >> place.height >> limit >> nightOf >> ut;
        ASSERT_FALSE(fields.fail()) << line;
        const NightSpan n = NightOfDate(Days(nightOf), SiteOf(place), limit);
        ASSERT_EQ(n.kind, NightKind::Night) << line;
        const int64_t ours = event == "begins" ? n.start : n.end;
        EXPECT_NEAR(static_cast<double>(ours), static_cast<double>(Seconds(ut)), 35.0) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 4);
}

// What the search promises: the start is the first whole second at or below the limit, the
// end the first above it, with the seconds before them on the other side.
TEST(ObserverSky, NightsBeginAndEndOnTheirFirstWholeSecond) {
    struct Case {
        const char* what;
        ObserverPlace place;
        int64_t days;
        double limit;
    };
    const Case cases[] = {
        {"Berlin at midsummer", kBerlin, DaysFromCivil(2027, 6, 21), -6},
        {"Berlin in winter, astronomical", kBerlin, DaysFromCivil(2027, 12, 21), -18},
        {"Quito, the Sun setting straight down", {-0.18, -78.47, 2850}, DaysFromCivil(2027, 3, 20), -6},
        {"a night of minutes at 60.5N", {60.5, 10.0, 0}, DaysFromCivil(2027, 6, 21), -6},
        {"a date line's far side", {-17.7, 179.9, 0}, DaysFromCivil(2027, 1, 1), 0},
        {"the year 0000", kBerlin, DaysFromCivil(0, 3, 1), -6},
        {"the year 9999", kBerlin, DaysFromCivil(9999, 9, 1), -6},
    };
    for (const Case& c : cases) {
        const ObserverSite site = SiteOf(c.place);
        const NightSpan n = NightOfDate(c.days, site, c.limit);
        ASSERT_EQ(n.fault, nullptr) << c.what;
        ASSERT_EQ(n.kind, NightKind::Night) << c.what;
        EXPECT_LT(n.start, n.end) << c.what;
        EXPECT_LE(SunAltitudeAt(n.start, site), c.limit) << c.what;
        EXPECT_GT(SunAltitudeAt(n.start - 1, site), c.limit) << c.what;
        EXPECT_GT(SunAltitudeAt(n.end, site), c.limit) << c.what;
        EXPECT_LE(SunAltitudeAt(n.end - 1, site), c.limit) << c.what;
    }
}

// The lowest the Sun goes in the span of a date, found without the search: every minute, then
// narrowed to the second around the lowest minute.
double LowestSun(const ObserverSite& site, int64_t days, double longitude) {
    const int64_t noon = days * SecondsPerDay + SecondsPerDay / 2 - std::llround(longitude * 240);
    int64_t lowest = noon;
    for (int64_t t = noon; t < noon + SecondsPerDay; t += 60) {
        if (SunAltitudeAt(t, site) < SunAltitudeAt(lowest, site)) lowest = t;
    }
    int64_t a = lowest - 60, b = lowest + 60;
    while (b - a > 2) {
        const int64_t m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
        if (SunAltitudeAt(m1, site) < SunAltitudeAt(m2, site)) {
            b = m2;
        } else {
            a = m1;
        }
    }
    double low = SunAltitudeAt(a, site);
    for (int64_t t = a + 1; t <= b; ++t) low = std::fmin(low, SunAltitudeAt(t, site));
    return low;
}

// Where the shortest nights shrink to nothing around midsummer, every date has a night exactly
// when the Sun dips to the limit at some second of it.
TEST(ObserverSky, NoShortNightIsMissed) {
    const ObserverPlace place{60.7, 10.0, 0};
    const ObserverSite site = SiteOf(place);
    int nights = 0, none = 0;
    for (int64_t days = DaysFromCivil(2027, 6, 1); days <= DaysFromCivil(2027, 7, 12); days += 2) {
        const double lowest = LowestSun(site, days, place.longitude);
        if (std::fabs(lowest - DefaultNightLimit) < 1e-4) continue;  // too close to call
        const NightSpan n = NightOfDate(days, site);
        const bool night = lowest <= DefaultNightLimit;
        EXPECT_EQ(n.kind, night ? NightKind::Night : NightKind::SunStaysUp)
            << "day " << days << ": the Sun's lowest is " << lowest;
        (night ? nights : none) += 1;
        if (night) {
            EXPECT_LT(n.end - n.start, 3 * 3600) << "day " << days;
        }
    }
    EXPECT_GT(nights, 2);
    EXPECT_GT(none, 2);
}

// The bound the search steps by: the Sun's altitude never changes faster, anywhere, any day.
TEST(ObserverSky, TheSunNeverOutrunsTheSearchsBound) {
    const double latitudes[] = {0, 33.9, -45, 60.5, -66.5, 78.2, 89.9, -90};
    for (double latitude : latitudes) {
        const ObserverSite site = SiteOf(ObserverPlace{latitude, 24.0, 0});
        double fastest = 0;
        for (int64_t t = At(2027, 1, 1, 0, 0, 0); t < At(2028, 1, 1, 0, 0, 0); t += 86400 * 7 + 3607) {
            for (int k = 0; k < 24; ++k) {
                const int64_t s = t + k * 3600;
                fastest = std::fmax(fastest, std::fabs(SunAltitudeAt(s + 60, site) - SunAltitudeAt(s, site)) / 60);
            }
        }
        EXPECT_LT(fastest, site.sunRate) << "latitude " << latitude;
    }
}

TEST(ObserverSky, PolarDaysAndNightsAreNamed) {
    struct Case {
        const char* what;
        ObserverPlace place;
        int64_t days;
        NightKind kind;
        const char* line;
    };
    const Case cases[] = {
        {"midsummer at Longyearbyen", kLongyearbyen, DaysFromCivil(2027, 6, 21), NightKind::SunStaysUp,
         "no night at 78.2N on 21/06/2027: the Sun stays above -6 degrees"},
        {"midwinter at Longyearbyen", kLongyearbyen, DaysFromCivil(2027, 12, 21), NightKind::SunStaysDown,
         "polar night at 78.2N on 21/12/2027: the Sun stays below -6 degrees all day"},
        {"the long night's end at Longyearbyen", kLongyearbyen, DaysFromCivil(2027, 1, 29), NightKind::NightEnds,
         "the long night at 78.2N ends on 29/01/2027: the Sun comes up above -6 degrees and no new night "
         "begins before noon the next day"},
        {"midwinter at McMurdo", {-77.85, 166.67, 10}, DaysFromCivil(2027, 12, 21), NightKind::SunStaysUp,
         "no night at 77.85S on 21/12/2027: the Sun stays above -6 degrees"},
        {"the south pole in June", {-90, 0, 2835}, DaysFromCivil(2027, 6, 21), NightKind::SunStaysDown,
         "polar night at 90S on 21/06/2027: the Sun stays below -6 degrees all day"},
        {"an ordinary night has no line", kBerlin, DaysFromCivil(2027, 6, 21), NightKind::Night, ""},
    };
    for (const Case& c : cases) {
        const NightSpan n = NightOfDate(c.days, SiteOf(c.place));
        EXPECT_EQ(n.kind, c.kind) << c.what;
        EXPECT_EQ(std::string(NoNightLine(n, c.place, c.days).CStr()), c.line) << c.what;
    }
    // The span of a day without a night is the 24 hours from local noon.
    const NightSpan day = NightOfDate(DaysFromCivil(2027, 6, 21), SiteOf(kLongyearbyen));
    EXPECT_EQ(day.start, At(2027, 6, 21, 12, 0, 0) - std::llround(15.6 * 240));
    EXPECT_EQ(day.end - day.start, SecondsPerDay);
}

// A night begins on the evening of its date wherever the place lies: east or west of
// Greenwich, on either side of the date line.
TEST(ObserverSky, TheNightOfADateFallsOnItsEvening) {
    const ObserverPlace places[] = {kBerlin, {21.3, -157.86, 0}, {-41.29, 174.78, 0}, {-14.3, -170.7, 0}, {1.87, 179.9, 0}};
    for (const ObserverPlace& place : places) {
        const ObserverSite site = SiteOf(place);
        const int64_t days = DaysFromCivil(2027, 9, 22);
        const NightSpan n = NightOfDate(days, site);
        ASSERT_EQ(n.kind, NightKind::Night) << place.longitude;
        // The start at local mean solar time (UT moved by the longitude): in the evening.
        const CivilTime start = CivilFromSeconds(n.start + std::llround(place.longitude * 240));
        EXPECT_EQ(DaysFromCivil(start.year, start.month, start.day), days) << place.longitude;
        EXPECT_GT(start.secondOfDay, 17 * 3600) << place.longitude;
        EXPECT_LT(start.secondOfDay, 20 * 3600) << place.longitude;
        // The next date's night is the next one.
        const NightSpan next = NightOfDate(days + 1, site);
        EXPECT_GT(next.start, n.end) << place.longitude;
        EXPECT_LT(next.start - n.start, SecondsPerDay + 600) << place.longitude;
    }
}

TEST(ObserverSky, TheComingNightIsTheOneUnderWayOrTheNext) {
    const ObserverSite site = SiteOf(kBerlin);
    const NightSpan tonight = NightOfDate(DaysFromCivil(2027, 3, 20), site);
    ASSERT_EQ(tonight.kind, NightKind::Night);
    struct Case {
        const char* what;
        int64_t from;
    };
    const Case cases[] = {
        {"from the afternoon", At(2027, 3, 20, 14, 0, 0)},
        {"from the night's first second", tonight.start},
        {"from midnight, under way", At(2027, 3, 21, 0, 0, 0)},
        {"from the night's last second", tonight.end - 1},
    };
    for (const Case& c : cases) {
        const NightSpan n = NextNight(c.from, site);
        EXPECT_EQ(n.kind, NightKind::Night) << c.what;
        EXPECT_EQ(n.start, tonight.start) << c.what;
        EXPECT_EQ(n.end, tonight.end) << c.what;
    }
    const NightSpan after = NextNight(tonight.end, site);
    EXPECT_EQ(after.start, NightOfDate(DaysFromCivil(2027, 3, 21), site).start);
    // Midsummer at 78.2N: no night within the next 24 hours.
    const NightSpan none = NextNight(At(2027, 6, 21, 20, 0, 0), SiteOf(kLongyearbyen));
    EXPECT_EQ(none.kind, NightKind::SunStaysUp);
    EXPECT_EQ(none.end - none.start, SecondsPerDay);
    // Midwinter there: the night under way began in the autumn and ends in the new year.
    const NightSpan polar = NextNight(At(2027, 12, 21, 12, 0, 0), SiteOf(kLongyearbyen));
    EXPECT_EQ(polar.kind, NightKind::Night);
    EXPECT_LT(polar.start, At(2027, 11, 15, 0, 0, 0));
    EXPECT_GT(polar.end, At(2028, 1, 25, 0, 0, 0));
}

TEST(ObserverSky, NightsOutsideTheYearsComputedAreFaults) {
    EXPECT_NE(NightOfDate(DaysFromCivil(9999, 12, 31), SiteOf({40, -100, 0})).fault, nullptr);
    EXPECT_NE(NightOfDate(DaysFromCivil(0, 1, 1) - 1, SiteOf(kBerlin)).fault, nullptr);
    EXPECT_NE(NextNight(LastInstantSeconds - 3600, SiteOf(kBerlin)).fault, nullptr);
    EXPECT_EQ(NightOfDate(DaysFromCivil(0, 1, 1), SiteOf({40, 179.9, 0})).fault, nullptr);
}

TEST(ObserverSky, VisibleNeedsJupiterUpAndTheSunDown) {
    struct Case {
        const char* what;
        SkyAltitudes sky;
        VisibilityLimits limits;
        bool visible;
    };
    const Case cases[] = {
        {"high Jupiter in a dark sky", {40, -20}, {}, true},
        {"Jupiter exactly 10 up, the Sun exactly 6 down", {10, -6}, {}, true},
        {"Jupiter too low", {9.999, -20}, {}, false},
        {"the sky too bright", {40, -5.999}, {}, false},
        {"daylight", {40, 30}, {}, false},
        {"Jupiter below the horizon", {-5, -30}, {}, false},
        {"a lower Jupiter allowed", {3, -20}, {2, 6}, true},
        {"a darker sky asked", {40, -10}, {10, 12}, false},
        {"the horizon for both", {0, 0}, {0, 0}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsVisible(c.sky, c.limits), c.visible) << c.what;
}

TEST(ObserverSky, LimitsOutOfRangeAreFaults) {
    EXPECT_EQ(VisibilityLimitsFault({}), nullptr);
    EXPECT_EQ(VisibilityLimitsFault({0, 18}), nullptr);
    EXPECT_EQ(VisibilityLimitsFault({90, 0}), nullptr);
    EXPECT_NE(VisibilityLimitsFault({-1, 6}), nullptr);
    EXPECT_NE(VisibilityLimitsFault({91, 6}), nullptr);
    EXPECT_NE(VisibilityLimitsFault({10, 18.5}), nullptr);
    EXPECT_NE(VisibilityLimitsFault({10, -1}), nullptr);
    EXPECT_NE(VisibilityLimitsFault({std::nan(""), 6}), nullptr);
    EXPECT_EQ(NightLimitFault(-6), nullptr);
    EXPECT_EQ(NightLimitFault(0), nullptr);
    EXPECT_EQ(NightLimitFault(-18), nullptr);
    EXPECT_NE(NightLimitFault(0.5), nullptr);
    EXPECT_NE(NightLimitFault(-18.5), nullptr);
    EXPECT_NE(NightLimitFault(std::nan("")), nullptr);
}

// Jupiter from a place: its altitude is the very number the altitudes give, and its place of
// date lies from the one seen from the Earth's centre by no more than its parallax (8.794
// arcseconds over its distance in au), the azimuth taken from the north through the east.
TEST(ObserverSky, JupiterFromAPlaceIsTheAltitudesOwn) {
    struct Case {
        const char* what;
        ObserverPlace place;
        const char* when;
    };
    const Case cases[] = {
        {"Berlin, Jupiter high in the south-east", kBerlin, "2027-01-10T00:00Z"},
        {"Berlin, Jupiter setting in the west", kBerlin, "2027-01-10T09:30Z"},
        {"Longyearbyen in the polar night", kLongyearbyen, "2027-01-10T03:00Z"},
        {"Cape Town, Jupiter near the zenith", ObserverPlace{-33.9, 18.4, 20}, "2027-01-10T01:40Z"},
    };
    for (const Case& c : cases) {
        const int64_t t = Seconds(c.when);
        const ObserverSite site = SiteOf(c.place);
        const SeenPlace seen = JupiterFromPlace(t, site);
        EXPECT_EQ(seen.altitude / RadiansPerDegree, AltitudesAt(t, site).jupiter) << c.what;
        const SkyFrame frame = SkyFrameAt(t);
        double toJupiter[3], fromSun[3];
        const Vec3 earth{frame.earth[0][0], frame.earth[0][1], frame.earth[0][2]};
        const Vec3 j = JupiterAcrossLightTime(earth, frame.jupiter, frame.jupiterVelocity).place;
        fromSun[0] = j.x, fromSun[1] = j.y, fromSun[2] = j.z;
        for (int k = 0; k < 3; ++k) toJupiter[k] = fromSun[k] - frame.earth[0][k];
        const SeenPlace centre = JupiterSeen(toJupiter, fromSun, frame, nullptr);
        const double distance = std::sqrt(toJupiter[0] * toJupiter[0] + toJupiter[1] * toJupiter[1] + toJupiter[2] * toJupiter[2]);
        const double apart = std::acos(std::sin(seen.declination) * std::sin(centre.declination) +
                                       std::cos(seen.declination) * std::cos(centre.declination) *
                                           std::cos(seen.rightAscension - centre.rightAscension)) / RadiansPerDegree * 3600;
        EXPECT_LT(apart, 8.794 / distance * 1.001) << c.what;
        EXPECT_GT(apart, 0.01) << c.what;
        EXPECT_GE(seen.azimuth, 0);
        EXPECT_LT(seen.azimuth, 2 * 3.141592653589793);
    }
    // The sides of the sky: Jupiter (declination +13.8 degrees) sets from Berlin where a star of
    // its declination sets, acos(sin dec / cos lat) west of north, and culminates in the south
    // there, in the north from Cape Town.
    const ObserverSite berlin = SiteOf(kBerlin), capeTown = SiteOf(ObserverPlace{-33.9, 18.4, 20});
    int64_t setting = Seconds("2027-01-10T08:00Z");
    while (JupiterFromPlace(setting, berlin).altitude > 0) setting += 10;
    const SeenPlace set = JupiterFromPlace(setting, berlin);
    const double expected =
        360 - std::acos(std::sin(set.declination) / std::cos(kBerlin.latitude * RadiansPerDegree)) / RadiansPerDegree;
    EXPECT_NEAR(set.azimuth / RadiansPerDegree, expected, 0.1);
    double highest = -90, southAt = 0, northAt = 0, highestSouth = -90;
    for (int64_t t = Seconds("2027-01-09T18:00Z"); t < Seconds("2027-01-10T12:00Z"); t += 60) {
        const SeenPlace b = JupiterFromPlace(t, berlin), c = JupiterFromPlace(t, capeTown);
        if (b.altitude > highest) highest = b.altitude, southAt = b.azimuth;
        if (c.altitude > highestSouth) highestSouth = c.altitude, northAt = c.azimuth;
    }
    EXPECT_NEAR(southAt / RadiansPerDegree, 180, 1);
    EXPECT_NEAR(std::remainder(northAt / RadiansPerDegree, 360), 0, 1);
}

}  // namespace
