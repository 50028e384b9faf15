#include "ephemeris/precise/mutual_geometry.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/precise/moon_phenomena.h"

namespace {

// One moon as both looks need it: its motion, where the Earth sees it, and its offsets across
// the line of sight (km at Jupiter's distance) with their rates.
struct MoonLook {
    MoonMotion motion;
    MoonSeen sight;
    double perspective = 1;  // D / (D + depth): what brings the offset to Jupiter's distance
    double west = 0, north = 0, westRate = 0, northRate = 0;
};

MoonLook Look(const JupiterView& v, const L12State& state) {
    MoonLook m;
    m.motion = MotionAtEmission(state);
    m.sight = SeenFromEarth(v, m.motion);
    m.perspective = v.distance / (v.distance + Dot(m.sight.seen, v.sight));
    m.west = m.perspective * Dot(m.sight.seen, v.west);
    m.north = m.perspective * Dot(m.sight.seen, v.north);
    m.westRate = m.perspective * Dot(m.motion.speed, v.west);
    m.northRate = m.perspective * Dot(m.motion.speed, v.north);
    return m;
}

// A distance and how fast it shrinks or grows (its rate along itself) and how fast its two ends
// move apart (the speed of the difference): from the difference and its velocity. At a distance
// of zero the rate is taken as none, which can only make a search wait longer.
struct Distance {
    double km, rate, speed;
};

Distance DistanceOf(Vec3 difference, Vec3 velocity) {
    const double km = Norm(difference);
    const double rate = km > 0 ? Dot(difference, velocity) / km : 0;
    return Distance{km, rate, Norm(velocity)};
}

// What the rates above leave out, km/s: the turning of the line of sight and of the sunlight
// over the levers the two moons can have along them, the perspective of each and the few parts
// in 10^4 by which the moons' instants run faster or slower than the instant of observation
// (a hundredth of their speeds covers both), and 0.05 for the sizes of the shadow's disks,
// which change with the distance between the moons by (Rsun + R) / D (1e-3) times its rate.
double Slack(int a, int b) {
    return SightTurningBound * (moonDistanceBound[a] + moonDistanceBound[b]) +
           0.01 * (moonSpeedBound[a] + moonSpeedBound[b]) + 0.05;
}

// The lines turning under the moving moons add 2 w v (6e-6) to their accelerations.
double Accel(int a, int b) { return moonAccelerationBound[a] + moonAccelerationBound[b] + 1e-5; }

void OnTheSky(const MoonLook& first, const MoonLook& second, int a, int b, PairView& out) {
    const Distance d = DistanceOf(Vec3{first.west - second.west, first.north - second.north, 0},
                                  Vec3{first.westRate - second.westRate, first.northRate - second.northRate, 0});
    out.separation = d.km;
    out.separationRate = d.rate;
    out.separationSpeed = d.speed;
    out.skyRadius[0] = moonRadiusKm[a] * first.perspective;
    out.skyRadius[1] = moonRadiusKm[b] * second.perspective;
}

// The casting moon when the sunlight that falls on the lit one passed it: that light left it
// (lit - caster) . sunlight / c before it reached the lit moon; each round shrinks the error by
// v / c.
Vec3 CasterThen(const JupiterView& v, const MoonLook& caster, const MoonLook& lit) {
    Vec3 place = caster.sight.place;
    for (int round = 0; round < 2; ++round) {
        const double ahead = Dot(lit.sight.place - place, v.sunlight) / LightKmPerSecond;
        place = caster.motion.At(lit.sight.lag - ahead);
    }
    return place;
}

void InSunlight(const JupiterView& v, const MoonLook& caster, const MoonLook& lit, int casting, int lighted,
                PairView& out) {
    const Vec3 sun = SunFromJupiter(v);
    const Vec3 casterPlace = CasterThen(v, caster, lit);
    const Vec3 fromSun = casterPlace - sun;
    const double far = Norm(fromSun);
    const Vec3 axis = (1 / far) * fromSun;
    const Vec3 between = lit.sight.place - casterPlace;
    const double behind = Dot(between, axis);
    const Distance d = DistanceOf(Across(between, axis), Across(lit.motion.speed - caster.motion.speed, axis));
    out.shadowOffset = d.km;
    out.shadowOffsetRate = d.rate;
    out.shadowOffsetSpeed = d.speed;
    out.sunRadius = SunRadiusKm * std::max(behind, 0.0) / far;
    out.casterRadius = moonRadiusKm[casting] * (far + behind) / far;
    out.litRadius = moonRadiusKm[lighted];
}

}  // namespace

void ComputeMutualGeometry(const JupiterView& view, const L12State states[5], uint8_t moons, MutualSky& sky) {
    MoonLook looks[5];
    for (int i = 1; i <= 4; ++i) {
        if ((moons >> i & 1) != 0) looks[i] = Look(view, states[i]);
    }
    for (int p = 0; p < PairCount; ++p) {
        if ((moons & PairMoons(p)) != PairMoons(p)) continue;
        const int a = pairFirst[p], b = pairSecond[p];
        PairView& out = sky.pair[p];
        OnTheSky(looks[a], looks[b], a, b, out);
        out.firstNearer = Dot(looks[a].sight.seen, view.sight) < Dot(looks[b].sight.seen, view.sight);
        out.firstCasts = Dot(looks[b].sight.place - looks[a].sight.place, view.sunlight) > 0;
        if (out.firstCasts) {
            InSunlight(view, looks[a], looks[b], a, b, out);
        } else {
            InSunlight(view, looks[b], looks[a], b, a, out);
        }
        out.slack = Slack(a, b);
        out.accel = Accel(a, b);
    }
}
