#include "ephemeris/precise/moon_phenomena.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/instant.h"

#include "ephemeris/precise/lane_paths.h"
#include "ephemeris/precise/moon_phenomena_lanes.h"
#include "ephemeris/precise/sincos.h"

namespace {

inline PointSource SourceAt(Vec3 stretched) {
    PointSource s;
    s.far = Norm(stretched);
    s.toward = (1 / s.far) * stretched;
    s.kappa = Re * Re / s.far;
    s.terminator = std::sqrt(Re * Re - s.kappa * s.kappa);
    return s;
}

}  // namespace

// The moon's speed stretched by at most k, plus the turning of the lines (a margin moves by at most
// five times its lever, distance plus radius, stretched twice), plus room for the few parts in
// 10^4 by which the moon's own instant runs faster or slower than the instant of observation
// (light time, Delta T). A true distance (the contacts') changes no faster than the stretched one.
double MarginRateBound(int moon) {
    const double speed = Stretch * (moonSpeedBound[moon] + 0.02);
    const double turning = 5 * Stretch * Stretch * (moonDistanceBound[moon] + Re) * SightTurningBound;
    return (speed + turning + 0.01) * 1.001;
}

PhenomenaFrame MakePhenomenaFrame(const JupiterView& v) {
    PhenomenaFrame f;
    f.sun = SunFromJupiter(v);
    f.sunSource = SourceAt(Stretched(f.sun, v.pole));
    f.earthSource = SourceAt(Stretched(-v.geocentric, v.pole));
    return f;
}

void ComputeMoonsPhenomenaWith(SinCosPath path, const JupiterView& v, const PhenomenaFrame& f, uint8_t moons,
                               const L12State atEmission[5], MoonView out[5], MoonMargins margins[5],
                               MoonPlaces places[5]) {
    moons &= 0x1e;
    if (moons == 0) return;
    MoonsAtEmission at{};
    for (int i = 1; i <= 4; ++i) {
        if (!(moons & (1u << i))) continue;
        const MoonMotion m = MotionAtEmission(atEmission[i]);
        at.place[i] = m.place;
        // Component by component: copied whole, the speed was read back from m across two of
        // the compiler's stores of pairs, which the processor cannot forward (a stall a moon).
        at.speed[i].x = m.speed.x;
        at.speed[i].y = m.speed.y;
        at.speed[i].z = m.speed.z;
        at.rate[i] = MarginRateBound(i);
    }
    if (MoonAlone(moons))
        PhenomenaInLanes<double>(v, f, moons, at, out, margins, places);
    else if (path != SinCosPath::Sse2)
        PhenomenaInLanesAvx(v, f, moons, at, out, margins, places);
    else
        PhenomenaInLanes<Quad>(v, f, moons, at, out, margins, places);
}

void ComputeMoonsPhenomena(const JupiterView& v, const PhenomenaFrame& f, uint8_t moons, const L12State atEmission[5],
                           MoonView out[5], MoonMargins margins[5], MoonPlaces places[5]) {
    ComputeMoonsPhenomenaWith(WidestSinCosPath(), v, f, moons, atEmission, out, margins, places);
}

void ComputeMoonPhenomena(const JupiterView& view, const PhenomenaFrame& frame, int moon, const L12State& atEmission,
                          MoonView& out, MoonMargins* marginsOut, MoonPlaces* placesOut) {
    L12State states[5] = {};
    MoonView views[5];
    MoonMargins margins[5];
    MoonPlaces places[5];
    states[moon] = atEmission;
    views[moon] = out;
    ComputeMoonsPhenomena(view, frame, uint8_t(1u << moon), states, views, marginsOut != nullptr ? margins : nullptr,
                          placesOut != nullptr ? places : nullptr);
    out = views[moon];
    if (marginsOut != nullptr) *marginsOut = margins[moon];
    if (placesOut != nullptr) *placesOut = places[moon];
}
