// The distance from a point to an ellipse, which every contact stands on: against points whose
// distance is known in closed form, against a slow reference that finds the nearest point
// another way (bisection, in long double), and as a function that changes no faster than the
// point moves, which is what the contacts' calm seconds rest on.
#include "ephemeris/precise/ellipse_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ephemeris/precise/jupiter_view.h"

namespace {

constexpr double Re = JupiterEquatorialRadiusKm;
constexpr double Rp = JupiterPolarRadiusKm;
constexpr double Depth = 40000;

// The nearest point of the ellipse to (x, y) is (a^2 x / (t + a^2), b^2 y / (t + b^2)) for the
// one root t > -b^2 of (a x / (t + a^2))^2 + (b y / (t + b^2))^2 = 1, which falls as t grows:
// bisected between bounds where each term alone reaches one, to the last bit of a long double.
// Points on the major axis inside the evolute (|x| < (a^2 - b^2) / a) are left out: their root
// is at the pole of the second term.
double Reference(double xIn, double yIn, double aIn, double bIn) {
    const long double x = std::fabs(xIn), y = std::fabs(yIn), a = aIn, b = bIn;
    const auto f = [&](long double t) {
        const long double u = a * x / (t + a * a), v = b * y / (t + b * b);
        return u * u + v * v - 1;
    };
    long double lo = -b * b + b * y, hi = -b * b + std::sqrt(a * a * x * x + b * b * y * y);
    if (x >= a && -a * a + a * x > lo) lo = -a * a + a * x;
    for (int k = 0; k < 200; ++k) {
        const long double mid = (lo + hi) / 2;
        (f(mid) > 0 ? lo : hi) = mid;
    }
    const long double t = (lo + hi) / 2;
    const long double px = a * a * x / (t + a * a), py = b * b * y / (t + b * b);
    const long double d = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
    return static_cast<double>((x / a) * (x / a) + (y / b) * (y / b) < 1 ? -d : d);
}

TEST(EllipseDistance, KnownDistances) {
    struct Case {
        const char* what;
        double x, y, b, expected;
    };
    const double polar = 66900;  // an outline seen from a few degrees above the equator
    const Case cases[] = {
        {"on the equator, outside", Re + 2000, 0, Rp, 2000},
        {"on the equator, inside near the limb", -(Re - 1500), 0, Rp, -1500},
        {"on the pole's line, outside", 0, -(Rp + 2631.2), Rp, 2631.2},
        {"on the pole's line, inside", 0, polar - 700, polar, -700},
        {"on the outline at 30 degrees", Re * std::cos(0.5236), Rp * std::sin(0.5236), Rp, 0},
        {"on the outline at 135 degrees", Re * std::cos(2.3562), polar * std::sin(2.3562), polar, 0},
        {"far out on the equator, at Callisto's distance", 1.9e6, 0, Rp, 1.9e6 - Re},
        {"the centre, held at the depth", 0, 0, Rp, -Depth},
        {"deeper than the depth off the axes", 12000, -15000, Rp, -Depth},
        {"a circle: the distance from its centre less its radius", 30000, 50000, Re,
         std::hypot(30000.0, 50000.0) - Re},
    };
    for (const Case& c : cases) EXPECT_NEAR(EllipseDistance(c.x, c.y, Re, c.b, Depth), c.expected, 1e-6) << c.what;
    EXPECT_TRUE(std::isnan(EllipseDistance(NAN, 1000, Re, Rp, Depth))) << "no number stays none";
}

// Random points from the depth inside to Callisto's greatest distance outside, and in the band
// a few thousand km either side of the outline where the contacts are, for the outlines the
// Earth and the Sun see (Rp to Rp at 4 degrees above the equator) and a flatter one.
TEST(EllipseDistance, AgreesWithTheNearestPointFoundByBisection) {
    std::mt19937_64 random(41);
    std::uniform_real_distribution<double> turn(0, 6.283185307179586), unit(0, 1);
    const double polars[] = {Rp, std::sqrt(Rp * Rp + (Re * Re - Rp * Rp) * 0.005), 0.9 * Re};
    double worst = 0;
    int checked = 0;
    for (double b : polars) {
        for (int k = 0; k < 20000; ++k) {
            const double angle = turn(random);
            const double band = unit(random);
            const double r = k % 3 == 0   ? b - Depth + 500 + band * (Re - b + Depth + 20000)
                             : k % 3 == 1 ? Re + band * 1.9e6
                                          : b - 5000 + band * (Re - b + 10000);
            const double x = r * std::cos(angle), y = r * std::sin(angle);
            if (std::fabs(y) < 1e-3 && std::fabs(x) < Re) continue;
            const double expected = Reference(x, y, Re, b);
            if (expected < -Depth) continue;
            const double got = EllipseDistance(x, y, Re, b, Depth);
            worst = std::fmax(worst, std::fabs(got - expected));
            ++checked;
            ASSERT_NEAR(got, expected, 1e-6) << "at " << x << ", " << y << " for b = " << b;
        }
    }
    EXPECT_GT(checked, 50000);
    EXPECT_LT(worst, 1e-6);
}

// The contacts' calm seconds take a margin's change to be no larger than the moon's path: the
// distance must change by no more than the point moves, across the depth and everywhere else.
TEST(EllipseDistance, ChangesNoFasterThanThePointMoves) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> across(-120000, 120000), step(-500, 500);
    for (int k = 0; k < 200000; ++k) {
        const double x = across(random), y = across(random), dx = step(random), dy = step(random);
        const double a = EllipseDistance(x, y, Re, Rp, Depth), b = EllipseDistance(x + dx, y + dy, Re, Rp, Depth);
        ASSERT_LE(std::fabs(b - a), std::hypot(dx, dy) + 1e-7) << "from " << x << ", " << y;
    }
}

}  // namespace
