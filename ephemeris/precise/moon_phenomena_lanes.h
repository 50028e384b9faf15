// The phenomena of moon_phenomena.h, the moons asked for side by side, one a lane (lanes.h),
// or a moon asked for alone in plain doubles: the code is written once for every width, so that
// each lane's numbers are the bits the same steps give one moon alone. Included by
// moon_phenomena.cpp (doubles and the two pairs of a quad) and by lanes_avx.cpp (a quad in one
// register), with internal linkage throughout (lanes.h says why). The helpers are marked inline
// to have the compiler take each whole into its caller: called, every three-vector they take
// would go through memory.
#pragma once

#include "ephemeris/precise/lanes.h"
#include "ephemeris/precise/moon_phenomena.h"

namespace {

constexpr double Re = JupiterEquatorialRadiusKm;
constexpr double Stretch = JupiterEquatorialRadiusKm / JupiterPolarRadiusKm;  // k = Re / Rp
// Divisions by these constants are multiplications by their reciprocals: a division takes the
// divider, which the square roots and the unit vectors keep busy.
constexpr double PerRe = 1 / Re;
constexpr double PerLightKm = 1 / LightKmPerSecond;  // seconds per km


// The frame in which Jupiter is a sphere: the component along the pole stretched by k.
template <typename V>
inline V Stretched(V x, Vec3 pole) {
    return x + ((Stretch - 1) * Dot(x, pole)) * pole;
}
template <typename V>
inline V Unstretched(V x, Vec3 pole) {
    return x + ((1 / Stretch - 1) * Dot(x, pole)) * pole;
}

// A line through x with direction d (unit), both in the sphere's frame, against the sphere and a
// point source at distance far in direction toward (unit): the source lights (or sees) the
// points y of the sphere with y . toward > Re^2 / far. The first point where the line meets the
// sphere, foot - h d with h = sqrt(Re^2 - rho^2), rho = |foot|, is lit when a + h c > kappa
// (a = foot . toward, c = -d . toward, kappa = Re^2 / far): either a > kappa (the source's half
// of the disk), or c^2 (Re^2 - rho^2) > (kappa - a)^2 (the ellipse of the lit part of the other
// half, the terminator seen along the line). That takes c > 0, the line coming from the source's
// side: the Sun and the Earth are never more than 12 degrees apart as Jupiter sees them. Both
// margins, like the disk's, change no faster than the foot (and than the lines turn): the
// gradient of the ellipse's is at most one.
template <typename Real>
struct LineTest {
    Vec3Of<Real> foot;
    Real rho, disk, half, ellipse;
};

// The line against the sphere alone.
template <typename Real>
inline LineTest<Real> MeetSphere(Vec3Of<Real> x, Vec3Of<Real> d) {
    LineTest<Real> t{};
    t.foot = Across(x, d);
    t.rho = Norm(t.foot);
    t.disk = t.rho - Re;
    return t;
}

template <typename Real>
inline LineTest<Real> TestLine(Vec3Of<Real> x, Vec3Of<Real> d, const PointSource& source) {
    LineTest<Real> t = MeetSphere<Real>(x, d);
    const Real rho = t.rho;
    const Real a = Dot(t.foot, source.toward), c = -Dot(d, source.toward);
    const double kappa = source.kappa;
    t.half = kappa - a;
    const Real q = (c * c) * (rho * rho) + (a - kappa) * (a - kappa) - (c * c) * (kappa * kappa);
    t.ellipse = Sqrt(Max(q, Real(0))) - c * source.terminator;
    return t;
}

// Where the line meets the sphere first, or its foot where it misses (where it misses, the root
// is of a negative number: that NaN is not taken).
template <typename Real>
inline Vec3Of<Real> FirstPoint(const LineTest<Real>& t, Vec3Of<Real> d) {
    return Select(t.disk >= 0.0, t.foot, t.foot - Sqrt(Re * Re - t.rho * t.rho) * d);
}
// A moon alone takes the branch, and no root it does not need.
inline Vec3 FirstPoint(const LineTest<double>& t, Vec3 d) {
    if (t.disk >= 0) return t.foot;
    return t.foot - Sqrt(Re * Re - t.rho * t.rho) * d;
}


template <typename Real>
inline Real Combine(Real largest, Real a, Real b) {
    return Max(largest, Max(a, b));
}


// The moons carried from Jupiter's emission instant by their velocities (MotionAtEmission).
template <typename Real>
struct Motion {
    Vec3Of<Real> place, speed;
    Vec3Of<Real> At(Real seconds) const { return place + seconds * speed; }
};

// 1. The moons as seen (SeenFromEarth, moon_phenomena.h): their offsets and angles, where each
// was then, relative to Jupiter's centre then, and where it appears relative to Jupiter's centre
// as seen.
template <typename Real>
struct Sighting {
    Vec3Of<Real> place, seen;
    Real west, north, angle, radius;
};

template <typename Real>
inline Sighting<Real> SeeMoons(const JupiterView& v, const Motion<Real>& moon) {
    Real lag(0);
    for (int round = 0; round < 2; ++round)
        lag = -(Norm((v.geocentric + moon.place) + lag * (v.velocity + moon.speed)) - v.distance) * PerLightKm;
    Sighting<Real> out;
    out.place = moon.At(lag);
    out.seen = out.place + lag * v.velocity;
    const Real depth = Dot(out.seen, v.sight);
    const Real perspective = v.distance / (v.distance + depth);
    out.west = perspective * Dot(out.seen, v.west) * PerRe;
    out.north = perspective * Dot(out.seen, v.north) * PerRe;
    const Real angle = Atan2(Dot(out.seen, v.west), -depth);
    const Real turned = Select(angle < 0.0, angle + TwoPi, angle);
    out.angle = Select(turned < TwoPi, turned, Real(0));
    out.radius = Norm(out.place) * PerRe;
    return out;
}

// 4. Shadow: the line from the Sun through the moon when the shadow's light passed it, and
// whether the Earth sees where it meets the disk. That instant comes from where the shadow
// falls for the moon as seen: good to far below a millisecond (the shadow point moves by a few
// hundred km over c between the two). Returns where the shadow falls (or the line's foot).
template <typename Real>
struct SunRay {
    Vec3Of<Real> through, direction;  // the moon and the Sun's light at it, in the sphere's frame
    Real upstream;                    // the moon's place along the ray: negative before Jupiter
};

template <typename Real>
inline SunRay<Real> RayThrough(const JupiterView& v, const PhenomenaFrame& f, Vec3Of<Real> moon) {
    SunRay<Real> r;
    r.direction = Unit(Stretched(moon - f.sun, v.pole));
    r.through = Stretched(moon, v.pole);
    r.upstream = Dot(r.through, r.direction);
    return r;
}

template <typename Real>
inline Vec3Of<Real> ShadowPoint(const JupiterView& v, const SunRay<Real>& r, const LineTest<Real>& t) {
    return Unstretched(Select(r.upstream < 0.0, FirstPoint(t, r.direction), t.foot), v.pole);
}
inline Vec3 ShadowPoint(const JupiterView& v, const SunRay<double>& r, const LineTest<double>& t) {
    return Unstretched(r.upstream < 0 ? FirstPoint(t, r.direction) : t.foot, v.pole);
}

template <typename Real>
struct Margins {
    Real sightDepth, sightDisk, litHalf, litEllipse;
    Real shadowUpstream, shadowDisk, shadowHalf, shadowEllipse;
    Real eclipseBehind, eclipseDisk, rate;
    Real seconds[PhenomenonCount];
};

template <typename Real>
inline Vec3Of<Real> TestShadow(const JupiterView& v, const PhenomenaFrame& f, const Motion<Real>& moon,
                               Vec3Of<Real> place, const SunRay<Real>& first, const LineTest<Real>& firstTest,
                               Margins<Real>& m) {
    const Vec3Of<Real> firstShadow = ShadowPoint(v, first, firstTest);
    // The shadow's light leaves shadow . sight / c after Jupiter's centre's (earlier when
    // nearer); the light that casts it passed the moon |shadow - moon| / c before that.
    const Vec3Of<Real> moonThen = moon.At(-(Dot(firstShadow, v.sight) + Norm(firstShadow - place)) * PerLightKm);
    const SunRay<Real> ray = RayThrough<Real>(v, f, moonThen);
    const LineTest<Real> t = TestLine<Real>(ray.through, ray.direction, f.earthSource);
    m.shadowUpstream = ray.upstream;
    m.shadowDisk = t.disk;
    m.shadowHalf = t.half;
    m.shadowEllipse = t.ellipse;
    return ShadowPoint(v, ray, t);
}

inline void SetMargins(const Margins<double>& q, MoonMargins& m) {
    m = MoonMargins{q.sightDepth,    q.sightDisk,  q.litHalf,       q.litEllipse, q.shadowUpstream, q.shadowDisk,
                    q.shadowHalf,    q.shadowEllipse, q.eclipseBehind, q.eclipseDisk, q.rate,          {}};
    for (int p = 0; p < PhenomenonCount; ++p) m.seconds[p] = q.seconds[p];
}

inline Margins<double> MarginsInLane(const Margins<Quad>& q, int l) {
    Margins<double> m{Lane(q.sightDepth, l),     Lane(q.sightDisk, l),  Lane(q.litHalf, l),
                      Lane(q.litEllipse, l),     Lane(q.shadowUpstream, l), Lane(q.shadowDisk, l),
                      Lane(q.shadowHalf, l),     Lane(q.shadowEllipse, l), Lane(q.eclipseBehind, l),
                      Lane(q.eclipseDisk, l),    Lane(q.rate, l),       {}};
    for (int p = 0; p < PhenomenonCount; ++p) m.seconds[p] = Lane(q.seconds[p], l);
    return m;
}
inline const Margins<double>& MarginsInLane(const Margins<double>& q, int) { return q; }

inline Vec3Of<double> PerMoon(const Vec3 (&perMoon)[5], const LaneMoons& lanes, double) {
    return perMoon[lanes.moon[0]];
}
inline Vec3Of<Quad> PerMoon(const Vec3 (&perMoon)[5], const LaneMoons& lanes, Quad) {
    Vec3Quad v;
    for (int l = 0; l < 4; ++l) SetLane(v, l, perMoon[lanes.moon[l]]);
    return v;
}

template <typename Real>
void PhenomenaInLanes(const JupiterView& v, const PhenomenaFrame& f, uint8_t moons, const MoonsAtEmission& moonsAt,
                      MoonView out[5], MoonMargins margins[5], MoonPlaces places[5]) {
    const LaneMoons lanes = LanesFor(moons);
    const Motion<Real> motion{PerMoon(moonsAt.place, lanes, Real()), PerMoon(moonsAt.speed, lanes, Real())};
    const Sighting<Real> sighting = SeeMoons(v, motion);
    const Vec3Of<Real> place = sighting.place, seen = sighting.seen;
    Margins<Real> m;
    m.rate = Gather<Real>(moonsAt.rate, lanes);
    // 2. Transit and occultation: the line from the Earth through the moon, against the disk and
    // the part of it the Sun lights (the Sun as Jupiter sees it, aberrated).
    const Vec3Of<Real> lineOfSight = Unit(Stretched(v.geocentric + seen, v.pole));
    const LineTest<Real> sight = TestLine<Real>(Stretched(seen, v.pole), lineOfSight, f.sunSource);
    m.sightDepth = Dot(seen, v.sight);
    m.sightDisk = sight.disk;
    m.litHalf = sight.half;
    m.litEllipse = sight.ellipse;
    // 3. Eclipse: the line from the Sun's centre through the moon as seen meets the disk, the moon
    // beyond it: the moon's centre is in the shadow of the Sun's centre, the instant at which it has
    // lost about half its light (the almanacs' time of an eclipse). The same line starts the shadow.
    const SunRay<Real> sunward = RayThrough<Real>(v, f, place);
    const LineTest<Real> eclipse = MeetSphere<Real>(sunward.through, sunward.direction);
    m.eclipseBehind = -sunward.upstream;
    m.eclipseDisk = eclipse.disk;
    const Vec3Of<Real> shadow = TestShadow(v, f, motion, place, sunward, eclipse, m);
    const Real shadowPerspective = v.distance / (v.distance + Dot(shadow, v.sight));
    const Real shadowWest = shadowPerspective * Dot(shadow, v.west) * PerRe;
    const Real shadowNorth = shadowPerspective * Dot(shadow, v.north) * PerRe;

    const Real km[PhenomenonCount] = {
        Combine(m.sightDepth, m.sightDisk, Min(m.litHalf, m.litEllipse)),              // Transit
        Max(-m.sightDepth, m.sightDisk),                                               // Occultation
        Combine(m.shadowUpstream, m.shadowDisk, Min(m.shadowHalf, m.shadowEllipse)),  // Shadow
        Max(m.eclipseBehind, m.eclipseDisk),                                           // Eclipse
    };
    Real calm[PhenomenonCount];
    const Real perRate = 1 / m.rate;
    for (int p = 0; p < PhenomenonCount; ++p) {
        m.seconds[p] = km[p] * perRate;
        // Far outside the theory's span its series can leave no orbit at all: then nothing is
        // promised, rather than a calm that never ends.
        calm[p] = Select(Ordered(m.seconds[p]), Abs(m.seconds[p]), Real(0));
    }
    for (int i = 1; i <= 4; ++i) {
        if (!(moons & (1u << i))) continue;
        const int l = LaneOf(moons, i);
        MoonView& o = out[i];
        o.west = Lane(sighting.west, l);
        o.north = Lane(sighting.north, l);
        o.angle = Lane(sighting.angle, l);
        o.radius = Lane(sighting.radius, l);
        o.shadowWest = Lane(shadowWest, l);
        o.shadowNorth = Lane(shadowNorth, l);
        for (int p = 0; p < PhenomenonCount; ++p) {
            o.on[p] = Lane(m.seconds[p], l) < 0;
            o.calm[p] = Lane(calm[p], l);
        }
        if (margins != nullptr) SetMargins(MarginsInLane(m, l), margins[i]);
        if (places != nullptr) places[i] = MoonPlaces{Lane(place, l), Lane(seen, l)};
    }
}

}  // namespace
