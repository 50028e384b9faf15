// Jupiter itself as observers' tables give it, on the geometry of jupiter_view.h: its apparent
// place of date, its distance and light time, the disk's size, phase and brightness, the lean of
// its pole and the longitudes of its central meridian in the three Systems.
//
// The central meridian is the planetographic (west) longitude of the sub-Earth point: the
// point of Jupiter's surface on the line from its centre to the Earth's, with Jupiter turned
// as it was when the light seen left it. Each System turns at its own steady rate, its prime
// meridian W = W0 + rate * d degrees from the ascending node of Jupiter's equator on the ICRF
// equator, d the days of TDB from J2000 (JD 2451545.0) at the light's departure; Jupiter's pole
// is the IAU's (jupiter_view.cpp). The longitude of the disk's centre, not of its lit part (the
// two differ by up to 0.6 degrees away from opposition).
#pragma once

#include <cstdint>

#include "ephemeris/moon_theory.h"
#include "ephemeris/precise/delta_t.h"
#include "ephemeris/precise/jupiter_view.h"

struct RotationSystem {
    const char* name;
    double atJ2000;        // W0, degrees
    double degreesPerDay;  // the rate
};

// System I (the equatorial clouds) and System II (the rest of the visible clouds, the Great Red
// Spot among them) as the Astronomical Almanac defines them, from the Explanatory Supplement to
// the Astronomical Almanac (P. K. Seidelmann, ed., University Science Books, 1992); System III
// (the radio rotation, the interior's) from the IAU WGCCRE report of 2015 (B. A. Archinal et
// al., Celestial Mechanics and Dynamical Astronomy 130:22, 2018).
inline constexpr RotationSystem rotationSystems[3] = {
    {"I", 67.1, 877.900},
    {"II", 43.3, 870.270},
    {"III", 284.95, 870.5360000},
};

// The central meridian longitude of System k (0: I, 1: II, 2: III) in degrees, [0, 360).
double CentralMeridian(const JupiterView& view, int system);

// The planetocentric latitude of the sub-Earth point, radians: the Earth's angle above
// Jupiter's equator as seen from its centre.
double EarthLatitude(const JupiterView& view);

// The visual magnitude from the Sun's distance and the Earth's (au) and the phase angle
// (degrees): A. Mallama and J. L. Hilton, "Computing apparent planetary magnitudes for The
// Astronomical Almanac", Astronomy and Computing 25, 10-24 (2018), their formulas for Jupiter:
// the geocentric one up to 12 degrees of phase, the one for larger phase angles (seen from
// beyond the Earth's orbit) above.
double JupiterMagnitude(double sunDistance, double earthDistance, double phaseDegrees);

// The semi-axis of the disk's outline across the equator (along the projected pole), km, for
// a spheroid of Jupiter's radii seen from the latitude given (radians): the polar radius seen
// equator-on, the equatorial radius seen pole-on.
double ApparentPolarRadiusKm(double earthLatitude);

// Everything of JupiterDisk at a whole second of the time scale.
void ComputeJupiterDisk(int64_t seconds, TimeScale scale, JupiterDisk& out);
