#include "tools/positions/moon_state.h"

#include <cmath>

#include "ephemeris/civil_days.h"

namespace {
thread_local uint64_t evaluations = 0;
}

MoonState StateOf(const MoonEphemeris& e, int moon) {
    const double west = e.westOffset[moon];
    const double north = e.northOffset[moon];
    if (west * west + north * north >= 1) return MoonState::Clear;
    return std::cos(e.orbitAngle[moon]) >= 0 ? MoonState::Transit : MoonState::Occulted;
}

const char* StateName(MoonState state) {
    switch (state) {
        case MoonState::Transit: return "transit";
        case MoonState::Occulted: return "occulted";
        case MoonState::Clear: break;
    }
    return "clear";
}

void ComputeAtSecond(int64_t seconds, MoonEphemeris& e, MoonModelDetail* detail) {
    const ObservationInstant t = InstantFromSeconds(seconds);
    ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, e, detail);
    ++evaluations;
}

uint64_t ModelEvaluations() { return evaluations; }
