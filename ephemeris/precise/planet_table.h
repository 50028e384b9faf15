// The heliocentric Earth and Jupiter from JPL's DE431 ephemeris (Folkner et al. 2014, IPN
// Progress Report 42-196), as a table fitted to it (tools/planets/, data/README.md): ICRF (the
// J2000 equator), au and au/day, at TT instants over the years 1130 to 2762 and a month beyond.
//
// The data file holds, in yearly segments, the Chebyshev series of the Earth-Moon barycentre and
// of Jupiter, and a series of some hundred terms in the Moon's mean arguments for the Earth's
// offset from the barycentre (the Moon's place over 1 + EMRAT, up to 4700 km): the Earth itself
// would take ten coefficients an axis a month, half a million numbers, while the barycentre is
// smooth and the offset needs only a few kilometres of its size. The offset's series is summed
// at every instant, in floats with the vector paths' sines (sincos.h: a few kilobytes, where
// Chebyshev segments short enough to follow the month would take megabytes), to within a few
// metres of its sum in doubles. Velocities are the derivatives of the same series.
//
// DE431's "Jupiter" is the barycentre of the Jupiter system, within some 200 km of the planet's
// centre: seen from the Earth that turns the line to Jupiter by at most 3e-7 rad, which moves
// the moons' phenomena by a fraction of a second; it is left as it is.
#pragma once

#include <cstdint>

#include "ephemeris/precise/sincos.h"
#include "ephemeris/precise/vec3.h"

// The table's integers are metres (data/README.md); the build turns them into au by this.
inline constexpr double MetresPerAu = 149597870700.0;

struct PlanetTables {
    double firstDay;        // TT days from J2000 (JD 2451545.0) where the first segment starts
    double segmentDays;
    int32_t segmentCount;
    int32_t barycentreCount;  // Chebyshev coefficients an axis
    int32_t jupiterCount;
    const double* barycentre;  // [segment][axis][barycentreCount], au
    const double* jupiter;     // [segment][axis][jupiterCount], au
    // The Earth's offset from the barycentre: the series in the Moon's arguments D, M, M', F, L'
    // (lunar_arguments.h) as sincos.h's CombinationSeries sums it, au; the terms growing as T
    // (Julian centuries of TT from J2000) from offsetGrowingFrom on.
    int32_t offsetCount;
    int32_t offsetGrowingFrom;
    const float* offsetMultiplier;  // [argument][term]
    const float* offsetCosine;      // [axis][term]
    const float* offsetSine;        // [axis][term]
};

// The table compiled in (generated at build time from data/EarthJupiterDE431.txt).
extern const PlanetTables compiledPlanetTables;

// The Earth's offset series of a table, and its arguments at TT days from J2000 (the Moon's
// arguments and their rates in turns, T in Julian centuries), as the evaluator sums them.
CombinationSeries EarthOffsetSeries(const PlanetTables& tables);
CombinationArguments EarthOffsetArgumentsAt(double ttDays);

// The evaluator's fixed room: the tables must fit it (checked by PlanetTablesFit).
inline constexpr int MaxPlanetCoefficients = 24;
bool PlanetTablesFit(const PlanetTables& tables);

struct PlanetStates {
    Vec3 earth, earthVelocity;      // heliocentric, au and au/day
    Vec3 jupiter, jupiterVelocity;
};

// The span the table holds, TT days from J2000: [first, last).
inline double PlanetTableFirstDay(const PlanetTables& t) { return t.firstDay; }
inline double PlanetTableLastDay(const PlanetTables& t) { return t.firstDay + t.segmentDays * t.segmentCount; }

// At TT days from J2000. Outside the table's span every component is NaN (no table is read
// there): callers that may be asked for other years check the span first. Without
// earthVelocity the Earth's velocity is left NaN, and the rates of its offset's series are not
// summed: Jupiter's view needs none.
PlanetStates PlanetsAt(double ttDays, const PlanetTables& tables, bool earthVelocity = true);
inline PlanetStates PlanetsAt(double ttDays, bool earthVelocity = true) {
    return PlanetsAt(ttDays, compiledPlanetTables, earthVelocity);
}
inline bool PlanetTableHolds(double ttDays) {
    return ttDays >= PlanetTableFirstDay(compiledPlanetTables) && ttDays < PlanetTableLastDay(compiledPlanetTables);
}
