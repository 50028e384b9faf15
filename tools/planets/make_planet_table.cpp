// Fits the table of the heliocentric Earth and Jupiter (ephemeris/precise/planet_table.h) to JPL's
// DE431 as libswe reads it, writes it as the data file the build compiles in, and measures the
// table as the programs will evaluate it against libswe, densely over the whole span.
//
//   make_planet_table <out EarthJupiterDE431.txt>
//
// Run by hand through scripts/make_planet_table.sh, never by the build or the tests: no program
// links libswe. The accuracy report goes to standard output.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/planets/chebyshev_fit.h"
#include "tools/planets/jpl_source.h"
#include "tools/planets/offset_fit.h"
#include "tools/planets/table_file.h"

namespace {

constexpr double J2000JulianDay = 2451545.0;
// DE431's Earth-Moon mass ratio (Folkner et al. 2014, table 8).
constexpr double EarthMoonMassRatio = 81.3005690699;

// The span: the precise theory's (JD 2133877.3 to 2730129.2, the L1.2 corrections' window) with
// a month before it for Jupiter's light time and the observer's Delta T, and a month after
// (whole segments: the last one reaches on to JD 2730293.75).
constexpr double FirstJulianDay = 2133840.5;
constexpr double LastJulianDay = 2730160.5;
// One Julian year a segment, the same for both bodies, so that one set of Chebyshev polynomials
// serves both. Measured (tools/planets/, the data README): the barycentre's fit error levels
// off at 1.4 km, which is how far libswe's compressed files themselves scatter about a smooth
// path, from 24 coefficients (22: 2.2 km, 20: 3.1 km; half-year segments of 14: 1.6 km, with 40 %
// more numbers); Jupiter needs 14 for its heliocentric direction to 0.0015" (13: 0.0021",
// 12: 0.0024", 10: 0.004"), the Sun's yearly wobble about the barycentre (the Earth's and
// Venus's pull, 450 and 265 km) being what longer segments cannot follow.
constexpr double SegmentDays = 365.25;
constexpr int BarycentreCoefficients = 24;
constexpr int JupiterCoefficients = 14;

// The offset series: every combination of small multiples of the Moon's arguments whose share
// of the residuals reaches 50 m is fitted, the 12 largest with a companion growing as T (the
// ecliptic's slow turn under the Moon's orbit, 47" a century), then the smallest terms are
// dropped while the offset stays within OffsetBudgetKm of JPL's everywhere on the samples.
constexpr int OffsetSampleCount = 200000;
constexpr double ScreenLevelKm = 0.05;
constexpr int PoissonTerms = 12;
constexpr double OffsetBudgetKm = 1.3;

constexpr double KilometresPerAu = 149597870.7;

bool Fail(const std::string& what) {
    std::fprintf(stderr, "make_planet_table: %s\n", what.c_str());
    return false;
}

int SegmentCount() {
    const double days = LastJulianDay - FirstJulianDay;
    int count = static_cast<int>(days / SegmentDays);
    if (count * SegmentDays < days) ++count;
    return count;
}

bool FitBodies(TableFile& table) {
    std::string fault;
    const double first = FirstJulianDay - J2000JulianDay;
    auto barycentre = [&](double day, double* xyz) {
        JplSample s;
        if (!SampleJpl(day + J2000JulianDay, s, fault)) return false;
        for (int i = 0; i < 3; ++i) xyz[i] = (s.earth[i] + s.moon[i] / (1 + EarthMoonMassRatio)) * KilometresPerAu * 1000;
        return true;
    };
    auto jupiter = [&](double day, double* xyz) {
        JplSample s;
        if (!SampleJpl(day + J2000JulianDay, s, fault)) return false;
        for (int i = 0; i < 3; ++i) xyz[i] = s.jupiter[i] * KilometresPerAu * 1000;
        return true;
    };
    if (!FitSegments(barycentre, first, SegmentDays, SegmentCount(), BarycentreCoefficients, table.barycentre) ||
        !FitSegments(jupiter, first, SegmentDays, SegmentCount(), JupiterCoefficients, table.jupiter))
        return Fail(fault);
    return true;
}

// Samples at random instants (a fixed seed): no sampling period for the series' terms to alias on.
bool SampleOffset(OffsetSamples& samples) {
    uint64_t state = 0x24a5e11u;
    const double first = FirstJulianDay - J2000JulianDay, span = LastJulianDay - FirstJulianDay;
    std::string fault;
    for (int k = 0; k < OffsetSampleCount; ++k) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double day = first + span * (static_cast<double>(state >> 11) / 9007199254740992.0);
        JplSample s;
        if (!SampleJpl(day + J2000JulianDay, s, fault)) return Fail(fault);
        samples.days.push_back(day);
        for (int i = 0; i < 3; ++i) samples.offset.push_back(-s.moon[i] / (1 + EarthMoonMassRatio) * KilometresPerAu * 1000);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_planet_table <out EarthJupiterDE431.txt>\n");
        return 2;
    }
    OpenJpl();
    TableFile table;
    OffsetSamples samples;
    if (!FitBodies(table) || !SampleOffset(samples)) return 1;
    OffsetFitOptions options;
    options.screenLevel = ScreenLevelKm * 1000;
    options.rounds = 8;
    options.poissonTerms = PoissonTerms;
    table.offset = FitOffsetSeries(samples, options);
    PruneOffsetSeries(samples, table.offset, OffsetBudgetKm * 1000, options.threads);
    RoundToMetres(table);
    if (!WriteTableFile(argv[1], table)) return 1;
    const bool measured = ReportAccuracy(table, FirstJulianDay - J2000JulianDay, LastJulianDay - J2000JulianDay);
    CloseJpl();
    return measured ? 0 : 1;
}
