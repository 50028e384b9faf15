// The moon position model: places of Io, Europa, Ganymede and Callisto for an instant (UT).
#pragma once

#include <cstdint>

#include "ephemeris/instant.h"

// Indexed 1 to 4: Io, Europa, Ganymede, Callisto. Element 0 is unused.
struct MoonEphemeris {
    double orbitAngle[5] = {};         // radians from inferior conjunction, [0, 2 pi)
    double orbitPerturbation[5] = {};  // radians
    double orbitRadius[5] = {};        // Jupiter equatorial radii
    double westOffset[5] = {};         // Jupiter radii, west positive
    double northOffset[5] = {};        // Jupiter radii, north positive
};

// Working values of one computation, for tests and tools that want the geometry.
struct MoonModelDetail {
    double julianDay = 0;
    double earthJupiterDistance = 0;  // delta, AU
    double phaseAngle = 0;            // psi, radians
    double earthDeclination = 0;      // De, degrees
};

void ComputeMoonPositions(uint16_t day, uint16_t month, uint16_t year,
                          uint16_t hour, uint16_t minute, uint16_t second,
                          MoonEphemeris& ephemeris, MoonModelDetail* detail = nullptr);

// How many instants the batch computes side by side; any count is accepted, a short last
// group costs as much as a full one.
inline constexpr int MoonBatchLanes = 8;

// ComputeMoonPositions for count instants at once: ephemerides[k] (and details[k] when details
// is not null) get exactly the doubles a lone call for instants[k] gives, at a lower cost per
// instant, because the library calls of independent instants overlap in the processor.
void ComputeMoonPositionsBatch(const ObservationInstant* instants, int count,
                               MoonEphemeris* ephemerides, MoonModelDetail* details = nullptr);

// The mathematical-library calls one computation makes, in the order made, each with its
// argument. The benchmarks replay them to show the floor under the model's cost.
enum class MathCall : uint8_t {
    SinCos,   // the sine and the cosine of one argument, in one call
    Sin,
    Cos,
    Sqrt,
    ArcSine,  // one square root and one arctangent
};

struct MoonModelCalls {
    static constexpr int Capacity = 32;
    MathCall kind[Capacity];
    double argument[Capacity];
    int count = 0;
};

// Computes the instant like ComputeMoonPositions, listing its library calls on the way.
void RecordMoonModelCalls(const ObservationInstant& instant, MoonEphemeris& ephemeris,
                          MoonModelCalls& calls);

// Mean motions along the orbits, degrees per day, Io to Callisto.
inline constexpr double moonRate[5] = {0, 203.405863, 101.2916323, 50.2345169, 21.4879802};
// The model's epoch, 31 December 1899 12:00 UT, and each moon's angle from inferior
// conjunction then, degrees (before light time and the Sun-Earth-Jupiter geometry).
inline constexpr double moonEpochJulianDay = 2415020;
inline constexpr double moonStartAngle[5] = {0, 84.5506, 41.5015, 109.977, 176.3586};
// Orbit radii, Jupiter equatorial radii: the mean and the amplitude of the periodic term.
inline constexpr double moonRadiusMean[5] = {0, 5.9061, 9.3972, 14.9894, 26.3649};
inline constexpr double moonRadiusSwing[5] = {0, 0.0244, 0.0889, 0.0227, 0.1944};

inline constexpr const char* moonNames[5] = {"", "Io", "Europa", "Ganymede", "Callisto"};
// The moons' and Jupiter's diameters, km: the sizes the sky view and the pictures draw them at.
inline constexpr double moonDiameterKm[5] = {0, 3632, 3126, 5276, 4820};
inline constexpr double JupiterDiameterKm = 142800;
