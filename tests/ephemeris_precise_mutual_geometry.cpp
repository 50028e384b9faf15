// The pairs' geometry of the precise theory: its distances keep within the bounds it promises
// (which the mutual events' search steps by), and its sky agrees with the moons' own offsets
// and depths.
#include "ephemeris/precise/mutual_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ephemeris/civil_days.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/precise_theory.h"

namespace {

constexpr uint8_t AllMoons = 0x1e;

MutualSky PairsAt(int64_t seconds) {
    MutualSky sky;
    PreciseTheory(TimeScale::UT).computeMutual(seconds, AllMoons, sky);
    return sky;
}

// What the face promises of a distance t seconds on (t < 0: back): between the lower bound,
// from its rate, and the upper one, from the speed of its two ends.
void ExpectWithinBounds(double now, double rate, double speed, double later, const PairView& v, double t,
                        const std::string& what) {
    const double s = std::fabs(t);
    const double lower = now + (t > 0 ? rate : -rate) * s - v.slack * s - v.accel * s * s / 2;
    const double upper = now + (speed + v.slack) * s + v.accel * s * s / 2;
    EXPECT_GE(later, lower) << what;
    EXPECT_LE(later, upper) << what;
}

TEST(MutualGeometry, EveryDistanceKeepsWithinItsBounds) {
    // Instants through the season under way and the last one, eleven hours and a bit apart so
    // that every pair is met in every configuration, each looked at from a second to four hours
    // on and back.
    const int64_t from = DaysFromCivil(2026, 5, 1) * SecondsPerDay, to = DaysFromCivil(2027, 9, 1) * SecondsPerDay;
    const double offsets[] = {1, 7, 60, 600, 3600, 14400, -1, -60, -3600, -14400};
    int looked = 0;
    for (int64_t s = from; s < to; s += 40013) {
        const MutualSky now = PairsAt(s);
        for (double t : offsets) {
            const MutualSky later = PairsAt(s + static_cast<int64_t>(t));
            for (int p = 0; p < PairCount; ++p) {
                const PairView& a = now.pair[p];
                const PairView& b = later.pair[p];
                const std::string what = "pair " + std::to_string(p) + " at " + std::to_string(s) + " + " +
                                         std::to_string(static_cast<int64_t>(t));
                ExpectWithinBounds(a.separation, a.separationRate, a.separationSpeed, b.separation, a, t,
                                   what + ", on the sky");
                // The lit moon can change sides only far from any shadow: there the offset is no
                // shadow's.
                if (a.firstCasts == b.firstCasts) {
                    ExpectWithinBounds(a.shadowOffset, a.shadowOffsetRate, a.shadowOffsetSpeed, b.shadowOffset, a, t,
                                       what + ", in sunlight");
                    const double s2 = std::fabs(t);
                    EXPECT_LE(std::fabs((b.sunRadius + b.casterRadius) - (a.sunRadius + a.casterRadius)), a.slack * s2)
                        << what << ", the penumbra";
                    EXPECT_LE(std::fabs(std::fabs(b.casterRadius - b.sunRadius) - std::fabs(a.casterRadius - a.sunRadius)),
                              a.slack * s2)
                        << what << ", the umbra";
                }
                EXPECT_LE(std::fabs((b.skyRadius[0] + b.skyRadius[1]) - (a.skyRadius[0] + a.skyRadius[1])),
                          a.slack * std::fabs(t))
                    << what << ", the disks";
                ++looked;
            }
        }
    }
    EXPECT_GT(looked, 6000);
}

TEST(MutualGeometry, TheSkyIsTheMoonsOwnOffsets) {
    // The separation on the sky is the distance between the two moons' offsets as the positions
    // give them (Jupiter radii times the radius), to the last metres their rounding leaves.
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    for (int64_t s = DaysFromCivil(2026, 9, 1) * SecondsPerDay; s < DaysFromCivil(2026, 9, 30) * SecondsPerDay;
         s += 7919) {
        MoonSky moons;
        theory.compute(s, AllMoons, moons);
        const MutualSky pairs = PairsAt(s);
        for (int p = 0; p < PairCount; ++p) {
            const MoonView& a = moons.moon[pairFirst[p]];
            const MoonView& b = moons.moon[pairSecond[p]];
            const double offsets = JupiterEquatorialRadiusKm * std::hypot(a.west - b.west, a.north - b.north);
            EXPECT_NEAR(pairs.pair[p].separation, offsets, 1e-6 * offsets + 1e-3) << p << " at " << s;
            const PairView& v = pairs.pair[p];
            EXPECT_NEAR(v.skyRadius[0] / moonRadiusKm[pairFirst[p]], 1, 0.004);
            EXPECT_NEAR(v.skyRadius[1] / moonRadiusKm[pairSecond[p]], 1, 0.004);
            EXPECT_EQ(v.litRadius, moonRadiusKm[v.firstCasts ? pairSecond[p] : pairFirst[p]]);
        }
    }
}

TEST(MutualGeometry, TheMoonInFrontIsTheNearerOne) {
    // The moons' angles from inferior conjunction put each at a depth -r cos(angle) along the
    // line of sight (radii): the pair's nearer moon is the one less deep, wherever they differ
    // by more than a radius.
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    int compared = 0;
    for (int64_t s = DaysFromCivil(2026, 9, 1) * SecondsPerDay; s < DaysFromCivil(2026, 12, 1) * SecondsPerDay;
         s += 3 * 3600 + 17) {
        MoonSky moons;
        theory.compute(s, AllMoons, moons);
        const MutualSky pairs = PairsAt(s);
        for (int p = 0; p < PairCount; ++p) {
            const MoonView& a = moons.moon[pairFirst[p]];
            const MoonView& b = moons.moon[pairSecond[p]];
            const double depthA = -a.radius * std::cos(a.angle), depthB = -b.radius * std::cos(b.angle);
            if (std::fabs(depthA - depthB) < 1) continue;
            EXPECT_EQ(pairs.pair[p].firstNearer, depthA < depthB) << p << " at " << s;
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
}

}  // namespace
