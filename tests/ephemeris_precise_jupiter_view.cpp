// Jupiter as seen from the Earth: the frame and light time of the planets' table as the precise
// theory uses them, the sky's directions and the sunlight in Jupiter's frame.
#include "ephemeris/precise/jupiter_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/planet_table.h"

namespace {

constexpr double UnixEpochJulianDay = 2440587.5;
constexpr double ArcsecondsPerRadian = 206264.806;

double TtSecondsOfJulianDay(double jd) { return (jd - UnixEpochJulianDay) * 86400; }

// A different ephemeris of Jupiter in the same frame: a frame turned to the ecliptic would put
// Jupiter degrees away, a missing light time by 10 to 20 arcseconds. The peer's truncated VSOP87
// lies 1.2" to 7.5" and up to 22,000 km from DE431's Jupiter at these six instants (with
// eraPlan94, the precise theory's planets were up to 80" from it).
TEST(ephemeris_precise_jupiter_view, AgreesWithAnotherEphemerisWithinItsAccuracy) {
    std::ifstream file(std::string(KORVEL_TEST_DATA) + "/jupiter_geocentric_peer.txt");
    ASSERT_TRUE(file.good());
    int rows = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        double jd = 0;
        Vec3 peer;
        ASSERT_TRUE(in >> jd >> peer.x >> peer.y >> peer.z) << line;
        const JupiterView view = ComputeJupiterView(TtSecondsOfJulianDay(jd));
        const double apart = std::asin(Norm(Cross(Unit(peer), view.sight))) * ArcsecondsPerRadian;
        EXPECT_LT(apart, 10) << "JD " << jd;
        EXPECT_NEAR(view.distance, Norm(peer) * KilometresPerAu, 3e4) << "JD " << jd;
        ++rows;
    }
    EXPECT_EQ(rows, 6);
}

// The light time is iterated with Jupiter carried back by its velocity and the Sun's pull: the
// table asked directly for the emission instant agrees to a few metres, and the light takes the
// time it says.
TEST(ephemeris_precise_jupiter_view, JupiterIsWhereItWasWhenTheLightLeftIt) {
    for (double jd : {2415020.5, 2440000.5, 2451545.0, 2461000.25, 2488070.0}) {
        const JupiterView view = ComputeJupiterView(TtSecondsOfJulianDay(jd));
        const double j2000 = 2451545.0 - L12EpochJulianDay;
        const Vec3 direct = KilometresPerAu * PlanetsAt(view.emittedDays - j2000).jupiter;
        const Vec3 e = KilometresPerAu * PlanetsAt(jd - 2451545.0).earth;
        EXPECT_LT(Norm(direct - view.heliocentric), 0.01) << "JD " << jd;
        const double lightSeconds = (view.ttDays - view.emittedDays) * 86400;
        EXPECT_NEAR(Norm(direct - e) / LightKmPerSecond, lightSeconds, 1e-6) << "JD " << jd;
        EXPECT_GT(lightSeconds, 33 * 60);
        EXPECT_LT(lightSeconds, 54 * 60);
    }
}

TEST(ephemeris_precise_jupiter_view, WestAndNorthSpanTheSkyAsObserversCountThem) {
    for (double jd : {2430000.5, 2451545.0, 2470000.5}) {
        const JupiterView v = ComputeJupiterView(TtSecondsOfJulianDay(jd));
        EXPECT_NEAR(Norm(v.west), 1, 1e-12);
        EXPECT_NEAR(Norm(v.north), 1, 1e-12);
        EXPECT_NEAR(Dot(v.west, v.north), 0, 1e-12);
        EXPECT_NEAR(Dot(v.west, v.sight), 0, 1e-12);
        EXPECT_NEAR(Dot(v.north, v.sight), 0, 1e-12);
        // North leans toward Jupiter's pole; west is where right ascension decreases.
        EXPECT_GT(Dot(v.north, v.pole), 0.99);
        const double ra = std::atan2(v.sight.y, v.sight.x);
        const Vec3 east{-std::sin(ra), std::cos(ra), 0};
        EXPECT_LT(Dot(v.west, east), -0.9);
    }
}

// In Jupiter's frame the sunlight comes in aberrated by Jupiter's speed over c (4e-5 rad),
// from the side of the Sun.
TEST(ephemeris_precise_jupiter_view, SunlightIsAberratedByJupitersMotion) {
    const JupiterView v = ComputeJupiterView(TtSecondsOfJulianDay(2451545.0));
    const double tilt = std::asin(Norm(Cross(v.sunlight, Unit(v.heliocentric))));
    EXPECT_NEAR(tilt, Norm(Across(v.velocity, Unit(v.heliocentric))) / LightKmPerSecond, 1e-9);
    EXPECT_GT(tilt, 4e-5);
    EXPECT_LT(tilt, 4.7e-5);
    EXPECT_GT(Dot(v.sunlight, Unit(v.heliocentric)), 0.999);
}

}  // namespace
