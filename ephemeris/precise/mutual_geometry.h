// Two moons as the Earth sees them and as the Sun lights them (PairView, moon_theory.h): what
// their eclipses and occultations of each other are judged by.
//
// - On the sky each moon stands where SeenFromEarth (moon_phenomena.h) has it, at its own light
//   time: its offsets across the line of sight with their perspective, as the positions give
//   them, in km at Jupiter's distance; its disk's radius takes the same perspective.
// - In sunlight the lit moon is where it was when it sent the light seen now (its own light
//   time), and the casting moon where it was when the sunlight that falls on the lit one passed
//   it: up to some seconds earlier or later than the lit moon's instant, which moves Io by tens
//   of km. Taking both at the lit moon's light time moved the maxima of the eclipses of
//   2026-27 by 2 s typically and up to 21 s. The light comes from the Sun as Jupiter sees it
//   (aberrated), and in Jupiter's frame each ray is a straight line.
// - The moons are spheres of their mean radii.
#pragma once

#include <cstdint>

#include "ephemeris/moon_theory.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/l12_theory.h"


// How fast a moon's velocity relative to Jupiter can change, km/s^2: Jupiter's pull GM / r^2
// (GM 126686531.9 km^3/s^2, JPL's JUP365) at 99 % of the mean distance, with 2 % for Jupiter's
// flattening, the other moons and the Sun (each below a part in a thousand of it).
inline constexpr double moonAccelerationBound[5] = {0, 7.41e-4, 2.93e-4, 1.151e-4, 3.72e-5};

// Fills sky.pair[p] for each pair p both of whose moons are set in moons (PairMoons), from the
// view and each such moon's state at Jupiter's emission instant; sky.julianDay and sky.steady
// are the caller's.
void ComputeMutualGeometry(const JupiterView& view, const L12State states[5], uint8_t moons, MutualSky& sky);
