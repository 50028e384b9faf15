// The precise theory behind the face: its conventions against the program's model, its span,
// its two time scales, the moons it computes and its geometric vectors.
#include "ephemeris/precise/precise_theory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/moon_model.h"
#include "ephemeris/precise/delta_t.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/moon_phenomena.h"
#include "tests/support/double_bits.h"

namespace {

constexpr double UnixEpochJulianDay = 2440587.5;
constexpr double DegreesPerRadian = 57.29577951308232;

std::vector<int64_t> InstantsBetween(int firstYear, int lastYear, int count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> instant(DaysFromCivil(firstYear, 1, 1) * SecondsPerDay,
                                                   DaysFromCivil(lastYear, 1, 1) * SecondsPerDay);
    std::vector<int64_t> instants(count);
    for (int64_t& s : instants) s = instant(random);
    return instants;
}

// Both theories count west and north, the angle from inferior conjunction (90 degrees at the
// western elongation) and the distance the same way: the model is within its own accuracy of
// the precise theory (a few tenths of a radius, a degree), where a flipped sign would be apart
// by the whole offset.
TEST(ephemeris_precise_precise_theory, AgreesWithTheModelInEveryConvention) {
    for (int64_t s : InstantsBetween(1900, 2100, 1000, 31)) {
        MoonSky sky;
        PreciseTheory(TimeScale::UT).compute(s, 0x1e, sky);
        const ObservationInstant t = InstantFromSeconds(s);
        MoonEphemeris model;
        ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, model);
        for (int i = 1; i <= 4; ++i) {
            const MoonView& v = sky.moon[i];
            EXPECT_NEAR(v.west, model.westOffset[i], 0.3) << "moon " << i << " at " << s;
            EXPECT_NEAR(v.north, model.northOffset[i], 0.3) << "moon " << i << " at " << s;
            EXPECT_NEAR(std::remainder(v.angle - model.orbitAngle[i], 2 * M_PI) * DegreesPerRadian, 0, 1.5)
                << "moon " << i << " at " << s;
            EXPECT_NEAR(v.radius, model.orbitRadius[i], 0.1) << "moon " << i << " at " << s;
            EXPECT_GE(v.angle, 0);
            EXPECT_LT(v.angle, 2 * M_PI);
        }
    }
}

double SeriesDays(double ttSeconds) { return ttSeconds / 86400 + (UnixEpochJulianDay - L12EpochJulianDay); }

// Every series an instant needs (from Jupiter's light time, under an hour, on) lies within the
// Chebyshev corrections' span exactly from the first second to the last, in either scale.
TEST(ephemeris_precise_precise_theory, IsValidExactlyWhereItsSeriesAre) {
    const MoonTheory& tt = PreciseTheory(TimeScale::TT);
    EXPECT_GE(ComputeJupiterView(double(tt.firstSecond)).emittedDays, L12FirstDay());
    EXPECT_LT(SeriesDays(double(tt.firstSecond - 3601)), L12FirstDay());
    EXPECT_LE(SeriesDays(double(tt.lastSecond)), L12LastDay());
    EXPECT_GT(SeriesDays(double(tt.lastSecond + 1)), L12LastDay());
    const MoonTheory& ut = PreciseTheory(TimeScale::UT);
    EXPECT_GE(TtSecondsOf(ut.firstSecond, TimeScale::UT), double(tt.firstSecond));
    EXPECT_LT(TtSecondsOf(ut.firstSecond - 1, TimeScale::UT), double(tt.firstSecond));
    EXPECT_LE(TtSecondsOf(ut.lastSecond, TimeScale::UT), double(tt.lastSecond));
    EXPECT_GT(TtSecondsOf(ut.lastSecond + 1, TimeScale::UT), double(tt.lastSecond));
    EXPECT_EQ(CivilFromSeconds(ut.firstSecond).year, 1130);
    EXPECT_EQ(CivilFromSeconds(ut.lastSecond).year, 2762);
    EXPECT_STREQ(ut.name, "precise");
    EXPECT_EQ(ut.phenomena, 0x0f);
}

// Thousands of years outside its span the series leave every orbit: nothing is on, and no calm
// promises anything that a search could step over forever.
TEST(ephemeris_precise_precise_theory, FarOutsideItsSpanItPromisesNothing) {
    MoonSky sky;
    PreciseTheory(TimeScale::UT).compute(DaysFromCivil(9999, 6, 1) * SecondsPerDay, 0x1e, sky);
    for (int i = 1; i <= 4; ++i) {
        for (int p = 0; p < PhenomenonCount; ++p) {
            EXPECT_FALSE(sky.moon[i].on[p]) << "moon " << i;
            EXPECT_EQ(sky.moon[i].calm[p], 0) << "moon " << i;
        }
    }
}

// An instant in UT and the same instant in TT (Delta T later on the TT count, to the nearest
// second) describe the same sky, to half a second of the moons' motion.
TEST(ephemeris_precise_precise_theory, TheTwoTimeScalesDescribeTheSameSky) {
    for (int64_t s : InstantsBetween(1600, 2200, 200, 32)) {
        const double tt = TtSecondsOf(s, TimeScale::UT);
        const int64_t sameInTt = std::llround(tt);
        MoonSky ut, inTt;
        PreciseTheory(TimeScale::UT).compute(s, 0x1e, ut);
        PreciseTheory(TimeScale::TT).compute(sameInTt, 0x1e, inTt);
        EXPECT_DOUBLE_EQ(ut.julianDay, UnixEpochJulianDay + double(s) / 86400);
        EXPECT_DOUBLE_EQ(inTt.julianDay, UnixEpochJulianDay + double(sameInTt) / 86400);
        for (int i = 1; i <= 4; ++i) {
            const double apart = std::hypot(ut.moon[i].west - inTt.moon[i].west, ut.moon[i].north - inTt.moon[i].north);
            EXPECT_LT(apart, moonSpeedBound[i] * (std::fabs(tt - double(sameInTt)) + 1e-3) / JupiterEquatorialRadiusKm)
                << "moon " << i << " at " << s;
        }
    }
}

TEST(ephemeris_precise_precise_theory, ComputesOnlyTheMoonsAskedForAndTheSameAlone) {
    const int64_t s = DaysFromCivil(2026, 3, 1) * SecondsPerDay + 4321;
    MoonSky all;
    PreciseTheory(TimeScale::UT).compute(s, 0x1e, all);
    for (int i = 1; i <= 4; ++i) {
        MoonSky one;
        for (MoonView& v : one.moon) v.west = 99;
        PreciseTheory(TimeScale::UT).compute(s, uint8_t(1u << i), one);
        for (int j = 0; j <= 4; ++j) {
            if (j == i)
                EXPECT_EQ(std::memcmp(&one.moon[j], &all.moon[i], sizeof(MoonView)), 0) << "moon " << i;
            else
                EXPECT_EQ(one.moon[j].west, 99) << "moon " << j << " computed when only " << i << " was asked for";
        }
    }
}

// The vectors at the theory authors' epochs (TT): their check positions, to within what the
// tables leave out.
TEST(ephemeris_precise_precise_theory, VectorsAreTheGeometricPlacesAtTheInstant) {
    std::ifstream file(std::string(KORVEL_TEST_DATA) + "/../../ephemeris/precise/data/TestL1.2.res");
    ASSERT_TRUE(file.good());
    int moon = 0, rows = 0;
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        if (line.find("positions velocities") != std::string::npos) inSection = true;
        if (line.find("differences on elements") != std::string::npos) inSection = false;
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (!inSection || w.empty()) continue;
        if (w[0] == "satellite") moon = std::stoi(w[1]);
        if (w.size() != 7 || w[0] == "positions") continue;
        const double jd = std::stod(w[0]);
        MoonVectors v;
        ComputePreciseMoonVectors(std::llround((jd - UnixEpochJulianDay) * 86400), TimeScale::TT, 0x1e, v);
        EXPECT_DOUBLE_EQ(v.julianDay, jd);
        double d2 = 0;
        for (int k = 0; k < 3; ++k) {
            std::string number = w[1 + k];
            number[number.find('D')] = 'e';
            const double km = std::stod(number) * KilometresPerAu;
            d2 += (v.km[moon][k] - km) * (v.km[moon][k] - km);
        }
        EXPECT_LT(std::sqrt(d2), 1.0) << "moon " << moon << " at JD " << jd;
        ++rows;
    }
    EXPECT_EQ(rows, 44);
}

// The UT vectors are the TT vectors Delta T later: one place, two counts of time.
TEST(ephemeris_precise_precise_theory, VectorsInUtAreTheTtOnesDeltaTLater) {
    const int64_t s = DaysFromCivil(1950, 1, 1) * SecondsPerDay;
    MoonVectors ut, tt;
    ComputePreciseMoonVectors(s, TimeScale::UT, 0x1e, ut);
    ComputePreciseMoonVectors(std::llround(TtSecondsOf(s, TimeScale::UT)), TimeScale::TT, 0x1e, tt);
    const double fraction = std::fabs(TtSecondsOf(s, TimeScale::UT) - std::round(TtSecondsOf(s, TimeScale::UT)));
    for (int i = 1; i <= 4; ++i) {
        const double apart = std::hypot(ut.km[i][0] - tt.km[i][0], ut.km[i][1] - tt.km[i][1], ut.km[i][2] - tt.km[i][2]);
        EXPECT_LE(apart, moonSpeedBound[i] * (fraction + 1e-3)) << "moon " << i;
    }
}

}  // namespace

namespace {

// Many instants at once give each of them the very values it gets alone, but for the calm:
// every count around the pairs, batches and groups a table takes, minute steps and odd ones,
// both time scales, all four moons and a few, and instants on both sides of one of Delta T's
// steps.
TEST(ephemeris_precise_precise_theory, ManyAtOnceAreTheInstantsOneByOne) {
    struct Case {
        const char* what;
        TimeScale scale;
        int64_t first, step;
        uint8_t moons;
    };
    const int64_t year2027 = DaysFromCivil(2027, 1, 1) * SecondsPerDay;
    const int64_t step2005 = NextDeltaTStep(DaysFromCivil(2004, 6, 1) * SecondsPerDay);
    const Case cases[] = {
        {"minutes of 2027 in UT, four moons", TimeScale::UT, year2027, 60, 0x1e},
        {"odd steps in TT, four moons", TimeScale::TT, year2027 - 86400 * 4000, 4567, 0x1e},
        {"minutes across Delta T's step at 2005, four moons", TimeScale::UT, step2005 - 600, 60, 0x1e},
        {"Io and Ganymede", TimeScale::UT, year2027 + 3600, 97, 0x0a},
        {"Callisto alone", TimeScale::TT, year2027, 61, 0x10},
    };
    for (const Case& c : cases) {
        const MoonTheory& theory = PreciseTheory(c.scale);
        for (int count : {0, 1, 2, 3, 7, 8, 9, 17, 32, 33}) {
            std::vector<int64_t> seconds;
            for (int k = 0; k < count; ++k) seconds.push_back(c.first + c.step * k);
            std::vector<MoonSky> many(static_cast<size_t>(count));
            theory.computeMany(seconds.data(), count, c.moons, many.data());
            for (int k = 0; k < count; ++k) {
                MoonSky one;
                theory.compute(seconds[k], c.moons, one);
                ASSERT_EQ(Bits(many[k].julianDay), Bits(one.julianDay)) << c.what;
                for (int i = 1; i <= 4; ++i) {
                    if (!(c.moons & (1u << i))) continue;
                    const MoonView &a = many[k].moon[i], &b = one.moon[i];
                    const double got[] = {a.west, a.north, a.angle, a.radius, a.shadowWest, a.shadowNorth};
                    const double want[] = {b.west, b.north, b.angle, b.radius, b.shadowWest, b.shadowNorth};
                    for (int f = 0; f < 6; ++f)
                        ASSERT_EQ(Bits(got[f]), Bits(want[f])) << c.what << ", " << count << " instants, instant " << k
                                                               << ", moon " << i << ", number " << f;
                    for (int p = 0; p < PhenomenonCount; ++p) ASSERT_EQ(a.on[p], b.on[p]) << c.what << " " << k;
                }
            }
        }
    }
}

}  // namespace
