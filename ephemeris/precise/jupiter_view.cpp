// The Earth and Jupiter from the table fitted to JPL's DE431 (planet_table.h: heliocentric, ICRF,
// au and au/day, TT, which DE431's TDB follows within 2 ms). What is left of their error:
// - The table itself: Jupiter's direction from the Sun and from the Earth within 0.002" of
//   DE431, the Earth within 3 km (data/README.md): the line of sight turns by under 1e-8 rad,
//   a moon's offset from Jupiter moves by under 0.02 km.
// - DE431's "Jupiter" is the barycentre of Jupiter and its moons, some 200 km from the planet's
//   centre (up to about 230): the line of sight turns by at most 4e-7 rad, Callisto's offset
//   moves by at most 0.8 km (a tenth of a second of its motion), Io's by 0.2 km. Left as it is.
// Positions are heliocentric: the Sun moves by some 30 km about the barycentre while the light
// crosses from Jupiter, which turns the line of sight by 5e-8 rad (0.1 km at Callisto).
#include "ephemeris/precise/jupiter_view.h"

#include <cmath>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant.h"
#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/lanes.h"
#include "ephemeris/precise/planet_table.h"

namespace {

constexpr double J2000JulianDay = 2451545.0;
// The Sun's GM in AU^3/day^2 (Gauss's constant squared): Jupiter's acceleration over the light
// time, for carrying its place back by some 40 minutes to a few centimetres.
constexpr double SunGm = 0.01720209895 * 0.01720209895;
constexpr double LightAuPerDay = LightKmPerSecond * SecondsPerDay / KilometresPerAu;

// Jupiter's north pole, J2000 equator: the IAU WGCCRE report of 2015 (Archinal et al., Celestial
// Mechanics and Dynamical Astronomy 130:22, 2018), its linear terms. Its periodic terms (below
// 0.0022 degrees) would turn the pole by at most 2.4e-5 rad: the north offset of Callisto at its
// elongation by 6e-4 radii, the disk's outline by a few metres.
Vec3 NorthPole(double julianDay) {
    const double centuries = (julianDay - J2000JulianDay) / 36525;
    // Both angles' sines and cosines from one call of the deterministic sines (sincos.h).
    double s[2], c[2];
    SinCosPair((268.056595 - 0.006499 * centuries) * RadiansPerDegree,
               (64.495303 + 0.002413 * centuries) * RadiansPerDegree, s, c);
    return {c[1] * c[0], c[1] * s[0], s[1]};
}

}  // namespace

// The light left Jupiter tau days before the instant: c tau = |J(t - tau) - E(t)|, with Jupiter
// carried back from t by its velocity and the Sun's pull, which saves a second reading of the
// table: over the light time (under an hour) the terms left out move it by about a centimetre.
// tau0 = |J(t) - E| / c is a few tenths of a second off (Jupiter's speed along the line over c);
// one step of Newton's method on g(tau) = c tau - |J(t - tau) - E|, whose slope is c + u . J'
// (u the unit vector from the Earth to Jupiter then), squares that: it leaves below 1e-12 s.
EmittedJupiter JupiterAcrossLightTime(Vec3 e, Vec3 j0, Vec3 v0) {
    const double r0 = Norm(j0);
    const Vec3 pull = (-SunGm / (r0 * r0 * r0)) * j0;
    const auto at = [&](double tau) { return (j0 - tau * v0) + (0.5 * tau * tau) * pull; };
    const double first = Norm(j0 - e) / LightAuPerDay;
    const Vec3 sight = at(first) - e;
    const double distance = Norm(sight);
    const double slope = LightAuPerDay + Dot(sight, v0 - first * pull) / distance;
    const double tau = first - (LightAuPerDay * first - distance) / slope;
    return EmittedJupiter{at(tau), v0 - tau * pull, tau};
}

JupiterView ComputeJupiterView(double ttSeconds) {
    const double days = ttSeconds / SecondsPerDay;
    const PlanetStates planets = PlanetsAt(days + (UnixEpochJulianDay - J2000JulianDay), false);
    const Vec3 e = planets.earth;
    const EmittedJupiter emitted = JupiterAcrossLightTime(e, planets.jupiter, planets.jupiterVelocity);
    const Vec3 j = emitted.place;
    const double tau = emitted.lightDays;
    JupiterView view;
    view.ttDays = (UnixEpochJulianDay - L12EpochJulianDay) + days;
    view.emittedDays = view.ttDays - tau;
    view.heliocentric = KilometresPerAu * j;
    view.velocity = (KilometresPerAu / SecondsPerDay) * emitted.velocity;
    view.geocentric = KilometresPerAu * (j - e);
    view.distance = Norm(view.geocentric);
    view.sight = (1 / view.distance) * view.geocentric;
    // In Jupiter's frame the light of the Sun comes in at c less Jupiter's velocity.
    view.sunDistance = Norm(view.heliocentric);
    view.sunlight = Unit(LightKmPerSecond * ((1 / view.sunDistance) * view.heliocentric) - view.velocity);
    view.pole = NorthPole(UnixEpochJulianDay + days - tau);
    view.north = Unit(Across(view.pole, view.sight));
    // Looking along the line of sight with north up, west is to the right: sight x north.
    view.west = Cross(view.sight, view.north);
    return view;
}
