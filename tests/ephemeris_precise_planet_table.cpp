// The compiled-in table of the Earth and Jupiter: against positions swetest printed from JPL's
// DE431 itself, its velocities against its own positions, and nothing read outside its span.
#include "ephemeris/precise/planet_table.h"

#include <gtest/gtest.h>

#include "ephemeris/precise/lunar_arguments.h"
#include "ephemeris/precise/sincos.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double J2000JulianDay = 2451545.0;
constexpr double ArcsecondsPerRadian = 206264.806;
constexpr double KilometresPerAu = MetresPerAu / 1000;

double ArcsecondsApart(Vec3 a, Vec3 b) { return std::atan2(Norm(Cross(a, b)), Dot(a, b)) * ArcsecondsPerRadian; }

struct CheckValue {
    double julianDay;
    Vec3 earth, jupiter;
};

// Pairs of lines "Earth JD x y z" and "Jupiter JD x y z", as swetest printed them.
std::vector<CheckValue> ReadCheckValues() {
    std::ifstream file(std::string(KORVEL_TEST_DATA) + "/planets_swetest.txt");
    std::vector<CheckValue> values;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::string earthName, jupiterName, second;
        CheckValue v{};
        double jupiterDay = 0;
        std::istringstream earth(line);
        if (!(earth >> earthName >> v.julianDay >> v.earth.x >> v.earth.y >> v.earth.z) || earthName != "Earth" ||
            !std::getline(file, second))
            return {};
        std::istringstream jupiter(second);
        if (!(jupiter >> jupiterName >> jupiterDay >> v.jupiter.x >> v.jupiter.y >> v.jupiter.z) ||
            jupiterName != "Jupiter" || jupiterDay != v.julianDay)
            return {};
        values.push_back(v);
    }
    return values;
}

// swetest prints nine decimals of an au (0.15 km): the table holds the Earth within 3 km of
// DE431 and both bodies' directions within 0.004" (data/README.md); the check allows 0.01".
TEST(ephemeris_precise_planet_table, AgreesWithJplsEphemerisAsSwetestPrintsIt) {
    const std::vector<CheckValue> values = ReadCheckValues();
    ASSERT_GE(values.size(), 15u) << "tests/data/planets_swetest.txt unreadable";
    int outsideTheBasicFile = 0;
    for (const CheckValue& v : values) {
        const PlanetStates p = PlanetsAt(v.julianDay - J2000JulianDay);
        EXPECT_LT(ArcsecondsApart(p.earth, v.earth), 0.01) << "JD " << v.julianDay;
        EXPECT_LT(Norm(p.earth - v.earth) * KilometresPerAu, 3.0) << "JD " << v.julianDay;
        EXPECT_LT(ArcsecondsApart(p.jupiter, v.jupiter), 0.01) << "JD " << v.julianDay;
        EXPECT_LT(ArcsecondsApart(p.jupiter - p.earth, v.jupiter - v.earth), 0.01) << "JD " << v.julianDay;
        // 1800 to 2400 is swe-basic-data's file; the rest come from swe-standard-data's.
        outsideTheBasicFile += v.julianDay < 2378496.5 || v.julianDay > 2597641.5;
    }
    EXPECT_GE(outsideTheBasicFile, 8);
}

// The velocities are the derivatives of the same series: a central difference of the positions
// over an hour matches them within 2 mm/s (the difference's own error is 0.7 mm/s, from the
// curve of the Earth's path; an error of the derivative's scale or a piece left out would be
// metres a second), wherever the instant falls in its segments (each instant is kept clear of
// the segments' ends, where the pieces meet to within a few kilometres).
TEST(ephemeris_precise_planet_table, VelocitiesAreTheRatesOfThePositions) {
    const PlanetTables& t = compiledPlanetTables;
    struct Case {
        const char* what;
        double day;  // TT days from J2000
    };
    const Case cases[] = {
        {"J2000", 0.3},
        {"early in the table's first year", t.firstDay + 40.25},
        {"late in a year's segment", t.firstDay + 200 * t.segmentDays - 0.3},
        {"the middle of a year's segment, 2027", 9862.6},
        {"in the table's last month", PlanetTableLastDay(t) - 20.7},
    };
    const double h = 1.0 / 48;
    for (const Case& c : cases) {
        const PlanetStates at = PlanetsAt(c.day), before = PlanetsAt(c.day - h), after = PlanetsAt(c.day + h);
        const Vec3 earthRate = (1 / (2 * h)) * (after.earth - before.earth);
        const Vec3 jupiterRate = (1 / (2 * h)) * (after.jupiter - before.jupiter);
        const double perMetreASecond = MetresPerAu / 86400;
        EXPECT_LT(Norm(earthRate - at.earthVelocity) * perMetreASecond, 2e-3) << c.what;
        EXPECT_LT(Norm(jupiterRate - at.jupiterVelocity) * perMetreASecond, 2e-3) << c.what;
        // And they are the bodies' own: the Earth near 30 km/s, Jupiter near 13.
        EXPECT_NEAR(Norm(at.earthVelocity) * perMetreASecond, 29800, 600) << c.what;
        EXPECT_NEAR(Norm(at.jupiterVelocity) * perMetreASecond, 13100, 800) << c.what;
    }
}

// The Earth's offset from the barycentre is its series summed in floats: within a few metres of
// the same columns summed in doubles with the C library's sines (the floats' arguments, sines
// and sums each round to some 1e-7 of 4700 km), over the whole span; and the terms growing as T
// are in it (without them the offset would be kilometres off at the span's ends).
TEST(ephemeris_precise_planet_table, TheEarthsOffsetIsItsSeriesToAFewMetres) {
    const PlanetTables& t = compiledPlanetTables;
    const CombinationSeries series = EarthOffsetSeries(t);
    double worst = 0, growingShare = 0;
    for (int k = 0; k <= 400; ++k) {
        const double day = PlanetTableFirstDay(t) + (PlanetTableLastDay(t) - PlanetTableFirstDay(t)) * k / 400.0;
        const LunarArgumentTurns lunar = LunarArgumentTurnsAt(day);
        double sum[3];
        SumCombinationSeries(series, EarthOffsetArgumentsAt(day), sum);
        double reference[3] = {}, growing[3] = {};
        for (int j = 0; j < t.offsetCount; ++j) {
            double turns = 0;
            for (int a = 0; a < LunarArgumentCount; ++a)
                turns += t.offsetMultiplier[a * t.offsetCount + j] * lunar.turns[a];
            const double factor = j >= t.offsetGrowingFrom ? day / 36525 : 1;
            for (int axis = 0; axis < 3; ++axis) {
                const double term = (t.offsetCosine[axis * t.offsetCount + j] * std::cos(2 * M_PI * turns) +
                                     t.offsetSine[axis * t.offsetCount + j] * std::sin(2 * M_PI * turns)) *
                                    factor;
                reference[axis] += term;
                if (j >= t.offsetGrowingFrom) growing[axis] += term;
            }
        }
        const Vec3 apart{sum[0] - reference[0], sum[1] - reference[1], sum[2] - reference[2]};
        worst = std::max(worst, Norm(apart) * MetresPerAu);
        growingShare = std::max(growingShare, Norm(Vec3{growing[0], growing[1], growing[2]}) * MetresPerAu);
    }
    EXPECT_LT(worst, 10.0);
    EXPECT_GT(growingShare, 1000.0);
}

// Every path of the float sines sums a combination series to the same bits, rates included.
TEST(ephemeris_precise_planet_table, EveryAvailablePathSumsTheOffsetToTheSameBits) {
    const PlanetTables& t = compiledPlanetTables;
    const CombinationSeries series = EarthOffsetSeries(t);
    for (double day : {-317000.3, -1.5, 9862.6, 290000.7}) {
        const CombinationArguments at = EarthOffsetArgumentsAt(day);
        double value0[3], rate0[3];
        SumCombinationSeriesWith(SinCosPath::Sse2, series, at, value0, rate0);
        for (SinCosPath path : {SinCosPath::Avx, SinCosPath::Avx512}) {
            if (!SinCosPathAvailable(path)) continue;
            double value[3], rate[3];
            SumCombinationSeriesWith(path, series, at, value, rate);
            EXPECT_EQ(std::memcmp(value, value0, sizeof value), 0) << "path " << int(path) << " day " << day;
            EXPECT_EQ(std::memcmp(rate, rate0, sizeof rate), 0) << "path " << int(path) << " day " << day;
        }
    }
}

// Outside its span the table reads nothing and says so with NaN; the span holds the precise
// theory's years with a month to spare.
TEST(ephemeris_precise_planet_table, GivesNanOutsideItsSpan) {
    const PlanetTables& t = compiledPlanetTables;
    ASSERT_TRUE(PlanetTablesFit(t));
    struct Case {
        const char* what;
        double day;
        bool held;
    };
    const Case cases[] = {
        {"its first instant", PlanetTableFirstDay(t), true},
        {"a second before it", PlanetTableFirstDay(t) - 1.0 / 86400, false},
        {"the last second it holds", PlanetTableLastDay(t) - 1.0 / 86400, true},
        {"its end, not held", PlanetTableLastDay(t), false},
        {"the year 0000", -730485.5, false},
        {"the year 9999", 2920000.5, false},
        {"NaN", std::nan(""), false},
        {"the precise theory's first day (1130-04-04)", 2133877.3 - J2000JulianDay, true},
        {"the precise theory's last day (2762-09-27)", 2730129.2 - J2000JulianDay, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanetTableHolds(c.day), c.held) << c.what;
        const PlanetStates p = PlanetsAt(c.day);
        for (const Vec3& v : {p.earth, p.earthVelocity, p.jupiter, p.jupiterVelocity})
            EXPECT_EQ(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z), c.held) << c.what;
    }
}

}  // namespace
