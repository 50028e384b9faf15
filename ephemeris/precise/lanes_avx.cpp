// The lane code compiled with -mavx: see lane_paths.h.
#include "ephemeris/precise/lane_paths.h"

#include "ephemeris/precise/l12_lanes.h"
#include "ephemeris/precise/moon_phenomena_lanes.h"

// Forwards each call unchanged to the shared lane templates, whose Quad is a single AVX register
// here.
void L12StatesInLanesAvx(const L12Sums& sums, double days, uint8_t moons, bool library, L12State state[5]) {
    StatesInLanes<Quad>(sums, days, moons, library, state);
}

void PhenomenaInLanesAvx(const JupiterView& view, const PhenomenaFrame& frame, uint8_t moons, const MoonsAtEmission& at,
                         MoonView out[5], MoonMargins margins[5], MoonPlaces places[5]) {
    // From ComputeMoonsPhenomenaWith, moons arrives masked to bits 1 to 4 with at least two set,
    // since a lone moon takes the double version.
    PhenomenaInLanes<Quad>(view, frame, moons, at, out, margins, places);
}
