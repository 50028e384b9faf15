// The model at a whole second and the state each moon is in then: what the positions table
// prints and what the event search looks for.
#pragma once

#include <cstdint>

#include "ephemeris/moon_model.h"

enum class MoonState : uint8_t { Clear, Transit, Occulted };

// Within one radius of Jupiter's centre the moon is on the disk: in front of it (a transit)
// when the cosine of its orbit angle is not negative, behind it (occulted) otherwise.
MoonState StateOf(const MoonEphemeris& e, int moon);
const char* StateName(MoonState state);

// The model at one instant, in UT seconds (see ephemeris/civil_days.h); detail may be null.
void ComputeAtSecond(int64_t seconds, MoonEphemeris& e, MoonModelDetail* detail = nullptr);

// How many times this thread has run the model through ComputeAtSecond (for the benchmarks).
uint64_t ModelEvaluations();
