// Jupiter as seen from the Earth at one instant: where it was when the light left it, which way
// its pole points, and where the Sun's light comes from. The Earth and Jupiter from JPL's DE431
// ephemeris, as the compiled-in table of planet_table.h holds them.
#pragma once

#include "ephemeris/precise/vec3.h"

// Jupiter's shape and the Sun's size (km): IAU nominal values.
inline constexpr double JupiterEquatorialRadiusKm = 71492;
inline constexpr double JupiterPolarRadiusKm = 66854;
inline constexpr double SunRadiusKm = 695700;
// The moons' mean radii (km), indexed 1 Io .. 4 Callisto: the IAU Working Group on Cartographic
// Coordinates and Rotational Elements (B. A. Archinal et al. 2018, Celestial Mechanics and
// Dynamical Astronomy 130:22), as JPL's Solar System Dynamics "Planetary Satellite Physical
// Parameters" gives them.
inline constexpr double moonRadiusKm[5] = {0, 1821.49, 1560.80, 2631.20, 2410.30};
inline constexpr double KilometresPerAu = 149597870.7;
inline constexpr double LightKmPerSecond = 299792.458;

struct JupiterView {
    double ttDays = 0;       // the instant of observation, TT days from JD 2433282.5 (the L1.2 epoch)
    double emittedDays = 0;  // when the light seen then left Jupiter's centre, same scale
    Vec3 geocentric;         // Jupiter's centre then, from the Earth at the instant (km, ICRF)
    double distance = 0;     // its length
    Vec3 sight;              // its direction: the line of sight
    Vec3 heliocentric;       // Jupiter's centre then, from the Sun (km)
    double sunDistance = 0;  // its length
    Vec3 velocity;           // Jupiter's heliocentric velocity then (km/s)
    Vec3 sunlight;           // the direction the Sun's light travels in Jupiter's frame (aberrated)
    Vec3 pole;               // Jupiter's north pole (IAU)
    Vec3 west, north;        // on the sky: toward the west, and along Jupiter's projected pole
};

// At an instant given as TT seconds from 1970-01-01 00:00:00. Outside the planets' table (the
// years 1130 to 2762 and a month beyond) every number of the view is NaN.
JupiterView ComputeJupiterView(double ttSeconds);

// The Sun's centre as Jupiter sees it (aberrated), relative to Jupiter's centre, km: where the
// light that falls on the moons and casts their shadows comes from.
inline Vec3 SunFromJupiter(const JupiterView& v) { return (-v.sunDistance) * v.sunlight; }

// Jupiter's centre when the light that reaches the Earth at an instant left it: what the view
// above and the observer's altitudes (observer_sky.h) both stand on. From the heliocentric
// places at the instant (planet_table.h: the Earth's position, Jupiter's position and velocity;
// au and au/day).
struct EmittedJupiter {
    Vec3 place;        // heliocentric, au
    Vec3 velocity;     // heliocentric, au/day
    double lightDays;  // how long before the instant the light left it
};
EmittedJupiter JupiterAcrossLightTime(Vec3 earth, Vec3 jupiter, Vec3 jupiterVelocity);
