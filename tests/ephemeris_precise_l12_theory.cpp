// The L1.2 evaluator against the theory authors' check values, and the properties the precise
// theory relies on: the fast sums agree with the C library's, the rates are the derivatives of
// the places, the terms left out cannot move a moon by a kilometre.
#include "ephemeris/precise/l12_theory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/instant.h"
#include "ephemeris/precise/l12_tables.h"
#include "ephemeris/precise/sincos.h"

namespace {

constexpr double KilometresPerAu = 149597870.7;
constexpr uint8_t AllMoons = 0x1e;

struct CheckValue {
    int moon;
    double julianDay;
    double position[3], velocity[3];  // AU, AU/day
};

double Fortran(std::string word) {
    std::replace(word.begin(), word.end(), 'D', 'e');
    return std::stod(word);
}

// The "positions velocities" section of TestL1.2.res: per satellite, rows of JD x y z vx vy vz.
std::vector<CheckValue> ReadCheckValues() {
    std::ifstream file(std::string(KORVEL_TEST_DATA) + "/../../ephemeris/precise/data/TestL1.2.res");
    EXPECT_TRUE(file.good()) << "TestL1.2.res missing";
    std::vector<CheckValue> values;
    std::string line;
    bool inSection = false;
    int moon = 0;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string s; in >> s;) w.push_back(s);
        if (line.find("positions velocities") != std::string::npos) inSection = true;
        if (line.find("differences on elements") != std::string::npos) inSection = false;
        if (!inSection || w.empty()) continue;
        if (w[0] == "satellite") moon = std::stoi(w[1]);
        if (w.size() != 7 || !std::isdigit(static_cast<unsigned char>(w[0][0]))) continue;
        CheckValue v{moon, Fortran(w[0]), {}, {}};
        for (int i = 0; i < 3; ++i) {
            v.position[i] = Fortran(w[1 + i]);
            v.velocity[i] = Fortran(w[4 + i]);
        }
        values.push_back(v);
    }
    return values;
}

double DistanceKm(const double a[3], const double b[3]) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum) * KilometresPerAu;
}

double Norm(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Days spread over the whole span of the theory, the same on every run.
std::vector<double> SpreadDays(int count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> day(L12FirstDay(), L12LastDay());
    std::vector<double> days(count);
    for (double& d : days) d = day(random);
    return days;
}

TEST(ephemeris_precise_l12_theory, ReproducesEveryCheckPositionOfTheAuthors) {
    const std::vector<CheckValue> values = ReadCheckValues();
    ASSERT_EQ(values.size(), 44u) << "eleven epochs of four moons";
    for (const CheckValue& v : values) {
        L12State state[5];
        ComputeL12States(v.julianDay - L12EpochJulianDay, uint8_t(1u << v.moon), state, {.droppedTerms = true});
        // Ten digits of AU are 1.5 m at worst.
        EXPECT_LT(DistanceKm(state[v.moon].position, v.position), 0.002)
            << "moon " << v.moon << " at JD " << v.julianDay;
    }
}

TEST(ephemeris_precise_l12_theory, TheTablesAsShippedStayWithinAKilometreOfTheCheckPositions) {
    for (const CheckValue& v : ReadCheckValues()) {
        L12State state[5];
        ComputeL12States(v.julianDay - L12EpochJulianDay, AllMoons, state);
        EXPECT_LT(DistanceKm(state[v.moon].position, v.position), 1.0) << "moon " << v.moon << " at JD " << v.julianDay;
    }
}

// The velocities of the check values are those of the osculating ellipse; ours are the rates of
// the series themselves. The two differ by the perturbations' share of the motion, a few parts
// in a thousand, never by more.
TEST(ephemeris_precise_l12_theory, VelocitiesAgreeWithTheCheckValuesToTheirOsculatingPart) {
    for (const CheckValue& v : ReadCheckValues()) {
        L12State state[5];
        ComputeL12States(v.julianDay - L12EpochJulianDay, AllMoons, state, {.droppedTerms = true});
        const double difference[3] = {state[v.moon].velocity[0] - v.velocity[0],
                                      state[v.moon].velocity[1] - v.velocity[1],
                                      state[v.moon].velocity[2] - v.velocity[2]};
        EXPECT_LT(Norm(difference) / Norm(v.velocity), 5e-3) << "moon " << v.moon << " at JD " << v.julianDay;
    }
}

// The rate by differences of places, extrapolated from steps of 10 and 5 minutes (Richardson):
// good to a few 1e-8 of the speed, as the rounding of the mean longitudes (some 1e6 rad, a few
// cm in place) allows; the rate of any one series term (a's are the smallest) is above 1e-5.
TEST(ephemeris_precise_l12_theory, VelocityIsTheRateOfThePosition) {
    const double h = 300.0 / 86400;
    for (double day : SpreadDays(200, 11)) {
        L12State now[5], at[4][5];
        const double offsets[4] = {-h, h, -h / 2, h / 2};
        ComputeL12States(day, AllMoons, now);
        for (int j = 0; j < 4; ++j) ComputeL12States(day + offsets[j], AllMoons, at[j]);
        for (int i = 1; i <= 4; ++i) {
            double difference[3];
            for (int k = 0; k < 3; ++k) {
                const double wide = (at[1][i].position[k] - at[0][i].position[k]) / (2 * h);
                const double narrow = (at[3][i].position[k] - at[2][i].position[k]) / h;
                difference[k] = (4 * narrow - wide) / 3 - now[i].velocity[k];
            }
            EXPECT_LT(Norm(difference) / Norm(now[i].velocity), 1e-7) << "moon " << i << " day " << day;
        }
    }
}

// The fast sums take the smallest terms' sines and cosines in floats and reduce every argument
// in turns, and add their terms in another order: against the C library's sines of the
// arguments in radians they may differ by the floats' bound, and by one unit in the last place
// of the mean longitude (up to 1.1e6 rad, Io's at the span's ends, where a unit is 2.3e-10 rad)
// that the change of the series' last bits can tip their sum over: at most 10 cm of Io's orbit.
double MeanDistanceKm(int moon);

double MeanLongitudeRoundingKm(int moon) {
    double largest = 0;
    for (double day : {L12FirstDay(), L12LastDay()})
        largest = std::max(largest, std::fabs(l12MeanLongitude[moon][0] + l12MeanLongitude[moon][1] * day));
    return (std::nextafter(largest, HUGE_VAL) - largest) * MeanDistanceKm(moon) * 1.02;
}

TEST(ephemeris_precise_l12_theory, FastSumsStayWithinTheFloatsBoundOfTheCLibrary) {
    double worst[5] = {};
    for (double day : SpreadDays(2000, 12)) {
        L12State fast[5], library[5];
        ComputeL12States(day, AllMoons, fast);
        ComputeL12States(day, AllMoons, library, {.library = true});
        for (int i = 1; i <= 4; ++i) {
            worst[i] = std::max(worst[i], DistanceKm(fast[i].position, library[i].position));
            double dv[3];
            for (int k = 0; k < 3; ++k) dv[k] = fast[i].velocity[k] - library[i].velocity[k];
            EXPECT_LT(Norm(dv) / Norm(library[i].velocity), 1e-9) << "moon " << i << " day " << day;
        }
    }
    for (int i = 1; i <= 4; ++i) {
        EXPECT_LT(MeanLongitudeRoundingKm(i - 1), 1.1e-4) << "moon " << i;
        EXPECT_LT(worst[i], l12FloatBoundKm[i - 1] + MeanLongitudeRoundingKm(i - 1)) << "moon " << i;
    }
}

// One moon alone gives what it gives among all four, to the bit.
TEST(ephemeris_precise_l12_theory, AMoonAloneComesOutAsAmongAllFour) {
    for (double day : SpreadDays(50, 13)) {
        L12State all[5];
        ComputeL12States(day, AllMoons, all);
        for (int i = 1; i <= 4; ++i) {
            L12State alone[5];
            ComputeL12States(day, uint8_t(1u << i), alone);
            EXPECT_EQ(std::memcmp(&alone[i], &all[i], sizeof(L12State)), 0) << "moon " << i << " day " << day;
        }
    }
}

// How far a change of one unit of each element can move a moon, in semi-major axes (for a:
// per AU), with room for eccentricities and inclinations below 0.01: position scales with a;
// L moves the moon along its orbit; z changes the orbit's shape and the eccentric longitude,
// at most twice; zeta tilts the orbit by twice the change.
constexpr double kmPerUnit[L12ElementCount] = {1.02, 1.02, 2.1, 2.02};

double MeanDistanceKm(int moon) { return l12Terms[l12Series[moon][0].first].amplitude * KilometresPerAu; }

double DroppedBoundKm(int moon) {
    double bound = 0;
    for (int i = 0; i < l12DroppedTermCount; ++i) {
        const L12DroppedTerm& d = l12DroppedTerms[i];
        if (d.moon != moon) continue;
        const int e = static_cast<int>(d.element);
        bound += std::fabs(d.term.amplitude) * kmPerUnit[e] * (e == 0 ? KilometresPerAu : MeanDistanceKm(moon));
    }
    return bound;
}

// Every path's lanes give the same bits, for all four moons and for a few of them.
TEST(ephemeris_precise_l12_theory, EveryPathGivesTheSameBits) {
    for (double day : SpreadDays(300, 20)) {
        L12State base[5];
        ComputeL12StatesWith(SinCosPath::Sse2, day, AllMoons, base);
        for (SinCosPath path : {SinCosPath::Avx, SinCosPath::Avx512}) {
            if (!SinCosPathAvailable(path)) continue;
            for (uint8_t moons : {uint8_t(0x1e), uint8_t(0x0a), uint8_t(0x14)}) {
                L12State states[5];
                ComputeL12StatesWith(path, day, moons, states);
                for (int i = 1; i <= 4; ++i) {
                    if (!(moons & (1u << i))) continue;
                    EXPECT_EQ(std::memcmp(&states[i], &base[i], sizeof(L12State)), 0)
                        << "moon " << i << " of " << int(moons) << " path " << int(path) << " day " << day;
                }
            }
        }
    }
}

TEST(ephemeris_precise_l12_theory, TermsLeftOutCannotMoveAMoonByAKilometre) {
    ASSERT_GT(l12DroppedTermCount, 0);
    ASSERT_EQ(l12TermCount + l12DroppedTermCount, 490) << "the data file's periodic terms, kept or left out";
    for (int moon = 0; moon < 4; ++moon) EXPECT_LT(DroppedBoundKm(moon), 1.0) << "moon " << moon + 1;
    // The bound holds where it is put to the test: the whole theory against the tables as shipped.
    for (double day : SpreadDays(500, 14)) {
        L12State shipped[5], whole[5];
        ComputeL12States(day, AllMoons, shipped);
        ComputeL12States(day, AllMoons, whole, {.droppedTerms = true});
        for (int i = 1; i <= 4; ++i)
            EXPECT_LT(DistanceKm(shipped[i].position, whole[i].position), DroppedBoundKm(i - 1)) << "moon " << i;
    }
}

// The terms summed in floats are the smallest of their moon, and all of them together cannot
// move it by more than half a metre, as the generator says (l12FloatBoundKm): an error of a float's sine
// or cosine in one of them moves a, L by it times their amplitude, z and zeta by up to sqrt 2
// times as much.
TEST(ephemeris_precise_l12_theory, TermsInFloatsAreTheSmallestAndCannotMoveAMoonByHalfAMetre) {
    for (int moon = 0; moon < 4; ++moon) {
        double bound = 0, largestInFloats = 0, smallestInDoubles = HUGE_VAL;
        int inFloats = 0;
        for (int e = 0; e < L12ElementCount; ++e) {
            const L12Series& series = l12Series[moon][e];
            ASSERT_TRUE(series.doubles >= 0 && series.doubles <= series.count);
            const double lever =
                kmPerUnit[e] * (e == 0 ? KilometresPerAu : MeanDistanceKm(moon)) * (e >= 2 ? std::sqrt(2.0) : 1.0);
            for (int j = 0; j < series.count; ++j) {
                const L12Term& t = l12Terms[series.first + j];
                if (e == 0 && t.frequency == 0) {
                    EXPECT_LT(j, series.doubles) << "the mean distance is summed in doubles";
                    continue;
                }
                const double km = std::fabs(t.amplitude) * lever;
                if (j < series.doubles) {
                    smallestInDoubles = std::min(smallestInDoubles, km);
                } else {
                    largestInFloats = std::max(largestInFloats, km);
                    bound += km * FloatSinCosError;
                    ++inFloats;
                }
            }
        }
        EXPECT_GT(inFloats, 20) << "moon " << moon + 1;
        EXPECT_LE(largestInFloats, smallestInDoubles) << "moon " << moon + 1;
        EXPECT_LT(bound, 5e-4) << "moon " << moon + 1;
        EXPECT_NEAR(l12FloatBoundKm[moon], bound, 1e-12) << "moon " << moon + 1;
    }
}

TEST(ephemeris_precise_l12_theory, TheTablesFitTheEvaluator) { EXPECT_TRUE(L12LayoutFits()); }

TEST(ephemeris_precise_l12_theory, TheWindowIsTheCorrectionsSpanOfAbout1130To2763) {
    const double firstYear = 1950 + L12FirstDay() / 365.25, lastYear = 1950 + L12LastDay() / 365.25;
    EXPECT_NEAR(firstYear, 1130.27, 0.01);
    EXPECT_NEAR(lastYear, 2762.72, 0.01);
}

// Every path of the sines and cosines this processor has gives the same bits, over the range
// the series use and far beyond it.
TEST(ephemeris_precise_sincos, EveryAvailablePathGivesTheSameBits) {
    std::mt19937_64 random(15);
    std::vector<double> x(4096);
    for (size_t i = 0; i < x.size(); ++i) {
        const double span = (i % 4 == 0) ? 1e7 : 3.2;
        x[i] = std::uniform_real_distribution<double>(-span, span)(random);
    }
    std::vector<double> s0(x.size()), c0(x.size());
    SinCosManyWith(SinCosPath::Sse2, x.data(), s0.data(), c0.data(), int(x.size()));
    for (SinCosPath path : {SinCosPath::Avx, SinCosPath::Avx512}) {
        if (!SinCosPathAvailable(path)) continue;
        std::vector<double> s(x.size()), c(x.size());
        SinCosManyWith(path, x.data(), s.data(), c.data(), int(x.size()));
        EXPECT_EQ(std::memcmp(s.data(), s0.data(), s.size() * sizeof(double)), 0) << "path " << int(path);
        EXPECT_EQ(std::memcmp(c.data(), c0.data(), c.size() * sizeof(double)), 0) << "path " << int(path);
    }
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(s0[i], std::sin(x[i]), 1e-15) << x[i];
        ASSERT_NEAR(c0[i], std::cos(x[i]), 1e-15) << x[i];
    }
}

}  // namespace

namespace {

// A set of series for the kernels, laid out as the evaluator lays out a moon's: the parts of each
// series in columns padded to groups of eight, their arguments back to back in the two blocks.
struct SetFixture {
    std::vector<double> amplitude, rate, phase[2], frequency[2];
    std::vector<int> termBlock;   // the block of each column's term, -1 for padding
    std::vector<int> termAt;      // its argument in that block
    SeriesSet set;

    // counts[series][block] terms; amplitudes from amplitudeOf(column), arguments from argumentOf.
    template <typename Amplitude, typename Argument>
    SetFixture(const std::vector<std::array<int, 2>>& counts, const std::vector<SeriesParts>& parts,
               Amplitude amplitudeOf, Argument argumentOf) {
        int from[2] = {0, 0}, reach[2] = {0, 0};
        for (size_t e = 0; e < counts.size(); ++e) {
            for (int b = 0; b < 2; ++b) {
                const int n = counts[e][b], groups = (n + SinCosBlock - 1) / SinCosBlock;
                set.part[e][b] = SeriesPart{int(amplitude.size()), groups, from[b]};
                for (int j = 0; j < groups * SinCosBlock; ++j) {
                    const bool term = j < n;
                    const double a = term ? amplitudeOf(int(amplitude.size())) : 0;
                    amplitude.push_back(a);
                    rate.push_back(a * 1.7);
                    termBlock.push_back(term ? b : -1);
                    termAt.push_back(from[b] + j);
                }
                reach[b] = std::max(reach[b], from[b] + groups * SinCosBlock);
                from[b] += n;
            }
            set.parts[e] = parts[e];
        }
        for (int b = 0; b < 2; ++b) {
            const int width = b == 0 ? SinCosBlock : SinCosFloatBlock;
            set.groups[b] = (std::max(reach[b], from[b] + 1) + width - 1) / width;
            phase[b].assign(set.groups[b] * width, 0.0);
            frequency[b].assign(set.groups[b] * width, 0.0);
            for (int j = 0; j < from[b]; ++j) argumentOf(b, phase[b][j], frequency[b][j]);
            set.phase[b] = phase[b].data();
            set.frequency[b] = frequency[b].data();
        }
        set.amplitude = amplitude.data();
        set.rate = rate.data();
        set.count = int(counts.size());
        set.pickedCount = 1;
        set.picked[0] = from[0] - 1;
    }
};

const std::vector<SeriesParts> fourParts = {SeriesParts::Both, SeriesParts::Cosines, SeriesParts::Sines,
                                            SeriesParts::Both};

// Every path of the float sines this processor has gives the same bits, each within
// FloatSinCosError of the double sine of the angle it was rounded from.
TEST(ephemeris_precise_sincos, EveryAvailablePathGivesTheSameFloatBitsWithinTheFloatError) {
    std::mt19937_64 random(19);
    std::vector<double> angle(1 << 16);
    std::vector<float> x(angle.size());
    for (size_t i = 0; i < x.size(); ++i) {
        angle[i] = std::uniform_real_distribution<double>(-M_PI, M_PI)(random);
        x[i] = float(angle[i]);
    }
    std::vector<float> s0(x.size()), c0(x.size());
    SinCosFloatManyWith(SinCosPath::Sse2, x.data(), s0.data(), c0.data(), int(x.size()));
    for (SinCosPath path : {SinCosPath::Avx, SinCosPath::Avx512}) {
        if (!SinCosPathAvailable(path)) continue;
        std::vector<float> s(x.size()), c(x.size());
        SinCosFloatManyWith(path, x.data(), s.data(), c.data(), int(x.size()));
        EXPECT_EQ(std::memcmp(s.data(), s0.data(), s.size() * sizeof(float)), 0) << "path " << int(path);
        EXPECT_EQ(std::memcmp(c.data(), c0.data(), c.size() * sizeof(float)), 0) << "path " << int(path);
    }
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(s0[i], std::sin(angle[i]), FloatSinCosError) << angle[i];
        ASSERT_NEAR(c0[i], std::cos(angle[i]), FloatSinCosError) << angle[i];
    }
}

// The series kernels of every path this processor has give the same bits too, and the sums of
// the series the C library's sines and cosines give, to the doubles' rounding and the floats'
// error: a term summed into another series, or with another term's sine, is far outside.
TEST(ephemeris_precise_sincos, EveryAvailablePathSumsTheSeriesToTheSameBits) {
    std::mt19937_64 random(16);
    const auto amplitudeOf = [&](int) { return std::uniform_real_distribution<double>(-1e-3, 1e-3)(random); };
    const auto argumentOf = [&](int, double& phase, double& frequency) {
        phase = std::uniform_real_distribution<double>(-2, 2)(random);
        frequency = std::uniform_real_distribution<double>(-4, 4)(random);
    };
    SetFixture f({{13, 21}, {8, 3}, {30, 0}, {1, 40}}, fourParts, amplitudeOf, argumentOf);
    ASSERT_TRUE(SeriesSetFits(f.set));
    for (double days : {-298000.3, -1.5, 0.0, 123456.789, 297000.1}) {
        SeriesSetSums sums0;
        SumSeriesSetWith(SinCosPath::Sse2, f.set, days, sums0);
        for (SinCosPath path : {SinCosPath::Avx, SinCosPath::Avx512}) {
            if (!SinCosPathAvailable(path)) continue;
            SeriesSetSums sums;
            SumSeriesSetWith(path, f.set, days, sums);
            EXPECT_EQ(std::memcmp(sums.totals, sums0.totals, f.set.count * sizeof(SeriesTotals)), 0)
                << "path " << int(path) << " day " << days;
            EXPECT_EQ(std::memcmp(&sums.pickedSin[0], &sums0.pickedSin[0], sizeof(double)), 0) << "path " << int(path);
            EXPECT_EQ(std::memcmp(&sums.pickedCos[0], &sums0.pickedCos[0], sizeof(double)), 0) << "path " << int(path);
        }
        for (int e = 0; e < f.set.count; ++e) {
            double cos = 0, sin = 0, tolerance = 1e-15;
            for (size_t j = 0; j < f.amplitude.size(); ++j) {
                const int b = f.termBlock[j];
                if (b < 0 || j < size_t(f.set.part[e][b].first) ||
                    j >= size_t(f.set.part[e][b].first + f.set.part[e][b].groups * SinCosBlock))
                    continue;
                const double turns = f.phase[b][f.termAt[j]] + f.frequency[b][f.termAt[j]] * days;
                cos += f.amplitude[j] * std::cos(2 * M_PI * turns);
                sin += f.amplitude[j] * std::sin(2 * M_PI * turns);
                // The argument carries a rounding of |turns| 2 pi * 1.1e-16 either way.
                tolerance += std::fabs(f.amplitude[j]) * (b == 1 ? FloatSinCosError : std::fabs(turns) * 1.5e-15);
            }
            const SeriesTotals& t = sums0.totals[e];
            if (f.set.parts[e] != SeriesParts::Sines) {
                EXPECT_NEAR(t.cos, cos, tolerance) << "series " << e;
            }
            if (f.set.parts[e] != SeriesParts::Cosines) {
                EXPECT_NEAR(t.sin, sin, tolerance) << "series " << e;
            }
        }
    }
}

}  // namespace

namespace {

// The promise the evaluator's bits rest on: lane l of each sum takes the terms l, l + 8, ... of
// block 0 in order and then those of block 1, and the eight lanes are added as
// ((0 + 1) + (2 + 3)) + ((4 + 5) + (6 + 7)), whatever the width of the registers a path keeps
// them in. The arguments stand still (no frequency), so that the sines are known beforehand.
TEST(ephemeris_precise_sincos, EveryAvailablePathTotalsTheLanesInTheFixedOrder) {
    std::mt19937_64 random(17);
    // Magnitudes far apart, so that any other order of the additions rounds differently.
    const auto amplitudeOf = [&](int) {
        return std::uniform_real_distribution<double>(-1, 1)(random) * std::ldexp(1.0, int(random() % 60) - 30);
    };
    const auto argumentOf = [&](int, double& phase, double& frequency) {
        phase = std::uniform_real_distribution<double>(-0.5, 0.5)(random);
        frequency = 0;
    };
    SetFixture f({{27, 19}, {5, 40}, {16, 9}}, {SeriesParts::Both, SeriesParts::Cosines, SeriesParts::Sines},
                 amplitudeOf, argumentOf);
    ASSERT_TRUE(SeriesSetFits(f.set));
    // The sines and cosines as the kernels take them: the angle made radians, for block 1 a float.
    std::vector<double> angle(f.phase[0].size()), s0(angle.size()), c0(angle.size());
    std::vector<float> angle1(f.phase[1].size()), s1(angle1.size()), c1(angle1.size());
    for (size_t j = 0; j < angle.size(); ++j) angle[j] = f.phase[0][j] * TwoPi;
    for (size_t j = 0; j < angle1.size(); ++j) angle1[j] = float(f.phase[1][j] * TwoPi);
    SinCosManyWith(SinCosPath::Sse2, angle.data(), s0.data(), c0.data(), int(angle.size()));
    SinCosFloatManyWith(SinCosPath::Sse2, angle1.data(), s1.data(), c1.data(), int(angle1.size()));
    for (int e = 0; e < f.set.count; ++e) {
        double lanes[4][SinCosBlock] = {};
        for (int b = 0; b < 2; ++b) {
            const SeriesPart& part = f.set.part[e][b];
            for (int j = 0; j < part.groups * SinCosBlock; ++j) {
                const int column = part.first + j, at = part.from + j, l = j % SinCosBlock;
                const double s = b == 0 ? s0[at] : double(s1[at]), c = b == 0 ? c0[at] : double(c1[at]);
                lanes[0][l] = lanes[0][l] + f.amplitude[column] * c;
                lanes[1][l] = lanes[1][l] + f.amplitude[column] * s;
                lanes[2][l] = lanes[2][l] - f.rate[column] * s;
                lanes[3][l] = lanes[3][l] + f.rate[column] * c;
            }
        }
        double expected[4];
        for (int k = 0; k < 4; ++k) {
            const double* x = lanes[k];
            expected[k] = ((x[0] + x[1]) + (x[2] + x[3])) + ((x[4] + x[5]) + (x[6] + x[7]));
        }
        const bool cosines = f.set.parts[e] != SeriesParts::Sines, sines = f.set.parts[e] != SeriesParts::Cosines;
        for (SinCosPath path : {SinCosPath::Sse2, SinCosPath::Avx, SinCosPath::Avx512}) {
            if (!SinCosPathAvailable(path)) continue;
            SeriesSetSums sums;
            SumSeriesSetWith(path, f.set, 1234.5, sums);
            const SeriesTotals& t = sums.totals[e];
            // A series read for its cosines or its sines alone gets those very sums, and zeros.
            EXPECT_EQ(t.cos, cosines ? expected[0] : 0) << "path " << int(path) << " series " << e;
            EXPECT_EQ(t.sin, sines ? expected[1] : 0) << "path " << int(path) << " series " << e;
            EXPECT_EQ(t.cosRate, cosines ? expected[2] : 0) << "path " << int(path) << " series " << e;
            EXPECT_EQ(t.sinRate, sines ? expected[3] : 0) << "path " << int(path) << " series " << e;
            EXPECT_EQ(sums.pickedSin[0], s0[f.set.picked[0]]) << "path " << int(path);
            EXPECT_EQ(sums.pickedCos[0], c0[f.set.picked[0]]) << "path " << int(path);
        }
    }
}

}  // namespace

namespace {

// Kepler's equation is solved by two steps from the mean longitude, which holds only while the
// orbits stay as round and the longitudes as close to their means as they are over the span.
TEST(ephemeris_precise_l12_theory, KeplersEquationStartsCloseToItsRootOverTheWholeSpan) {
    for (double day : SpreadDays(20000, 18)) {
        L12Elements e[5];
        ComputeL12Elements(day, AllMoons, e);
        for (int i = 1; i <= 4; ++i) {
            const double mean = l12MeanLongitude[i - 1][0] + l12MeanLongitude[i - 1][1] * day;
            EXPECT_LT(std::hypot(e[i].k, e[i].h), 0.0103) << "moon " << i << " day " << day;
            EXPECT_LT(std::fabs(std::remainder(e[i].L - mean, 2 * M_PI)), 0.003) << "moon " << i << " day " << day;
        }
    }
}

}  // namespace
