// The phenomena of the precise theory and their calm: a calm too long means an event the search
// steps over, so it is held to one-second scans at random instants, near every kind of boundary
// (grazing ones among them), and through two whole days; and each margin to its rate bound.
#include "ephemeris/precise/moon_phenomena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/precise/precise_theory.h"
#include "ephemeris/precise/sincos.h"
#include "tests/support/double_bits.h"

namespace {

constexpr const char* phenomenonNames[PhenomenonCount] = {"transit", "occultation", "shadow", "eclipse"};

const MoonTheory& Precise() { return PreciseTheory(TimeScale::UT); }

MoonView ViewAt(int64_t seconds, int moon) {
    MoonSky sky;
    Precise().compute(seconds, uint8_t(1u << moon), sky);
    return sky.moon[moon];
}

MoonMargins MarginsAt(int64_t seconds, int moon) {
    const JupiterView view = ComputeJupiterView(TtSecondsOf(seconds, TimeScale::UT));
    L12State states[5];
    ComputeL12States(view.emittedDays, uint8_t(1u << moon), states);
    MoonView out;
    MoonMargins margins;
    ComputeMoonPhenomena(view, MakePhenomenaFrame(view), moon, states[moon], out, &margins);
    return margins;
}

int64_t Utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * SecondsPerDay + (hour * 60 + minute) * 60 + second;
}

std::vector<int64_t> SpreadInstants(int count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> instant(Precise().firstSecond, Precise().lastSecond - 86400);
    std::vector<int64_t> instants(count);
    for (int64_t& s : instants) s = instant(random);
    return instants;
}

std::string Where(int64_t seconds, int moon, int p) {
    const CivilTime c = CivilFromSeconds(seconds);
    return "moon " + std::to_string(moon) + " " + phenomenonNames[p] + " at " + std::to_string(c.year) + "-" +
           std::to_string(c.month) + "-" + std::to_string(c.day) + " +" + std::to_string(c.secondOfDay) + " s";
}

// The views of one moon at every second of [from, to].
std::vector<MoonView> Scan(int64_t from, int64_t to, int moon) {
    std::vector<MoonView> views;
    for (int64_t t = from; t <= to; ++t) views.push_back(ViewAt(t, moon));
    return views;
}

// For every second of a scan: no calm may reach the next change of its phenomenon. Returns the
// number of changes of each phenomenon in the scan.
std::vector<int> ExpectCalmsHold(const std::vector<MoonView>& views, int64_t from, int moon) {
    std::vector<int> changes(PhenomenonCount, 0);
    for (int p = 0; p < PhenomenonCount; ++p) {
        int64_t next = -1;  // index of the next change after i, -1 if none in the scan
        for (int64_t i = int64_t(views.size()) - 1; i >= 0; --i) {
            if (i + 1 < int64_t(views.size()) && views[i].on[p] != views[i + 1].on[p]) {
                next = i + 1;
                ++changes[p];
            }
            if (next >= 0) {
                EXPECT_LE(views[i].calm[p], double(next - i)) << Where(from + i, moon, p);
            }
        }
    }
    return changes;
}

TEST(ephemeris_precise_moon_phenomena, TheBoundsOfSpeedAndDistanceHoldOverTheWholeSpan) {
    for (int64_t s : SpreadInstants(20000, 21)) {
        MoonVectors v;
        ComputePreciseMoonVectors(s, TimeScale::UT, 0x1e, v);
        L12State states[5];
        ComputeL12States(TtSecondsOf(s, TimeScale::UT) / 86400 + (2440587.5 - L12EpochJulianDay), 0x1e, states);
        for (int i = 1; i <= 4; ++i) {
            const double r = std::sqrt(v.km[i][0] * v.km[i][0] + v.km[i][1] * v.km[i][1] + v.km[i][2] * v.km[i][2]);
            const double* w = states[i].velocity;
            const double speed = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) * KilometresPerAu / 86400;
            EXPECT_LT(r, moonDistanceBound[i]) << "moon " << i;
            EXPECT_LT(speed, moonSpeedBound[i]) << "moon " << i;
        }
    }
}

// Every margin changes by at most its rate bound times the seconds, over a second, a minute and
// an hour (where the lines of sight and of sunlight have turned too).
TEST(ephemeris_precise_moon_phenomena, EveryMarginChangesNoFasterThanItsBound) {
    for (int64_t s : SpreadInstants(300, 22)) {
        for (int moon = 1; moon <= 4; ++moon) {
            const MoonMargins a = MarginsAt(s, moon);
            for (int64_t dt : {1, 60, 3600}) {
                const MoonMargins b = MarginsAt(s + dt, moon);
                const double limit = a.rate * double(dt) + 1e-6;
                const double pairs[][2] = {{a.sightDepth, b.sightDepth},         {a.sightDisk, b.sightDisk},
                                           {a.litHalf, b.litHalf},               {a.litEllipse, b.litEllipse},
                                           {a.shadowUpstream, b.shadowUpstream}, {a.shadowDisk, b.shadowDisk},
                                           {a.shadowHalf, b.shadowHalf},         {a.shadowEllipse, b.shadowEllipse},
                                           {a.eclipseBehind, b.eclipseBehind},   {a.eclipseDisk, b.eclipseDisk}};
                for (size_t k = 0; k < sizeof pairs / sizeof pairs[0]; ++k)
                    EXPECT_LE(std::fabs(pairs[k][1] - pairs[k][0]), limit)
                        << "margin " << k << " of moon " << moon << " over " << dt << " s from " << s;
            }
        }
    }
}

TEST(ephemeris_precise_moon_phenomena, CalmHoldsAtRandomInstants) {
    for (int64_t s : SpreadInstants(100, 23)) {
        for (int moon = 1; moon <= 4; ++moon) {
            const MoonView start = ViewAt(s, moon);
            double longest = 0;
            for (double calm : start.calm) longest = std::max(longest, calm);
            const int64_t span = std::min<int64_t>(int64_t(std::ceil(longest)) - 1, 2000);
            for (int64_t d = 1; d <= span; ++d) {
                const MoonView later = ViewAt(s + d, moon);
                for (int p = 0; p < PhenomenonCount; ++p) {
                    if (double(d) < start.calm[p]) {
                        ASSERT_EQ(later.on[p], start.on[p]) << Where(s, moon, p) << " +" << d;
                    }
                }
            }
        }
    }
}

// Windows around boundaries of each kind, scanned second by second: every calm in the window
// must stop short of the next change, and the window must hold the change it is chosen for.
struct Boundary {
    const char* what;
    int moon;
    Phenomenon phenomenon;
    int year, month, day, hour, minute, second;  // UT, the first second after the change
};

const Boundary boundaries[] = {
    {"Io's transit starting near opposition", 1, Phenomenon::Transit, 2026, 1, 11, 9, 14, 44},
    {"Io's eclipse starting 17 s after its occultation, near opposition", 1, Phenomenon::Eclipse, 2026, 1, 10, 12, 8, 7},
    {"Io's transit starting near quadrature, 76 s after it crosses the dark limb", 1, Phenomenon::Transit, 2026, 4, 11, 14, 26, 45},
    {"Io's eclipse starting behind the disk near quadrature", 1, Phenomenon::Eclipse, 2026, 4, 10, 18, 32, 55},
    {"Io eclipsed, then occulted while still in the shadow", 1, Phenomenon::Occultation, 2026, 1, 1, 15, 58, 24},
    {"Io's eclipse ending hidden behind the disk", 1, Phenomenon::Eclipse, 2026, 1, 1, 18, 1, 48},
    {"Io's eclipse starting", 1, Phenomenon::Eclipse, 2026, 1, 1, 15, 45, 8},
    {"Europa's eclipse starting before it is occulted", 2, Phenomenon::Eclipse, 2026, 1, 2, 20, 12, 9},
    {"Ganymede's occultation ending", 3, Phenomenon::Occultation, 2026, 1, 3, 15, 57, 21},
    {"Callisto's grazing transit (three and a half minutes long)", 4, Phenomenon::Transit, 2031, 10, 4, 12, 1, 15},
    {"Callisto's grazing shadow (ten minutes on the disk)", 4, Phenomenon::Shadow, 2025, 5, 20, 19, 43, 41},
    {"Callisto's shortest occultation of the decade", 4, Phenomenon::Occultation, 2028, 3, 15, 21, 54, 35},
    {"Callisto's shortest eclipse of 2025 to 2033 (46 minutes)", 4, Phenomenon::Eclipse, 2028, 6, 7, 16, 32, 0},
    {"Io's shadow starting", 1, Phenomenon::Shadow, 2025, 6, 16, 13, 24, 12},
    {"Io's transit ending", 1, Phenomenon::Transit, 2025, 6, 16, 15, 30, 17},
};

TEST(ephemeris_precise_moon_phenomena, CalmHoldsNearEveryKindOfBoundary) {
    for (const Boundary& b : boundaries) {
        const int64_t at = Utc(b.year, b.month, b.day, b.hour, b.minute, b.second);
        const int64_t from = at - 1800, to = at + 1800;
        const std::vector<MoonView> views = Scan(from, to, b.moon);
        const std::vector<int> changes = ExpectCalmsHold(views, from, b.moon);
        EXPECT_GE(changes[static_cast<int>(b.phenomenon)], 1) << b.what << ": no change in the window";
    }
}

TEST(ephemeris_precise_moon_phenomena, TheBoundariesAreWhereTheTableSays) {
    for (const Boundary& b : boundaries) {
        const int64_t at = Utc(b.year, b.month, b.day, b.hour, b.minute, b.second);
        const int p = static_cast<int>(b.phenomenon);
        EXPECT_NE(ViewAt(at - 1, b.moon).on[p], ViewAt(at, b.moon).on[p]) << b.what;
    }
}

// Stepping by the calm, as the event search does, finds exactly the changes a scan of every
// second finds: over two days around an opposition, with all four kinds for every moon.
TEST(ephemeris_precise_moon_phenomena, SteppingByCalmFindsWhatEverySecondShows) {
    const int64_t from = Utc(2026, 1, 1, 0, 0, 0), to = Utc(2026, 1, 3, 0, 0, 0);
    for (int moon = 1; moon <= 4; ++moon) {
        const std::vector<MoonView> views = Scan(from, to, moon);
        ExpectCalmsHold(views, from, moon);
        for (int p = 0; p < PhenomenonCount; ++p) {
            std::vector<int64_t> scanned, stepped;
            for (size_t i = 1; i < views.size(); ++i)
                if (views[i].on[p] != views[i - 1].on[p]) scanned.push_back(from + int64_t(i));
            int64_t t = from;
            MoonView v = ViewAt(t, moon);
            while (t < to) {
                const int64_t step = std::min(std::max<int64_t>(1, int64_t(std::ceil(v.calm[p])) - 1), to - t);
                const MoonView w = ViewAt(t + step, moon);
                if (w.on[p] != v.on[p]) stepped.push_back(t + step);
                t += step;
                v = w;
            }
            EXPECT_EQ(stepped, scanned) << "moon " << moon << " " << phenomenonNames[p];
        }
    }
}

// The calm is long where nothing is near: a year of all phenomena of all moons, one phenomenon
// at a time, takes few evaluations (the tool has a second for it).
TEST(ephemeris_precise_moon_phenomena, AYearOfPhenomenaTakesFewSteps) {
    const int64_t from = Utc(2027, 1, 1, 0, 0, 0), to = Utc(2028, 1, 1, 0, 0, 0);
    long evaluations = 0, changes = 0;
    for (int moon = 1; moon <= 4; ++moon) {
        for (int p = 0; p < PhenomenonCount; ++p) {
            int64_t t = from;
            MoonView v = ViewAt(t, moon);
            while (t < to) {
                const int64_t step = std::max<int64_t>(1, int64_t(std::ceil(v.calm[p])) - 1);
                const MoonView w = ViewAt(t + step, moon);
                ++evaluations;
                changes += w.on[p] != v.on[p];
                t += step;
                v = w;
            }
        }
    }
    EXPECT_GT(changes, 2500);
    EXPECT_LT(evaluations, 40 * changes) << evaluations << " evaluations for " << changes << " changes";
}

// Where the shadow leaves the disk, the point where it falls and the point the terminator's
// plane gives agree: the offsets do not jump.
TEST(ephemeris_precise_moon_phenomena, ShadowOffsetsDoNotJumpAtTheLimb) {
    const int64_t at = Utc(2025, 6, 16, 13, 24, 12);
    const MoonView before = ViewAt(at - 1, 1), after = ViewAt(at, 1);
    ASSERT_FALSE(before.on[static_cast<int>(Phenomenon::Shadow)]);
    ASSERT_TRUE(after.on[static_cast<int>(Phenomenon::Shadow)]);
    const double step = std::hypot(after.shadowWest - before.shadowWest, after.shadowNorth - before.shadowNorth);
    EXPECT_LT(step, 0.01) << "equatorial radii in one second";
    EXPECT_NEAR(std::hypot(after.shadowWest, after.shadowNorth * JupiterEquatorialRadiusKm / JupiterPolarRadiusKm), 1,
                0.02);
}

// Every path's lanes (two pairs, or one register of four with AVX) give the same bits, and so
// does each moon alone in plain doubles, whichever others come with it: offsets, angles, every
// phenomenon and calm, every margin and the places the contacts are judged from.
TEST(ephemeris_precise_moon_phenomena, EveryPathAndEverySetOfMoonsGivesTheSameBits) {
    for (int64_t s : SpreadInstants(400, 24)) {
        const JupiterView view = ComputeJupiterView(TtSecondsOf(s, TimeScale::UT));
        const PhenomenaFrame frame = MakePhenomenaFrame(view);
        L12State states[5];
        ComputeL12States(view.emittedDays, 0x1e, states);
        MoonView base[5];
        MoonMargins baseMargins[5];
        MoonPlaces basePlaces[5];
        ComputeMoonsPhenomenaWith(SinCosPath::Sse2, view, frame, 0x1e, states, base, baseMargins, basePlaces);
        struct Run {
            SinCosPath path;
            uint8_t moons;
        };
        std::vector<Run> runs = {{SinCosPath::Sse2, 0x02}, {SinCosPath::Sse2, 0x0c}, {SinCosPath::Sse2, 0x14},
                                 {SinCosPath::Sse2, 0x10}};
        for (SinCosPath path : {SinCosPath::Avx, SinCosPath::Avx512})
            if (SinCosPathAvailable(path)) runs.insert(runs.end(), {{path, 0x1e}, {path, 0x1a}, {path, 0x06}});
        for (const Run& run : runs) {
            MoonView views[5];
            MoonMargins margins[5];
            MoonPlaces places[5];
            ComputeMoonsPhenomenaWith(run.path, view, frame, run.moons, states, views, margins, places);
            for (int i = 1; i <= 4; ++i) {
                if (!(run.moons & (1u << i))) continue;
                const MoonView &a = views[i], &b = base[i];
                const std::string where = "moon " + std::to_string(i) + " of " + std::to_string(run.moons) + " path " +
                                          std::to_string(int(run.path)) + " at " + std::to_string(s);
                const double got[] = {a.west, a.north, a.angle, a.radius, a.shadowWest, a.shadowNorth,
                                      margins[i].sightDisk, margins[i].litEllipse, margins[i].shadowEllipse,
                                      margins[i].eclipseDisk, places[i].place.x, places[i].seen.z};
                const double want[] = {b.west, b.north, b.angle, b.radius, b.shadowWest, b.shadowNorth,
                                       baseMargins[i].sightDisk, baseMargins[i].litEllipse,
                                       baseMargins[i].shadowEllipse, baseMargins[i].eclipseDisk,
                                       basePlaces[i].place.x, basePlaces[i].seen.z};
                for (size_t k = 0; k < sizeof got / sizeof got[0]; ++k)
                    ASSERT_EQ(Bits(got[k]), Bits(want[k])) << where << " #" << k;
                for (int p = 0; p < PhenomenonCount; ++p) {
                    ASSERT_EQ(a.on[p], b.on[p]) << where;
                    ASSERT_EQ(Bits(a.calm[p]), Bits(b.calm[p])) << where;
                    ASSERT_EQ(Bits(margins[i].seconds[p]), Bits(baseMargins[i].seconds[p])) << where;
                }
            }
        }
    }
}

}  // namespace
