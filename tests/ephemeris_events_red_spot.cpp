// The Red Spot's transits against the plainest search there is: the System II central meridian
// at every second, judged by the rule in its own words. Over a small planet whose meridian
// wobbles as fast as the real one can, with spots that stand still or drift either way, and
// over the precise theory; then the precise theory's transits beside a magazine's list.
#include "ephemeris/events/red_spot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/precise/precise_theory.h"

namespace {

int64_t At(const char* text) {
    const InstantReading r = ReadInstant(text, 0);
    EXPECT_EQ(r.fault, nullptr) << text;
    return r.seconds;
}

// A planet turning at System II's rate with a wobble of 0.45 degrees a day at its fastest
// (0.09 degrees over 1.3 days), inside the bound the search relies on; it counts its looks.
constexpr int64_t WobbleEpoch = DaysFromCivil(2030, 1, 1) * SecondsPerDay;
constexpr double Pi = 3.141592653589793;
int wobbleLooks = 0;

double WobblingMeridian(int64_t seconds) {
    const double days = static_cast<double>(seconds - WobbleEpoch) / SecondsPerDay;
    const double turned = std::fmod(17.25 + 870.27 * days + 0.09 * std::sin(2 * Pi * days / 1.3), 360.0);
    return turned < 0 ? turned + 360 : turned;
}

void WobblingJupiter(int64_t seconds, JupiterDisk& out) {
    ++wobbleLooks;
    out.julianDay = UnixEpochJulianDay + static_cast<double>(seconds) / SecondsPerDay;
    out.centralMeridian[1] = WobblingMeridian(seconds);
}

const MoonTheory& WobblingTheory() {
    static const MoonTheory theory{"wobbling", 0, WobbleEpoch - 400 * SecondsPerDay, WobbleEpoch + 400 * SecondsPerDay,
                                   nullptr, nullptr, nullptr, "", WobblingJupiter};
    return theory;
}

double SpotAt(const RedSpot& spot, int64_t seconds) {
    const double l = std::fmod(spot.longitude + spot.drift * static_cast<double>(seconds - spot.at) / (30.0 * 86400), 360.0);
    return l < 0 ? l + 360 : l;
}

double Past(double meridian, double spot) {
    const double d = std::fmod(meridian - spot, 360.0);
    return d < 0 ? d + 360 : d;
}

// Every second from..to: a transit where the degrees past the spot fall below the second
// before's.
std::vector<int64_t> Scan(const MoonTheory& theory, const RedSpot& spot, int64_t from, int64_t to) {
    std::vector<int64_t> seconds;
    JupiterDisk disk;
    theory.computeJupiter(from - 1, disk);
    double before = Past(disk.centralMeridian[1], SpotAt(spot, from - 1));
    for (int64_t t = from; t <= to; ++t) {
        theory.computeJupiter(t, disk);
        const double past = Past(disk.centralMeridian[1], SpotAt(spot, t));
        if (past < before) seconds.push_back(t);
        before = past;
    }
    return seconds;
}

std::vector<int64_t> Search(const MoonTheory& theory, const RedSpot& spot, int64_t from, int64_t to) {
    RedSpotSearch search;
    StartRedSpotSearch(search, theory, spot, from, to);
    std::vector<int64_t> seconds;
    MoonEvent e;
    while (NextRedSpotTransit(search, e)) {
        EXPECT_EQ(e.kind, EventKind::RedSpotTransit);
        EXPECT_EQ(e.moon, 0);
        EXPECT_DOUBLE_EQ(e.julianDay, UnixEpochJulianDay + static_cast<double>(e.seconds) / SecondsPerDay);
        seconds.push_back(e.seconds);
    }
    return seconds;
}

struct ScanCase {
    const char* what;
    RedSpot spot;
    int64_t from, days;
};

TEST(RedSpotSearch, EqualsAOneSecondScanOfTheCentralMeridian) {
    const ScanCase cases[] = {
        {"a spot that stands still", {293.5, WobbleEpoch, 0}, WobbleEpoch, 12},
        {"a spot at 0 degrees, where the meridian turns over", {0, WobbleEpoch, 0}, WobbleEpoch - 5 * SecondsPerDay, 6},
        {"a spot just short of 360 degrees", {359.9999, WobbleEpoch, 0}, WobbleEpoch + 3 * SecondsPerDay, 6},
        {"a spot drifting toward larger longitudes at 3 degrees a day", {120, WobbleEpoch + 86400, 90},
         WobbleEpoch - SecondsPerDay, 10},
        {"a spot drifting the other way at the fastest drift taken", {40, WobbleEpoch, -MaxRedSpotDrift},
         WobbleEpoch, 10},
    };
    for (const ScanCase& c : cases) {
        const int64_t to = c.from + c.days * SecondsPerDay;
        const std::vector<int64_t> scan = Scan(WobblingTheory(), c.spot, c.from, to);
        wobbleLooks = 0;
        const std::vector<int64_t> found = Search(WobblingTheory(), c.spot, c.from, to);
        EXPECT_EQ(found, scan) << c.what;
        // Every 9.9 hours or so: at least twice a day.
        EXPECT_GE(scan.size(), static_cast<std::size_t>(2 * c.days)) << c.what;
        // Steps as long as the bound allows: a handful of looks per transit, not a scan.
        EXPECT_LT(wobbleLooks, 6 * static_cast<int>(scan.size()) + 4) << c.what;
    }
}

// The ends of the range: a transit at its first or last second is in it, one a second before
// its first is not.
TEST(RedSpotSearch, TheRangeHoldsBothEnds) {
    const RedSpot spot{77.7, WobbleEpoch, 1.5};
    const std::vector<int64_t> all = Scan(WobblingTheory(), spot, WobbleEpoch, WobbleEpoch + 3 * SecondsPerDay);
    ASSERT_GE(all.size(), 5u);
    const int64_t t = all[2];
    struct Case {
        const char* what;
        int64_t from, to;
        std::vector<int64_t> transits;
    };
    const Case cases[] = {
        {"from the transit's own second", t, t + 3600, {t}},
        {"to the transit's own second", t - 3600, t, {t}},
        {"a range of that second alone", t, t, {t}},
        {"from the second after it", t + 1, all[3], {all[3]}},
        {"up to the second before it", all[1] + 1, t - 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Search(WobblingTheory(), spot, c.from, c.to), c.transits) << c.what;
}

TEST(RedSpotSearch, EqualsAOneSecondScanOfThePreciseTheory) {
    struct Case {
        const char* what;
        TimeScale scale;
        RedSpot spot;
        const char* from;
    };
    const Case cases[] = {
        {"in UT, the spot of January 2019", TimeScale::UT, {294, At("2019-01-17"), 0}, "2019-01-17T00:00"},
        {"in TT, a drifting spot in 2027", TimeScale::TT, {60, At("2027-01-01"), 1.2}, "2027-03-05T12:00"},
    };
    for (const Case& c : cases) {
        const MoonTheory& theory = PreciseTheory(c.scale);
        const int64_t from = At(c.from), to = from + 40 * 3600;
        const std::vector<int64_t> scan = Scan(theory, c.spot, from, to);
        EXPECT_EQ(Search(theory, c.spot, from, to), scan) << c.what;
        EXPECT_EQ(scan.size(), 4u) << c.what;
    }
}

// Sky & Telescope's times (tests/data/red_spot_transits_magazine.txt), to the minute, for the
// spot at the longitude they assumed. Each of ours lies within a minute of theirs, and on
// average ours come 10 s earlier (0.1 degrees of System II): a central meridian 0.77 degrees
// low, as python3-ephem's, would put every one 1.3 minutes late.
TEST(RedSpotSearch, AgreesWithAMagazinesList) {
    std::ifstream file(std::string(KORVEL_TEST_DATA) + "/red_spot_transits_magazine.txt");
    ASSERT_TRUE(file.good());
    double longitude = -1;
    std::vector<int64_t> listed;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("# system_ii_longitude ", 0) == 0) longitude = std::stod(line.substr(22));
        if (line.empty() || line[0] == '#') continue;
        listed.push_back(At(line.c_str()));
    }
    ASSERT_EQ(listed.size(), 36u);
    ASSERT_EQ(longitude, 294);
    const RedSpot spot{longitude, listed.front(), 0};
    const std::vector<int64_t> ours =
        Search(PreciseTheory(TimeScale::UT), spot, listed.front() - 3600, listed.back() + 3600);
    ASSERT_EQ(ours.size(), listed.size());
    double sum = 0, worst = 0;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const double minutes = static_cast<double>(ours[k] - listed[k]) / 60;
        EXPECT_LT(std::fabs(minutes), 1.0) << "transit " << k;
        sum += minutes;
        worst = std::fmax(worst, std::fabs(minutes));
    }
    const double mean = sum / static_cast<double>(listed.size());
    EXPECT_LT(std::fabs(mean), 0.5);
    std::printf("ours against the magazine's %zu transits: %+.2f minutes on average, %.2f at most apart\n",
                listed.size(), mean, worst);
}

}  // namespace
