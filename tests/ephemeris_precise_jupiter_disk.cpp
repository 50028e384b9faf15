// Jupiter's disk on the sky: the pole's position angle, the Earth's latitude on the planet and
// the outline's polar radius.
#include "ephemeris/precise/jupiter_disk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ephemeris/instant.h"
#include "ephemeris/precise/l12_theory.h"

namespace {

constexpr double UnixEpochJulianDay = 2440587.5;

double Degrees(double radians) { return radians / RadiansPerDegree; }

// The difference of two angles, degrees in (-180, 180].
double AngleApart(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Io's orbit lies within 0.05 degrees of Jupiter's equator (its forced inclination), so the
// normal of its plane, from the L1.2 series' own position and velocity, is a second pole that
// owes nothing to the IAU rotation elements the disk is turned by: its position angle on the
// sky and its tilt toward the Earth must be the disk's, to a tenth of a degree. A pole read
// from the wrong side, an east taken for the west or a latitude of the wrong sign is off by
// tens of degrees.
TEST(ephemeris_precise_jupiter_disk, ThePoleIsTheNormalOfIosOrbit) {
    for (double jd : {2415020.5, 2451545.0, 2461407.5, 2462000.25, 2466000.75, 2488070.0}) {
        const double tt = (jd - UnixEpochJulianDay) * 86400;
        const JupiterView view = ComputeJupiterView(tt);
        L12State states[5];
        ComputeL12States(view.emittedDays, 1u << 1, states);
        const L12State& io = states[1];
        const Vec3 normal = Unit(Cross(Vec3{io.position[0], io.position[1], io.position[2]},
                                       Vec3{io.velocity[0], io.velocity[1], io.velocity[2]}));
        const Vec3 north = Unit(Across(Vec3{0, 0, 1}, view.sight));
        const Vec3 east = Cross(north, view.sight);
        const Vec3 seen = Across(normal, view.sight);
        const double orbitAngle = Degrees(std::atan2(Dot(seen, east), Dot(seen, north)));
        const JupiterDisk disk = DiskOf(view);
        EXPECT_NEAR(AngleApart(Degrees(disk.poleAngle), orbitAngle), 0, 0.1) << "JD " << jd;
        EXPECT_NEAR(Degrees(EarthLatitudeOf(view)), Degrees(std::asin(-Dot(normal, view.sight))), 0.1) << "JD " << jd;
        // Jupiter's pole stands within about 3.3 degrees of its orbit's, and the Earth's orbit
        // within 1.3 of Jupiter's: the Earth is never more than about 4 degrees off its equator.
        EXPECT_LT(std::fabs(Degrees(EarthLatitudeOf(view))), 4.2) << "JD " << jd;
    }
}

// Made-up views along the x axis (the sky's north is +z there, its east +y): the pole turned
// from north toward east or west, tipped toward the Earth or away.
TEST(ephemeris_precise_jupiter_disk, TheOutlineAndTheAngleOfMadeUpViews) {
    struct Case {
        const char* what;
        double eastward, towardEarth;  // degrees the pole is turned from the sky's north
        double poleAngle, polarRadius;
    };
    const double flat = JupiterPolarRadiusKm / JupiterEquatorialRadiusKm;
    const Case cases[] = {
        {"the pole at the sky's north, square to the line: the planet's own flattening", 0, 0, 0, flat},
        {"turned 30 degrees east: a position angle of +30", 30, 0, 30, flat},
        {"turned 40 degrees west: -40", -40, 0, -40, flat},
        {"turned half round: the pole at the sky's south", 180, 0, 180, flat},
        {"tipped 90 degrees toward the Earth: a round disk", 0, 90, 0, 1},
        {"tipped 30 degrees away: the outline as seen from 30 degrees south",
         0, -30, 0, std::sqrt(0.25 + flat * flat * 0.75)},
    };
    for (const Case& c : cases) {
        JupiterView view;
        view.sight = {1, 0, 0};
        view.distance = 6e8;
        const double e = c.eastward * RadiansPerDegree, t = c.towardEarth * RadiansPerDegree;
        // Toward the Earth is -x, against the line of sight.
        view.pole = {-std::sin(t), std::cos(t) * std::sin(e), std::cos(t) * std::cos(e)};
        view.north = Unit(Across(view.pole, view.sight));
        if (c.towardEarth == 90) view.north = {0, 0, 1};
        const JupiterDisk disk = DiskOf(view);
        EXPECT_NEAR(std::fabs(AngleApart(Degrees(disk.poleAngle), c.poleAngle)), 0, 1e-9) << c.what;
        EXPECT_NEAR(disk.polarRadius, c.polarRadius, 1e-12) << c.what;
        EXPECT_NEAR(Degrees(EarthLatitudeOf(view)), c.towardEarth, 1e-9) << c.what;
    }
}

// 71492 km seen from 6e8 km: 24.577 arcseconds (the radius, not the diameter).
TEST(ephemeris_precise_jupiter_disk, TheApparentRadius) {
    JupiterView view;
    view.sight = {1, 0, 0};
    view.pole = view.north = {0, 0, 1};
    view.distance = 6e8;
    EXPECT_NEAR(DiskOf(view).equatorialArcseconds, 24.577, 0.001);
}

}  // namespace
