// The precise theory of the four moons behind the face of moon_theory.h: the L1.2 series of the
// moons (IMCCE), the Earth and Jupiter from JPL's DE431 (planet_table.h), light time, Jupiter's pole and its
// oblate disk, the moons' shadows and Jupiter's. All four phenomena: Transit (the moon's centre in
// front of the sunlit part of the disk), Occultation (behind the disk), Shadow (its shadow's
// centre on the disk as seen from the Earth) and Eclipse (its centre in the shadow of the Sun's
// centre: the moon has lost about half its light).
//
// The face's fields here:
//   west, north   the moon's apparent offset from Jupiter's centre, equatorial radii: along the
//                 projected equator (toward the sky's west) and the projected north pole
//   angle         from inferior conjunction, in the plane of the line of sight and the west
//   radius        the moon's distance from Jupiter's centre, equatorial radii
//   shadowWest,   where its shadow's centre falls on the disk, as seen; where the line from the
//   shadowNorth   Sun through the moon misses the disk (or the moon is beyond Jupiter), where it
//                 crosses the plane of the terminator (the plane through the centre that holds
//                 the edge of the lit half), which meets the disk's edge where the shadow leaves it
//   calm          seconds within which the phenomenon cannot start or end (a lower bound)
// and with computeContacts each moon's contacts with the disk and the shadow (moon_contacts.h).
//
// And computeMutual: each pair of moons on the sky and in sunlight with the bounds of its
// distances (mutual_geometry.h), what their eclipses and occultations of one another are found by.
//
// Valid for instants whose series stay within the Chebyshev corrections' span (about 1130 to
// 2763, firstSecond and lastSecond); nothing is computed differently just outside, but nothing
// there is the theory any more, and beyond the planets' table (a month or more outside) the
// places come out as NaN, with no phenomenon on and no calm.
#pragma once

#include <cstdint>

#include "ephemeris/moon_theory.h"
#include "ephemeris/precise/delta_t.h"

// The theory with instants in the given time scale: UT for observers, TT to compare with
// ephemerides. Both named "precise".
const MoonTheory& PreciseTheory(TimeScale scale);

// Each moon's geometric place (MoonVectors, moon_theory.h): what the theory's computeVectors gives.
void ComputePreciseMoonVectors(int64_t seconds, TimeScale scale, uint8_t moons, MoonVectors& out);
