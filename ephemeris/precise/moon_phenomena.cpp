#include "ephemeris/precise/moon_phenomena.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/instant.h"

#include <sleef.h>

// The helpers below are marked inline to have the compiler take each whole into its caller:
// called, every three-vector they take would go through memory, at about a fifth of the
// phenomena's cost.
namespace {

constexpr double Re = JupiterEquatorialRadiusKm;
constexpr double Stretch = JupiterEquatorialRadiusKm / JupiterPolarRadiusKm;  // k = Re / Rp


// The frame in which Jupiter is a sphere: the component along the pole stretched by k.
inline Vec3 Stretched(Vec3 x, Vec3 pole) { return x + ((Stretch - 1) * Dot(x, pole)) * pole; }
inline Vec3 Unstretched(Vec3 x, Vec3 pole) { return x + ((1 / Stretch - 1) * Dot(x, pole)) * pole; }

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
struct LineTest {
    Vec3 foot;
    double rho, disk, half, ellipse;
};

// The line against the sphere alone.
inline LineTest MeetSphere(Vec3 x, Vec3 d) {
    LineTest t{};
    t.foot = Across(x, d);
    t.rho = Norm(t.foot);
    t.disk = t.rho - Re;
    return t;
}

inline LineTest TestLine(Vec3 x, Vec3 d, const PointSource& source) {
    LineTest t = MeetSphere(x, d);
    const double rho = t.rho;
    const double a = Dot(t.foot, source.toward), c = -Dot(d, source.toward), kappa = source.kappa;
    t.half = kappa - a;
    const double q = (c * c) * (rho * rho) + (a - kappa) * (a - kappa) - (c * c) * (kappa * kappa);
    t.ellipse = std::sqrt(std::max(q, 0.0)) - c * source.terminator;
    return t;
}

// Where the line meets the sphere first, or its foot where it misses.
inline Vec3 FirstPoint(const LineTest& t, Vec3 d) {
    if (t.disk >= 0) return t.foot;
    return t.foot - std::sqrt(Re * Re - t.rho * t.rho) * d;
}

inline PointSource SourceAt(Vec3 stretched) {
    PointSource s;
    s.far = Norm(stretched);
    s.toward = (1 / s.far) * stretched;
    s.kappa = Re * Re / s.far;
    s.terminator = std::sqrt(Re * Re - s.kappa * s.kappa);
    return s;
}

double Combine(double largest, double a, double b) { return std::max(largest, std::max(a, b)); }

// 1. The moon as seen (SeenFromEarth, moon_phenomena.h): its offsets and its angle.
// Returns where it was then, relative to Jupiter's centre then; seen is where it appears
// relative to Jupiter's centre as seen.
inline Vec3 SeeMoon(const JupiterView& v, const MoonMotion& moon, MoonView& out, Vec3& seen) {
    const MoonSeen sight = SeenFromEarth(v, moon);
    const Vec3 place = sight.place;
    seen = sight.seen;
    const double depth = Dot(seen, v.sight);
    const double perspective = v.distance / (v.distance + depth);
    out.west = perspective * Dot(seen, v.west) / Re;
    out.north = perspective * Dot(seen, v.north) / Re;
    // SLEEF's deterministic arctangent (3.5 ulp): without branches, it does not wait on which
    // quadrant each moon is in, as the C library's does.
    double angle = Sleef_cinz_atan2d1_u35purec(Dot(seen, v.west), -depth);
    if (angle < 0) angle = angle + TwoPi;
    out.angle = angle < TwoPi ? angle : 0;
    out.radius = Norm(place) / Re;
    return place;
}

// 4. Shadow: the line from the Sun through the moon when the shadow's light passed it, and
// whether the Earth sees where it meets the disk. That instant comes from where the shadow
// falls for the moon as seen: good to far below a millisecond (the shadow point moves by a few
// hundred km over c between the two). Returns where the shadow falls (or the line's foot).
struct SunRay {
    Vec3 through, direction;  // the moon and the Sun's light at it, in the sphere's frame
    double upstream;          // the moon's place along the ray: negative before Jupiter
};

inline SunRay RayThrough(const JupiterView& v, const PhenomenaFrame& f, Vec3 moon) {
    SunRay r;
    r.direction = Unit(Stretched(moon - f.sun, v.pole));
    r.through = Stretched(moon, v.pole);
    r.upstream = Dot(r.through, r.direction);
    return r;
}

inline Vec3 ShadowPoint(const JupiterView& v, const SunRay& r, const LineTest& t) {
    return Unstretched(r.upstream < 0 ? FirstPoint(t, r.direction) : t.foot, v.pole);
}

inline Vec3 TestShadow(const JupiterView& v, const PhenomenaFrame& f, const MoonMotion& moon, Vec3 place,
                       const SunRay& first, const LineTest& firstTest, MoonMargins& m) {
    const Vec3 firstShadow = ShadowPoint(v, first, firstTest);
    // The shadow's light leaves shadow . sight / c after Jupiter's centre's (earlier when
    // nearer); the light that casts it passed the moon |shadow - moon| / c before that.
    const Vec3 moonThen =
        moon.At(-(Dot(firstShadow, v.sight) + Norm(firstShadow - place)) / LightKmPerSecond);
    const SunRay ray = RayThrough(v, f, moonThen);
    const LineTest t = TestLine(ray.through, ray.direction, f.earthSource);
    m.shadowUpstream = ray.upstream;
    m.shadowDisk = t.disk;
    m.shadowHalf = t.half;
    m.shadowEllipse = t.ellipse;
    return ShadowPoint(v, ray, t);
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

void ComputeMoonPhenomena(const JupiterView& v, const PhenomenaFrame& f, int moon, const L12State& atEmission,
                          MoonView& out, MoonMargins* marginsOut, MoonPlaces* places) {
    const MoonMotion motion = MotionAtEmission(atEmission);
    Vec3 seen;
    const Vec3 place = SeeMoon(v, motion, out, seen);
    MoonMargins m{};
    m.rate = MarginRateBound(moon);
    // 2. Transit and occultation: the line from the Earth through the moon, against the disk and
    // the part of it the Sun lights (the Sun as Jupiter sees it, aberrated).
    const Vec3 lineOfSight = Unit(Stretched(v.geocentric + seen, v.pole));
    const LineTest sight = TestLine(Stretched(seen, v.pole), lineOfSight, f.sunSource);
    m.sightDepth = Dot(seen, v.sight);
    m.sightDisk = sight.disk;
    m.litHalf = sight.half;
    m.litEllipse = sight.ellipse;
    // 3. Eclipse: the line from the Sun's centre through the moon as seen meets the disk, the moon
    // beyond it: the moon's centre is in the shadow of the Sun's centre, the instant at which it has
    // lost about half its light (the almanacs' time of an eclipse). The same line starts the shadow.
    const SunRay sunward = RayThrough(v, f, place);
    const LineTest eclipse = MeetSphere(sunward.through, sunward.direction);
    m.eclipseBehind = -sunward.upstream;
    m.eclipseDisk = eclipse.disk;
    const Vec3 shadow = TestShadow(v, f, motion, place, sunward, eclipse, m);
    const double shadowPerspective = v.distance / (v.distance + Dot(shadow, v.sight));
    out.shadowWest = shadowPerspective * Dot(shadow, v.west) / Re;
    out.shadowNorth = shadowPerspective * Dot(shadow, v.north) / Re;

    const double km[PhenomenonCount] = {
        Combine(m.sightDepth, m.sightDisk, std::min(m.litHalf, m.litEllipse)),              // Transit
        std::max(-m.sightDepth, m.sightDisk),                                                // Occultation
        Combine(m.shadowUpstream, m.shadowDisk, std::min(m.shadowHalf, m.shadowEllipse)),  // Shadow
        std::max(m.eclipseBehind, m.eclipseDisk),                                           // Eclipse
    };
    for (int p = 0; p < PhenomenonCount; ++p) {
        m.seconds[p] = km[p] / m.rate;
        out.on[p] = m.seconds[p] < 0;
        // Far outside the theory's span its series can leave no orbit at all: then nothing is
        // promised, rather than a calm that never ends.
        out.calm[p] = std::isnan(m.seconds[p]) ? 0 : std::fabs(m.seconds[p]);
    }
    if (marginsOut != nullptr) *marginsOut = m;
    if (places != nullptr) *places = MoonPlaces{place, seen};
}
