// The moon position model: a low-precision analytic theory of the Earth-Jupiter geometry and
// the four large moons. Every formula is evaluated in the order the theory was published in
// (left to right, products before sums); with -ffp-contract=off that gives the same doubles on
// every machine, which the tests and korvel-positions --digits 17 rely on.
#include "ephemeris/moon_model.h"

#include <cmath>

#include "ephemeris/instant.h"

namespace {

// Days since 31 December 1899, 12:00 UT.
constexpr double EpochJulianDay = 2415020;
// The speed of light in AU per day: turns the Earth-Jupiter distance into light time.
constexpr double LightAuPerDay = 173.1446335;

// Angles at the epoch (degrees), Io to Callisto.
constexpr double moonStart[5] = {0, 84.5506, 41.5015, 109.977, 176.3586};

double Rad(double x) { return DegreesToRadians(x); }
double Wrap(double x) { return NormalizeAngle(x); }

struct Geometry {
    double jupiterCentre;  // B, Jupiter's equation of the centre, radians
    double delta;          // Earth-Jupiter distance, AU
    double psi;            // phase angle, radians
    double lightDays;      // d', the day count less the light time
    double earthDecl;      // De, degrees
};

Geometry EarthJupiterGeometry(double d) {
    double v = Wrap(Rad(0.00111587 * d + 134.63));
    double sinV = std::sin(v);
    double m = Wrap(Rad(0.9856003 * d + 358.476));
    double n = Wrap(Rad((0.0830853 * d + 225.328) + 0.33 * sinV));
    double j = Wrap(Rad((0.9025179 * d + 221.647) - 0.33 * sinV));
    double a = Rad(1.916 * std::sin(m) + 0.02 * std::sin(2 * m));
    double b = Rad(5.552 * std::sin(n) + 0.167 * std::sin(2 * n));
    double k = Wrap((j + a) - b);
    double sunEarth = (1.00014 - 0.01672 * std::cos(m)) - 0.00014 * std::cos(2 * m);
    double sunJupiter = (5.20867 - 0.25192 * std::cos(n)) - 0.0061 * std::cos(2 * n);
    double delta = std::sqrt((sunJupiter * sunJupiter + sunEarth * sunEarth) -
                             ((2 * sunJupiter) * sunEarth) * std::cos(k));
    double psi = ArcSine((sunEarth * std::sin(k)) / delta);
    double lightDays = d - delta / LightAuPerDay;
    // The heliocentric longitude takes d, not d': the theory's own choice, kept.
    double lambda = Wrap(Rad((0.083091 * d + 238.05) + 0.33 * sinV) + b);
    double ds = 3.07 * std::sin(Rad(44.5) + lambda);
    double de = (ds - (2.15 * std::sin(psi)) * std::cos(Rad(24) + lambda)) -
                (1.31 * (sunJupiter - delta)) * std::sin(lambda - Rad(99.4)) / delta;
    return Geometry{b, delta, psi, lightDays, de};
}

}  // namespace

void ComputeMoonPositions(uint16_t day, uint16_t month, uint16_t year,
                          uint16_t hour, uint16_t minute, uint16_t second,
                          MoonEphemeris& ephemeris, MoonModelDetail* detail) {
    double jd = JulianDayFromDate(day, month, year, hour, minute, second);
    double d = jd - EpochJulianDay;
    Geometry geo = EarthJupiterGeometry(d);

    double u[5] = {};
    for (int i = 1; i <= 4; ++i) {
        u[i] = Wrap((Rad(moonRate[i] * geo.lightDays + moonStart[i]) + geo.psi) -
                    geo.jupiterCentre);
    }
    double g = Wrap(Rad(50.310674 * geo.lightDays + 187.3));
    double h = Wrap(Rad(21.569229 * geo.lightDays + 311.1));

    // Both corrections come from the uncorrected angles of all four moons.
    ephemeris.orbitPerturbation[1] = Rad(0.472 * std::sin(2 * (u[1] - u[2])));
    ephemeris.orbitPerturbation[2] = Rad(1.073 * std::sin(2 * (u[2] - u[3])));
    ephemeris.orbitPerturbation[3] = Rad(0.174 * std::sin(g));
    ephemeris.orbitPerturbation[4] = Rad(0.845 * std::sin(h));
    ephemeris.orbitRadius[1] = moonRadiusMean[1] - moonRadiusSwing[1] * std::cos(2 * (u[1] - u[2]));
    ephemeris.orbitRadius[2] = moonRadiusMean[2] - moonRadiusSwing[2] * std::cos(2 * (u[2] - u[3]));
    ephemeris.orbitRadius[3] = moonRadiusMean[3] - moonRadiusSwing[3] * std::cos(g);
    ephemeris.orbitRadius[4] = moonRadiusMean[4] - moonRadiusSwing[4] * std::cos(h);

    double sinDe = std::sin(Rad(geo.earthDecl));
    for (int i = 1; i <= 4; ++i) {
        double angle = Wrap(u[i] + ephemeris.orbitPerturbation[i]);
        ephemeris.orbitAngle[i] = angle;
        ephemeris.westOffset[i] = std::sin(angle) * ephemeris.orbitRadius[i];
        ephemeris.northOffset[i] = ((-ephemeris.orbitRadius[i]) * std::cos(angle)) * sinDe;
    }

    if (detail != nullptr) {
        detail->julianDay = jd;
        detail->earthJupiterDistance = geo.delta;
        detail->phaseAngle = geo.psi;
        detail->earthDeclination = geo.earthDecl;
    }
}
