// The moon model against its reference positions and the properties its users rely on.
#include "ephemeris/moon_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/instant.h"

namespace {

constexpr double DegreesPerRadian = 180 / 3.141592653589793;

struct Instant {
    uint16_t day, month, year, hour, minute, second;
};

Instant ParseInstant(const std::string& date, const std::string& time) {
    unsigned d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
    EXPECT_EQ(std::sscanf(date.c_str(), "%u/%u/%u", &d, &mo, &y), 3) << date;
    EXPECT_EQ(std::sscanf(time.c_str(), "%u:%u:%u", &h, &mi, &s), 3) << time;
    return Instant{uint16_t(d), uint16_t(mo), uint16_t(y), uint16_t(h), uint16_t(mi), uint16_t(s)};
}

MoonEphemeris Compute(const Instant& t, MoonModelDetail* detail = nullptr) {
    MoonEphemeris e;
    ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, e, detail);
    return e;
}

// The reference numbers carry three significant digits: the computed value must round to them.
void ExpectThreeDigits(double computed, double reference, const std::string& what) {
    double unit = std::pow(10.0, std::floor(std::log10(std::fabs(reference))) - 2);
    EXPECT_LE(std::fabs(computed - reference), 0.5 * unit * (1 + 1e-9))
        << what << ": computed " << computed << ", reference " << reference;
}

int MoonIndex(const std::string& name) {
    for (int i = 1; i <= 4; ++i) {
        if (name == moonNames[i]) return i;
    }
    ADD_FAILURE() << "unknown moon " << name;
    return 1;
}

std::vector<std::vector<std::string>> ReferenceRows(const std::string& kind) {
    std::ifstream file(std::string(KORVEL_TEST_DATA) + "/moon_worked_examples.txt");
    EXPECT_TRUE(file.good()) << "reference file missing";
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (!row.empty() && row[0] == kind) rows.push_back(row);
    }
    return rows;
}

TEST(ephemeris_moon_model, ReproducesTheWorkedGeometry) {
    auto rows = ReferenceRows("geometry");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 6u);
        std::string what = row[1] + " " + row[2];
        MoonModelDetail detail;
        Compute(ParseInstant(row[1], row[2]), &detail);
        ExpectThreeDigits(detail.earthJupiterDistance, std::stod(row[3]), what + " delta");
        ExpectThreeDigits(detail.phaseAngle, std::stod(row[4]), what + " psi");
        ExpectThreeDigits(detail.earthDeclination, std::stod(row[5]), what + " De");
    }
}

TEST(ephemeris_moon_model, ReproducesTheWorkedMoonPositions) {
    auto rows = ReferenceRows("moon");
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 8u);
        std::string what = row[1] + " " + row[2] + " " + row[3];
        MoonEphemeris e = Compute(ParseInstant(row[1], row[2]));
        int i = MoonIndex(row[3]);
        ExpectThreeDigits(e.orbitAngle[i] * DegreesPerRadian, std::stod(row[4]), what + " angle");
        ExpectThreeDigits(e.orbitRadius[i], std::stod(row[5]), what + " radius");
        ExpectThreeDigits(e.westOffset[i], std::stod(row[6]), what + " west");
        ExpectThreeDigits(e.northOffset[i], std::stod(row[7]), what + " north");
    }
}

TEST(ephemeris_moon_model, DetailCarriesTheDayNumberOfTheInstant) {
    MoonModelDetail detail;
    Compute({1, 1, 2000, 12, 0, 0}, &detail);
    EXPECT_EQ(detail.julianDay, 2451545.0);
}

// Each call overwrites every field, and asking for the detail changes nothing.
TEST(ephemeris_moon_model, OverwritesEverythingAndIsRepeatable) {
    MoonEphemeris dirty;
    for (int i = 0; i <= 4; ++i) {
        dirty.orbitAngle[i] = dirty.orbitPerturbation[i] = dirty.orbitRadius[i] = NAN;
        dirty.westOffset[i] = dirty.northOffset[i] = NAN;
    }
    ComputeMoonPositions(15, 6, 1995, 21, 30, 0, dirty, nullptr);
    MoonModelDetail detail;
    MoonEphemeris clean = Compute({15, 6, 1995, 21, 30, 0}, &detail);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(dirty.orbitAngle[i], clean.orbitAngle[i]) << i;
        EXPECT_EQ(dirty.orbitPerturbation[i], clean.orbitPerturbation[i]) << i;
        EXPECT_EQ(dirty.orbitRadius[i], clean.orbitRadius[i]) << i;
        EXPECT_EQ(dirty.westOffset[i], clean.westOffset[i]) << i;
        EXPECT_EQ(dirty.northOffset[i], clean.northOffset[i]) << i;
    }
}

double AngleGap(double a, double b) {
    double gap = std::fabs(a - b);
    return gap > 3.141592653589793 ? 2 * 3.141592653589793 - gap : gap;
}

// At the epoch d is 0 and d' slightly negative: negative angles must wrap, not jump.
TEST(ephemeris_moon_model, ContinuousAcrossTheEpoch) {
    const Instant instants[] = {{31, 12, 1899, 11, 59, 59},
                                {31, 12, 1899, 12, 0, 0},
                                {31, 12, 1899, 12, 0, 1}};
    MoonEphemeris e[3];
    MoonModelDetail detail;
    for (int k = 0; k < 3; ++k) e[k] = Compute(instants[k], k == 1 ? &detail : nullptr);
    EXPECT_EQ(detail.julianDay, 2415020.0);
    for (int k = 0; k < 2; ++k) {
        for (int i = 1; i <= 4; ++i) {
            EXPECT_GE(e[k].orbitAngle[i], 0.0);
            EXPECT_LT(e[k].orbitAngle[i], TwoPi);
            // Io, the fastest, moves about 4e-5 radians a second.
            EXPECT_LT(AngleGap(e[k].orbitAngle[i], e[k + 1].orbitAngle[i]), 1e-4) << k << i;
            EXPECT_LT(std::fabs(e[k].westOffset[i] - e[k + 1].westOffset[i]), 1e-3) << k << i;
            EXPECT_LT(std::fabs(e[k].northOffset[i] - e[k + 1].northOffset[i]), 1e-3) << k << i;
        }
    }
}

// Over two centuries of instants: the angle stays in range, the near side of the orbit lies
// toward the Earth's declination, the north offset stays small, and the geometry stays in the
// bounds that keep the divisions and the arc sine safe.
TEST(ephemeris_moon_model, SignsAndBoundsHoldOverTwoCenturies) {
    double jd0 = JulianDayFromDate(1, 1, 1900, 0, 0, 0);
    double jd1 = JulianDayFromDate(1, 1, 2100, 0, 0, 0);
    int checked = 0;
    for (double jd = jd0; jd < jd1; jd += 7.31) {
        Instant t{};
        DateFromJulianDay(jd, t.day, t.month, t.year, t.hour, t.minute, t.second);
        MoonModelDetail detail;
        MoonEphemeris e = Compute(t, &detail);
        ASSERT_GT(detail.earthJupiterDistance, 3.9) << jd;
        ASSERT_LT(std::fabs(detail.phaseAngle), 0.21) << jd;
        double sinDe = std::sin(DegreesToRadians(detail.earthDeclination));
        for (int i = 1; i <= 4; ++i) {
            ASSERT_GE(e.orbitAngle[i], 0.0);
            ASSERT_LT(e.orbitAngle[i], TwoPi);
            ASSERT_LE(std::fabs(e.northOffset[i]), e.orbitRadius[i] * std::fabs(sinDe) + 1e-12);
            double nearSide = std::cos(e.orbitAngle[i]);
            if (std::fabs(nearSide) > 1e-6 && std::fabs(sinDe) > 1e-6) {
                bool expectNorth = (nearSide > 0) == (detail.earthDeclination < 0);
                ASSERT_EQ(e.northOffset[i] > 0, expectNorth) << jd << " moon " << i;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 9000);
}

}  // namespace
