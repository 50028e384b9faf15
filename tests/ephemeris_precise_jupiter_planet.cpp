// Jupiter itself: the central meridians against their definition and beside a peer, the
// apparent place against ERFA's own, the lean of the pole against ERFA's position angle, the
// magnitude against its authors' worked values, the disk against JPL's and against the outline
// of the spheroid itself.
#include "ephemeris/precise/jupiter_planet.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/precise/l12_theory.h"
#include "tests/support/test_files.h"

namespace {

constexpr double Degree = 0.017453292519943295;
constexpr double ArcsecondsPerDegree = 3600;

int64_t At(const std::string& text) {
    const InstantReading r = ReadInstant(text, 0);
    EXPECT_EQ(r.fault, nullptr) << text;
    return r.seconds;
}

// a - b in degrees, taken to -180..180.
double Apart(double a, double b) { return std::remainder(a - b, 360.0); }

struct Instant {
    const char* what;
    const char* when;  // TT
};

constexpr Instant instants[] = {
    {"J2000 itself", "2000-01-01T12:00"},
    {"the start of the twentieth century", "1900-03-01T06:00"},
    {"the month of the magazine's list", "2019-01-20T00:00"},
    {"an opposition", "2027-02-11T03:30"},
    {"near the theory's first years", "1200-07-01T00:00"},
    {"near its last", "2750-11-30T18:00"},
};

// The Explanatory Supplement's way of putting it, in spherical trigonometry: the Earth seen
// from Jupiter at declination D and K east of the node of Jupiter's equator, from Jupiter's
// geocentric right ascension and declination (ICRF) and its pole's; the central meridian of
// a System is its prime meridian W less K. W, the pole and the Systems' rates from their
// sources (jupiter_planet.h, jupiter_view.cpp), at the light's departure.
TEST(JupiterPlanet, CentralMeridiansFollowTheirDefinition) {
    const double w0[3] = {67.1, 43.3, 284.95}, rate[3] = {877.900, 870.270, 870.536};
    for (const Instant& i : instants) {
        const int64_t seconds = At(i.when);
        const JupiterView view = ComputeJupiterView(static_cast<double>(seconds));
        JupiterDisk disk;
        ComputeJupiterDisk(seconds, TimeScale::TT, disk);
        const Vec3 g = view.geocentric;
        const double ra = std::atan2(g.y, g.x), dec = std::asin(g.z / Norm(g));
        const double lightDays = Norm(g) / LightKmPerSecond / SecondsPerDay;
        const double d = static_cast<double>(seconds) / SecondsPerDay + UnixEpochJulianDay - 2451545.0 - lightDays;
        const double t = d / 36525;
        const double ra0 = (268.056595 - 0.006499 * t) * Degree, dec0 = (64.495303 + 0.002413 * t) * Degree;
        const double sinD = -std::sin(dec0) * std::sin(dec) - std::cos(dec0) * std::cos(dec) * std::cos(ra0 - ra);
        const double cosDsinK = std::sin(dec0) * std::cos(dec) * std::cos(ra0 - ra) - std::cos(dec0) * std::sin(dec);
        const double cosDcosK = std::cos(dec) * std::sin(ra0 - ra);
        const double k = std::atan2(cosDsinK, cosDcosK) / Degree;
        for (int s = 0; s < 3; ++s) {
            const double cm = std::fmod(w0[s] + std::fmod(rate[s] * d, 360.0) - k, 360.0);
            EXPECT_NEAR(Apart(disk.centralMeridian[s], cm), 0, 1e-6) << i.what << ", System " << s + 1;
            EXPECT_GE(disk.centralMeridian[s], 0) << i.what;
            EXPECT_LT(disk.centralMeridian[s], 360) << i.what;
        }
        EXPECT_NEAR(disk.earthLatitude, std::asin(sinD) / Degree, 1e-7) << i.what;
        // The two angles of the triangle Sun - Earth - Jupiter, from its sides.
        const double r = Norm(view.heliocentric), delta = Norm(g), earth = Norm(view.heliocentric - g);
        const double phase = std::acos((r * r + delta * delta - earth * earth) / (2 * r * delta)) / Degree;
        const double elongation = std::acos((earth * earth + delta * delta - r * r) / (2 * earth * delta)) / Degree;
        EXPECT_NEAR(disk.phase, phase, 1e-7) << i.what;
        EXPECT_NEAR(disk.elongation, elongation, 1e-7) << i.what;
        EXPECT_NEAR(disk.distance, delta / KilometresPerAu, 1e-12) << i.what;
        EXPECT_NEAR(disk.lightTime, lightDays * SecondsPerDay, 1e-5) << i.what;
    }
}

// python3-ephem's cmlI and cmlII (tests/data/jupiter_central_meridians_ephem.txt) run low by
// 0.67 to 0.93 degrees over 2000 to 2030, growing with the years; its System I constant sits
// 0.057 degrees further from the Almanac's than its System II.
TEST(JupiterPlanet, CentralMeridiansBesidePythonEphem) {
    double sum = 0, least = 360, most = -360;
    int rows = 0;
    for (const std::string& line : DataLines("jupiter_central_meridians_ephem.txt")) {
        std::istringstream in(line);
        std::string instant;
        double cml1 = 0, cml2 = 0;
        ASSERT_TRUE(in >> instant >> cml1 >> cml2) << line;
        JupiterDisk disk;
        ComputeJupiterDisk(At(instant), TimeScale::UT, disk);
        const double low2 = Apart(disk.centralMeridian[1], cml2), low1 = Apart(disk.centralMeridian[0], cml1);
        EXPECT_GT(low2, 0.6) << instant;
        EXPECT_LT(low2, 1.0) << instant;
        EXPECT_NEAR(low1 - low2, 0.057, 0.003) << instant;
        sum += low2;
        least = std::fmin(least, low2);
        most = std::fmax(most, low2);
        ++rows;
    }
    EXPECT_EQ(rows, 62);
    std::printf("python3-ephem's System II against ours over %d instants of 2000 to 2030: %.2f degrees low on "
                "average, %.2f to %.2f\n", rows, sum / rows, least, most);
}

// ERFA's own apparent place (eraApci13 and eraAtciq: its Earth, IAU 2006/2000A precession and
// nutation, the Sun's deflection, the aberration) of the vector ours comes from, taken from its
// intermediate right ascension to the equinox by the equation of the origins. Ours turns to the
// equator of date by a faster model without the frame bias: 0.1 arcseconds covers both.
TEST(JupiterPlanet, ApparentPlaceIsErfasOwnForTheSameVector) {
    double worst = 0;
    for (const Instant& i : instants) {
        const int64_t seconds = At(i.when);
        if (CivilFromSeconds(seconds).year < 1900 || CivilFromSeconds(seconds).year > 2100) continue;
        JupiterDisk disk;
        ComputeJupiterDisk(seconds, TimeScale::TT, disk);
        const JupiterView view = ComputeJupiterView(static_cast<double>(seconds));
        eraASTROM astrom;
        double eo = 0;
        eraApci13(UnixEpochJulianDay, static_cast<double>(seconds) / SecondsPerDay, &astrom, &eo);
        const Vec3 g = (1 / KilometresPerAu) * view.geocentric;
        double barycentric[3] = {astrom.eb[0] + g.x, astrom.eb[1] + g.y, astrom.eb[2] + g.z};
        double ra = 0, dec = 0, distance = 0, direction[3];
        eraPn(barycentric, &distance, direction);
        eraC2s(direction, &ra, &dec);
        // The parallax from the barycentre turns the direction into the geocentric one exactly.
        double ri = 0, di = 0;
        eraAtciq(ra, dec, 0, 0, 1 / distance / ERFA_DAS2R, 0, &astrom, &ri, &di);
        const double raOfDate = eraAnp(ri - eo) / Degree, decOfDate = di / Degree;
        const double across = Apart(disk.rightAscension, raOfDate) * std::cos(di) * ArcsecondsPerDegree;
        const double along = (disk.declination - decOfDate) * ArcsecondsPerDegree;
        EXPECT_NEAR(across, 0, 0.1) << i.what;
        EXPECT_NEAR(along, 0, 0.1) << i.what;
        worst = std::fmax(worst, std::hypot(across, along));
    }
    std::printf("largest distance from ERFA's apparent place: %.3f arcseconds\n", worst);
}

// The pole's position angle is the one ERFA's eraPas finds from the disk's centre to the tip of
// its north pole, both turned to the true equator and equinox of date (IAU 2006/2000A).
TEST(JupiterPlanet, PoleAngleIsWhereThePoleTipStandsOnTheSky) {
    for (const Instant& i : instants) {
        const int64_t seconds = At(i.when);
        JupiterDisk disk;
        ComputeJupiterDisk(seconds, TimeScale::TT, disk);
        const JupiterView view = ComputeJupiterView(static_cast<double>(seconds));
        double turn[3][3];
        eraPnm06a(UnixEpochJulianDay, static_cast<double>(seconds) / SecondsPerDay, turn);
        const Vec3 tip = view.geocentric + JupiterPolarRadiusKm * view.pole;
        double centre[3] = {view.geocentric.x, view.geocentric.y, view.geocentric.z}, top[3] = {tip.x, tip.y, tip.z};
        double c[3], p[3], ra1 = 0, dec1 = 0, ra2 = 0, dec2 = 0;
        eraRxp(turn, centre, c);
        eraRxp(turn, top, p);
        eraC2s(c, &ra1, &dec1);
        eraC2s(p, &ra2, &dec2);
        const double angle = eraAnp(eraPas(ra1, dec1, ra2, dec2)) / Degree;
        EXPECT_NEAR(Apart(disk.poleAngle, angle), 0, 0.01) << i.what;
        // Jupiter's pole leans at most 27 degrees from the celestial north.
        EXPECT_LT(std::fabs(Apart(disk.poleAngle, 0)), 27) << i.what;
    }
}

// The authors' own test output (Ap_Mag_Output_V3.txt, published with the paper at the
// SourceForge project planetary-magnitudes; the values as skyfield's test_magnitudes_raw.py
// quotes them): one case of each formula, to the thousandth they print.
TEST(JupiterPlanet, MagnitudeIsItsAuthorsWorkedValues) {
    struct Case {
        const char* what;
        double r, delta, phase, magnitude;
    };
    const Case cases[] = {
        {"near conjunction, the geocentric formula", 5.446231815414, 6.44985867459088, 0.2446, -1.667},
        {"near opposition, the geocentric formula", 4.957681473205, 3.95393078136013, 0.3431, -2.934},
        {"at a phase no Earth sees, the other formula", 5.227587855371, 5.23501920009381, 147.0989, 0.790},
    };
    for (const Case& c : cases) EXPECT_NEAR(JupiterMagnitude(c.r, c.delta, c.phase), c.magnitude, 0.0005) << c.what;
}

// JPL Horizons' apparent diameter (tests/data/jupiter_diameter_horizons.txt): ours stands on a
// distance within 1e-4 of JPL's, so within 0.01 arcseconds at 40.
TEST(JupiterPlanet, EquatorialDiameterIsJplsAngularDiameter) {
    int rows = 0;
    for (const std::string& line : DataLines("jupiter_diameter_horizons.txt")) {
        std::istringstream in(line);
        std::string instant;
        double diameter = 0;
        ASSERT_TRUE(in >> instant >> diameter) << line;
        JupiterDisk disk;
        ComputeJupiterDisk(At(instant), TimeScale::UT, disk);
        EXPECT_NEAR(disk.equatorialDiameter, diameter, 0.01) << instant;
        ++rows;
    }
    EXPECT_EQ(rows, 3);
}

// The outline's semi-axis across the equator is the farthest any point of the spheroid stands
// from the centre along the projected pole, found here point by point; the disk's two
// diameters stand in the same ratio at the Earth's latitude it gives.
TEST(JupiterPlanet, PolarDiameterIsTheSpheroidsOutline) {
    const double a = JupiterEquatorialRadiusKm, b = JupiterPolarRadiusKm;
    for (double latitude : {0.0, 3.3, -3.9, 30.0, -61.0, 90.0}) {
        const double D = latitude * Degree;
        double farthest = 0;
        for (int k = 0; k <= 200000; ++k) {
            const double phi = -90 * Degree + k * (180 * Degree / 200000);
            // A meridian point's height along the projected pole, on the far meridian's side.
            farthest = std::fmax(farthest, a * std::cos(phi) * std::fabs(std::sin(D)) + b * std::sin(phi) * std::cos(D));
        }
        EXPECT_NEAR(ApparentPolarRadiusKm(D), farthest, 1e-3) << latitude;
    }
    for (const Instant& i : instants) {
        JupiterDisk disk;
        ComputeJupiterDisk(At(i.when), TimeScale::TT, disk);
        EXPECT_NEAR(disk.polarDiameter / disk.equatorialDiameter,
                    ApparentPolarRadiusKm(disk.earthLatitude * Degree) / JupiterEquatorialRadiusKm, 1e-9)
            << i.what;
        EXPECT_LT(disk.polarDiameter, disk.equatorialDiameter) << i.what;
    }
}

}  // namespace

namespace {

// Io's orbit lies within 0.05 degrees of Jupiter's equator (its forced inclination), so the
// normal of its plane, from the L1.2 series' own position and velocity, is a second pole that
// owes nothing to the IAU rotation elements: the disk's position angle and the tilt toward the
// Earth must be its own to a tenth of a degree. A pole read from the wrong side, an east taken
// for the west or a latitude of the wrong sign is off by tens of degrees.
TEST(ephemeris_precise_jupiter_planet, ThePoleIsTheNormalOfIosOrbit) {
    for (double jd : {2415020.5, 2451545.0, 2461407.5, 2462000.25, 2466000.75, 2488070.0}) {
        const int64_t seconds = std::llround((jd - 2440587.5) * 86400);
        JupiterDisk disk;
        ComputeJupiterDisk(seconds, TimeScale::TT, disk);
        const JupiterView view = ComputeJupiterView(static_cast<double>(seconds));
        L12State states[5];
        ComputeL12States(view.emittedDays, 1u << 1, states);
        const L12State& io = states[1];
        const Vec3 normal = Unit(Cross(Vec3{io.position[0], io.position[1], io.position[2]},
                                       Vec3{io.velocity[0], io.velocity[1], io.velocity[2]}));
        // On the sky of date, as the position angle is measured.
        double npb[3][3];
        eraPnm06a(jd, 0, npb);
        const auto ofDate = [&npb](Vec3 v) {
            return Vec3{npb[0][0] * v.x + npb[0][1] * v.y + npb[0][2] * v.z, npb[1][0] * v.x + npb[1][1] * v.y + npb[1][2] * v.z,
                        npb[2][0] * v.x + npb[2][1] * v.y + npb[2][2] * v.z};
        };
        const Vec3 sight = ofDate(view.sight);
        const Vec3 north = Unit(Across(Vec3{0, 0, 1}, sight));
        const Vec3 east = Cross(north, sight);
        const Vec3 seen = Across(ofDate(normal), sight);
        const double orbitAngle = std::atan2(Dot(seen, east), Dot(seen, north)) / Degree;
        EXPECT_NEAR(Apart(disk.poleAngle, orbitAngle), 0, 0.1) << "JD " << jd;
        EXPECT_NEAR(disk.earthLatitude, std::asin(-Dot(normal, view.sight)) / Degree, 0.1) << "JD " << jd;
        // Jupiter's pole stands within about 3.3 degrees of its orbit's, and the Earth's orbit
        // within 1.3 of Jupiter's: the Earth is never more than about 4 degrees off its equator.
        EXPECT_LT(std::fabs(disk.earthLatitude), 4.2) << "JD " << jd;
    }
}

}  // namespace
