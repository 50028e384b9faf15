// How Jupiter's disk lies on the sky in a view (jupiter_view.h): the face's JupiterDisk.
#pragma once

#include "ephemeris/moon_theory.h"
#include "ephemeris/precise/jupiter_view.h"

JupiterDisk DiskOf(const JupiterView& view);
// The planetocentric latitude of the Earth, radians: positive when Jupiter's north pole leans
// toward us. What flattens the disk's outline less than the planet itself is flattened.
double EarthLatitudeOf(const JupiterView& view);
