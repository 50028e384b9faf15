// The moon model against its reference positions and the properties its users rely on.
#include "ephemeris/moon_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/instant.h"

namespace {

constexpr double DegreesPerRadian = 180 / 3.141592653589793;

using Instant = ObservationInstant;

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

// ---- several instants side by side --------------------------------------------------------

// Bit patterns, so that a sign of zero or a last-place difference counts as a difference.
bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Empty unless the two computations differ, then names the first field that does.
std::string Difference(const MoonEphemeris& a, const MoonEphemeris& b) {
    for (int i = 1; i <= 4; ++i) {
        const char* field = !SameBits(a.orbitAngle[i], b.orbitAngle[i])               ? "orbitAngle"
                            : !SameBits(a.orbitPerturbation[i], b.orbitPerturbation[i]) ? "orbitPerturbation"
                            : !SameBits(a.orbitRadius[i], b.orbitRadius[i])             ? "orbitRadius"
                            : !SameBits(a.westOffset[i], b.westOffset[i])               ? "westOffset"
                            : !SameBits(a.northOffset[i], b.northOffset[i])             ? "northOffset"
                                                                                        : nullptr;
        if (field != nullptr) return std::string(field) + "[" + std::to_string(i) + "]";
    }
    return "";
}

std::string Difference(const MoonModelDetail& a, const MoonModelDetail& b) {
    if (!SameBits(a.julianDay, b.julianDay)) return "julianDay";
    if (!SameBits(a.earthJupiterDistance, b.earthJupiterDistance)) return "earthJupiterDistance";
    if (!SameBits(a.phaseAngle, b.phaseAngle)) return "phaseAngle";
    if (!SameBits(a.earthDeclination, b.earthDeclination)) return "earthDeclination";
    return "";
}

std::string Show(const ObservationInstant& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%02u/%02u/%u %02u:%02u:%02u", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    return text;
}

// Instants over the whole range the entry fields admit, at an odd step so that the times of
// day and the moons' phases wander, with the instants where the arithmetic turns a corner.
std::vector<ObservationInstant> ManyInstants() {
    std::vector<ObservationInstant> all;
    const double first = JulianDayFromDate(1, 1, 0, 0, 0, 0);
    const double last = JulianDayFromDate(31, 12, 9999, 23, 59, 59);
    for (double jd = first; jd <= last; jd += 61.737) {
        ObservationInstant t;
        DateFromJulianDay(jd, t.day, t.month, t.year, t.hour, t.minute, t.second);
        all.push_back(t);
    }
    const ObservationInstant corners[] = {
        {1, 1, 0, 0, 0, 0},            // the first instant, in year 0's shifted January
        {29, 2, 0, 23, 59, 59},        // the end of year 0's February
        {31, 12, 9999, 23, 59, 59},    // the last instant the entry fields admit
        {31, 12, 1899, 11, 59, 59},    // just before the epoch: d' and angles negative
        {31, 12, 1899, 12, 0, 0},      // the epoch itself, d = 0
        {4, 10, 1582, 12, 0, 0},       // the calendar reform
        {15, 10, 1582, 12, 0, 0},
        {29, 2, 2000, 12, 0, 0},       // a leap day
        {1, 1, 2000, 12, 0, 0},        // J2000.0
        {0, 0, 0, 0, 0, 0},            // fields no entry admits: whatever one call gives
        {65535, 65535, 65535, 65535, 65535, 65535},
    };
    all.insert(all.end(), std::begin(corners), std::end(corners));
    return all;
}

TEST(ephemeris_moon_model_batch, SameDoublesAsOneCallEachOverTenThousandYears) {
    const std::vector<ObservationInstant> all = ManyInstants();
    ASSERT_GT(all.size(), 50000u);
    std::vector<MoonEphemeris> batch(all.size());
    std::vector<MoonModelDetail> details(all.size());
    ComputeMoonPositionsBatch(all.data(), static_cast<int>(all.size()), batch.data(),
                              details.data());
    int differing = 0;
    for (std::size_t k = 0; k < all.size() && differing < 5; ++k) {
        const ObservationInstant& t = all[k];
        MoonModelDetail detail;
        MoonEphemeris e = Compute(t, &detail);
        std::string what = Difference(e, batch[k]) + Difference(detail, details[k]);
        if (!what.empty()) {
            ADD_FAILURE() << Show(t) << " (instant " << k << "): " << what << " differs";
            ++differing;
        }
    }
}

// Every count, short groups included: each instant lands in its own place, the detail is
// optional, and nothing past the count is written.
TEST(ephemeris_moon_model_batch, EveryCountFillsExactlyItsOwnPlaces) {
    std::vector<ObservationInstant> all = ManyInstants();
    const int most = 3 * MoonBatchLanes + 1;
    for (int count = 0; count <= most; ++count) {
        // A different stretch of instants for each count, so no two lanes can be swapped unseen.
        const ObservationInstant* instants = all.data() + 101 * count;
        std::vector<MoonEphemeris> e(count + 1);
        std::vector<MoonModelDetail> detail(count + 1);
        e[count].westOffset[1] = 12345;
        detail[count].julianDay = 12345;
        ComputeMoonPositionsBatch(instants, count, e.data(), count % 2 ? detail.data() : nullptr);
        for (int k = 0; k < count; ++k) {
            const ObservationInstant& t = instants[k];
            MoonModelDetail alone;
            MoonEphemeris one = Compute(t, &alone);
            EXPECT_EQ(Difference(one, e[k]), "") << "count " << count << ", instant " << k;
            if (count % 2) {
                EXPECT_EQ(Difference(alone, detail[k]), "") << "count " << count;
            }
        }
        EXPECT_EQ(e[count].westOffset[1], 12345) << "written past count " << count;
        EXPECT_EQ(detail[count].julianDay, 12345) << "written past count " << count;
    }
}

// The benchmarks replay the noted calls as the model's own: they must be its very arguments,
// none may be lost to a full list, and noting them must not change a result.
TEST(ephemeris_moon_model_calls, NotesTheModelsOwnArguments) {
    const ObservationInstant instants[] = {{1, 1, 2000, 0, 0, 0}, {15, 6, 1995, 21, 30, 0},
                                           {31, 12, 1899, 12, 0, 0}, {31, 12, 9999, 23, 59, 59}};
    for (const ObservationInstant& t : instants) {
        MoonModelDetail detail;
        MoonEphemeris plain = Compute(t, &detail);
        MoonEphemeris noted;
        MoonModelCalls calls;
        RecordMoonModelCalls(t, noted, calls);
        EXPECT_EQ(Difference(plain, noted), "") << Show(t);
        ASSERT_LT(calls.count, MoonModelCalls::Capacity) << Show(t) << ": a full list may have lost calls";
        ASSERT_GE(calls.count, 5);
        // The last calls place the moons, the one before them turns the Earth's declination.
        const int places = calls.count - 4;
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(calls.kind[places + i - 1], MathCall::SinCos) << Show(t) << " moon " << i;
            EXPECT_TRUE(SameBits(calls.argument[places + i - 1], plain.orbitAngle[i]))
                << Show(t) << " moon " << i;
        }
        EXPECT_EQ(calls.kind[places - 1], MathCall::Sin) << Show(t);
        EXPECT_TRUE(SameBits(calls.argument[places - 1], DegreesToRadians(detail.earthDeclination)))
            << Show(t);
        // The one square root gives the distance, the one arc sine the phase angle.
        int roots = 0, arcSines = 0;
        for (int k = 0; k < calls.count; ++k) {
            if (calls.kind[k] == MathCall::Sqrt) {
                ++roots;
                EXPECT_TRUE(SameBits(std::sqrt(calls.argument[k]), detail.earthJupiterDistance)) << Show(t);
            }
            if (calls.kind[k] == MathCall::ArcSine) {
                ++arcSines;
                EXPECT_TRUE(SameBits(ArcSine(calls.argument[k]), detail.phaseAngle)) << Show(t);
            }
        }
        EXPECT_EQ(roots, 1) << Show(t);
        EXPECT_EQ(arcSines, 1) << Show(t);
    }
}

}  // namespace
