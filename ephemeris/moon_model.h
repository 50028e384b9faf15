// The moon position model: places of Io, Europa, Ganymede and Callisto for an instant (UT).
#pragma once

#include <cstdint>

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

inline constexpr const char* moonNames[5] = {"", "Io", "Europa", "Ganymede", "Callisto"};
