// One moon as the Earth sees it at one instant: its offsets from Jupiter's centre, where its
// shadow falls, and the four phenomena with the seconds within which none of them can change.
//
// The geometry, in Jupiter's frame (the Sun's light aberrated by Jupiter's motion):
// - The moon is seen where it was when its light left it: its own light time on top of Jupiter's
//   (a few seconds either way), and Jupiter's motion over that difference.
// - Its shadow falls along the line from the Sun through the moon as it was when the light that
//   casts the shadow passed it (that light then still has to reach Jupiter, and the shadow's
//   light the Earth).
// - The disk is Jupiter's spheroid. Scaling the polar axis by Re / Rp turns it into a sphere of
//   radius Re: lines stay lines, and every question becomes the sphere's, with the other
//   directions scaled the same way.
// - A moon is eclipsed while the line from the Sun's centre through it meets the spheroid, the
//   moon beyond it: its centre is in the shadow of the Sun's centre, where it has lost about half
//   its light, the instant the almanacs give for an eclipse.
// - Each condition is a signed margin, negative inside: distance-like in the scaled frame, so
//   that none changes faster than a bound set by the moon's greatest speed and the slow turning
//   of the lines of sight and of sunlight. A phenomenon that is the meeting of conditions takes
//   the largest of their margins, one that is either of two the smallest; its margin over the
//   bound is the calm. Near the edge of the sunlit part (the terminator) a point of the disk seen
//   behind a moon, or its shadow, can race across the disk; the margins do not follow such a
//   point but test the line itself against the lit or visible part of the sphere, which has a
//   bounded rate everywhere.
#pragma once

#include "ephemeris/moon_theory.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/sincos.h"

// The margins of one moon, km in the frame where Jupiter is a sphere of radius Re, negative
// inside. Every one changes by at most rate km per second of the instant.
struct MoonMargins {
    double sightDepth;      // the moon's depth along the line of sight: negative in front
    double sightDisk;       // the line of sight to the moon: distance from the centre less Re
    double litHalf;         // the disk behind the moon is lit: it lies on the Sun's half of the
    double litEllipse;      //   disk, or within the lit part of the other half
    double shadowUpstream;  // the moon is between the Sun and Jupiter
    double shadowDisk;      // the line from the Sun through the moon: distance less Re
    double shadowHalf;      // where it meets the disk is seen from the Earth: on the Earth's
    double shadowEllipse;   //   half of the disk, or within the visible part of the other half
    double eclipseBehind;   // the moon is beyond Jupiter from the Sun
    double eclipseDisk;     // the line from the Sun's centre through it: distance less Re
    double rate;            // km/s
    double seconds[PhenomenonCount];  // each phenomenon's margin over the rate: negative while on
};

// The moon carried from Jupiter's emission instant by its velocity: over at most 1.5 s for
// Io's light and 13 s for its shadow's, the curve of its orbit (v^2 / r) leaves 60 m at most, a
// few metres for the others.
struct MoonMotion {
    Vec3 place, speed;  // at Jupiter's emission instant, km and km/s
    Vec3 At(double seconds) const { return place + seconds * speed; }
};

inline MoonMotion MotionAtEmission(const L12State& atEmission) {
    constexpr double kmPerSecondPerAuPerDay = KilometresPerAu / 86400;
    return MoonMotion{KilometresPerAu * Vec3{atEmission.position[0], atEmission.position[1], atEmission.position[2]},
                      kmPerSecondPerAuPerDay * Vec3{atEmission.velocity[0], atEmission.velocity[1], atEmission.velocity[2]}};
}

// A moon as the Earth sees it: its light leaves lag seconds after Jupiter's (negative when it
// is the farther), lag = -(|G + m + (V + v) lag| - D) / c; each round shrinks the error by v / c.
// Inline, as the phenomena take it whole (see moon_phenomena.cpp).
struct MoonSeen {
    Vec3 place;  // where it was when that light left it, relative to Jupiter's centre then (km)
    Vec3 seen;   // where it appears relative to Jupiter's centre as seen (km)
    double lag;  // seconds
};

inline MoonSeen SeenFromEarth(const JupiterView& v, const MoonMotion& moon) {
    double lag = 0;
    for (int round = 0; round < 2; ++round)
        lag = -(Norm(v.geocentric + moon.place + lag * (v.velocity + moon.speed)) - v.distance) / LightKmPerSecond;
    const Vec3 place = moon.At(lag);
    return MoonSeen{place, place + lag * v.velocity, lag};
}

// Greatest speed relative to Jupiter (km/s) and greatest distance from it (km) of each moon
// over the theory's span, with a margin of about one per cent (the tests hold the theory to it).
inline constexpr double moonSpeedBound[5] = {0, 17.6, 14.05, 11.05, 8.4};
inline constexpr double moonDistanceBound[5] = {0, 426000, 682000, 1078000, 1905000};

// The bound on every margin's rate for one moon, km/s (see moon_phenomena.cpp): what the calm
// seconds of its phenomena and of its contacts are counted by.
double MarginRateBound(int moon);

// How fast the directions seen from Jupiter can turn, rad/s: the line of sight at most by
// (30.3 + 13.7 km/s) / 3.93 AU = 7.5e-8 (the Earth's and Jupiter's speeds at Jupiter's least
// distance), a line from the Earth to a moon a little more, the sunlight at Jupiter by
// (13.7 + 17.4 km/s) / 4.95 AU = 4.2e-8.
inline constexpr double SightTurningBound = 1e-7;

// What every moon's phenomena share at one instant, in the frame where Jupiter is a sphere: the
// Sun and the Earth as point sources of light and of sight.
struct PointSource {
    Vec3 toward;          // unit vector from Jupiter's centre
    double far;           // distance
    double kappa;         // Re^2 / far: it lights (or sees) the points y with y . toward > kappa
    double terminator;    // sqrt(Re^2 - kappa^2)
};
struct PhenomenaFrame {
    Vec3 sun;                 // the Sun as Jupiter sees it (aberrated), km, true frame
    PointSource sunSource, earthSource;
};
PhenomenaFrame MakePhenomenaFrame(const JupiterView& view);

// Where a moon was when the light seen from it left it, and where it is seen then, relative to
// Jupiter's centre (km): what its contacts are judged from.
struct MoonPlaces {
    Vec3 place, seen;
};

// The moons i (1..4) whose bits (1 << i) are set in moons, whose places and velocities at
// Jupiter's emission time are given (AU, AU/day), as seen in view, side by side. Fills the whole
// out[i] of each, and margins[i] and places[i] where they are given; calm is not cut by anything
// but the margins. A moon gets the same bits whichever others come with it.
void ComputeMoonsPhenomena(const JupiterView& view, const PhenomenaFrame& frame, uint8_t moons,
                           const L12State atEmission[5], MoonView out[5], MoonMargins margins[5] = nullptr,
                           MoonPlaces places[5] = nullptr);
// The same by the lanes of the vector path named (which must be available): the tests hold
// every path to the same bits.
void ComputeMoonsPhenomenaWith(SinCosPath path, const JupiterView& view, const PhenomenaFrame& frame, uint8_t moons,
                               const L12State atEmission[5], MoonView out[5], MoonMargins margins[5] = nullptr,
                               MoonPlaces places[5] = nullptr);
// Moon i alone.
void ComputeMoonPhenomena(const JupiterView& view, const PhenomenaFrame& frame, int moon, const L12State& atEmission,
                          MoonView& out, MoonMargins* margins = nullptr, MoonPlaces* places = nullptr);
