// The moons' eclipses and occultations of one another, found from a theory's pair geometry
// (MutualSky, moon_theory.h) at whole seconds, as a one-second scan of the same geometry finds
// them. The search knows no theory and no output format.
//
// What an event is:
//   - an occultation (A occults B): the nearer moon A passes in front of B as the Earth's centre
//     sees them. It starts at the first whole second at which their disks overlap and ends at the
//     first at which they no longer do. Total when A covers all of B at the maximum, annular when
//     all of A stands on B's disk, else partial;
//   - an eclipse (A eclipses B): B passes through A's shadow, the geometry as the Sun lights it.
//     It starts at the first second at which B's disk reaches into A's penumbra and ends at the
//     first at which it no longer does; umbraStart and umbraEnd are the same for the umbra (or
//     the antumbra, beyond the umbra's tip). Total when B lies wholly in the umbra at the
//     maximum; annular when the umbra's (or antumbra's) section lies wholly on B's disk then,
//     or B wholly in the antumbra; partial when B reaches into either, penumbral when it never
//     does;
//   - the light: uniform disks. B's light lost to an occultation is the part of its disk that A
//     covers; to an eclipse, the part of the Sun A hides from each point of B's disk, averaged
//     over the disk (EclipsedFraction). The pair loses B's loss weighed by B's share of their
//     light (moonMagnitude);
//   - the maximum is the second of least light of the pair; where the light stands still at its
//     least (a flat bottom: B wholly covered or wholly in the umbra or antumbra, A wholly on B),
//     the second of closest approach in it; of two equal seconds, the earlier. Impact: the distance
//     of the centres then (for an eclipse, of B's centre from the shadow's axis) in B's radii.
//
// What is listed: an event none of whose seconds has B behind Jupiter or in Jupiter's shadow,
// nor, for an eclipse, A in Jupiter's shadow (it casts none there), as the theory's phenomena
// give them (the moon's centre); a moon in front of Jupiter's disk during the event is noted.
// Events whose pair loses less than minimumPairDrop of its light are left out. A search for
// every event lists those hidden by Jupiter and the shallowest too (what a calendar counts its
// events by).
//
// The search steps by what cannot change: each distance's bounds (PairView) say for how many
// seconds it cannot reach a contact, so a season of the six pairs costs some tens of thousands
// of evaluations instead of 40 million; the maximum is bisected on the least light, which falls
// and then rises over an event. It lists the events whose maximum lies at from..to, in the order
// of their maxima (at one second, in pair order, the occultation first), streaming.
#pragma once

#include <cstdint>

#include "ephemeris/moon_theory.h"

enum class MutualKind : uint8_t { Occultation, Eclipse };
enum class MutualType : uint8_t { Partial, Total, Annular, Penumbral };

const char* MutualKindName(MutualKind kind);  // "occultation", "eclipse"
const char* MutualTypeName(MutualType type);  // "partial", "total", "annular", "penumbral"

// Standard magnitudes V(1,0) of the four moons, indexed 1 Io .. 4 Callisto: the Astronomical
// Almanac's. Only their differences matter here: they weigh each moon's share of a pair's light.
inline constexpr double moonMagnitude[5] = {0, -1.68, -1.41, -2.09, -1.05};

struct MutualEvent {
    MutualKind kind = MutualKind::Occultation;
    MutualType type = MutualType::Partial;
    int moon = 0;  // B, the moon that fades: 1 Io .. 4 Callisto
    int by = 0;    // A, the moon in front or casting the shadow
    int pair = 0;  // index in the pairs of moon_theory.h
    int64_t start = 0, maximum = 0, end = 0;  // seconds in the theory's time scale
    bool umbra = false;                       // an eclipse that reaches the umbra or antumbra
    int64_t umbraStart = 0, umbraEnd = 0;
    double julianDay = 0;  // of the maximum
    double dropMoon = 0;   // the fraction of B's light lost at the maximum
    double dropPair = 0;   // the fraction of the pair's light
    double impact = 0;     // the least distance at the maximum, in B's radii
    uint8_t inFront = 0;   // bit i set: moon i (A or B) stands in front of Jupiter's disk during it
};

// The magnitude by which a light that loses a fraction of itself fades: -2.5 log10(1 - drop).
double MagnitudeDrop(double drop);

// Each pair's share of light: B's light over the pair's, from moonMagnitude.
double PairShare(int moon, int by);

// The area two circles of radii r1 and r2 whose centres stand d apart have in common.
double CircleOverlap(double r1, double r2, double d);

// The fraction of the far disk's light (radius far) the near one (radius near) hides with
// their centres d apart.
double OccultedFraction(double nearRadius, double farRadius, double d);

// The fraction of a lit disk's light (radius lit, its centre offset from the shadow's axis) the
// caster takes away, on the scale of PairView: each point of the disk at a distance r from the
// axis sees CircleOverlap(sun, caster, r) / (pi sun^2) of the Sun hidden. Integrated over the
// disk in rings about the axis, split where either the lit disk's edge or the shadow's (the
// penumbra's, the umbra's or the antumbra's) crosses them, and graded toward an edge just outside
// a piece; each piece by 24-point Gauss-Legendre in an angle that takes the square-root ends of
// the edges away. Within 1e-11 of the whole: the same sums at 120 points agreed to 2.5e-12 over
// 200,000 random shadows, a polar grid of 9 million points to its own 1e-8.
double EclipsedFraction(double offset, double lit, double sun, double caster);

inline constexpr double DefaultMinimumPairDrop = 0.01;

// A pair's search: its last look, the events under way and those found and not yet handed on.
struct PairTracker {
    int pair = 0;
    int64_t at = 0;          // the second last looked at
    PairView view;           // as it was then
    double steady = 0;       // and the seconds its bounds held from then
    bool on[2] = {};         // an occultation, an eclipse under way then
    int64_t started[2] = {};  // when each began
    // The eclipse under way against the umbra (or antumbra): in it then, whether it has been,
    // and its contacts so far.
    bool umbraOn = false, umbraReached = false;
    int64_t umbraStart = 0, umbraEnd = 0;
    bool done = false;
    MutualEvent found[4];    // ended, in the order of their maxima
    int foundCount = 0, foundNext = 0;
};

struct MutualSearch {
    const MoonTheory* theory = nullptr;
    int64_t from = 0, to = 0;
    double minimumPairDrop = DefaultMinimumPairDrop;
    bool everyEvent = false;
    uint8_t moons = 0;  // the moons whose fading is listed (B)
    PairTracker pairs[PairCount];
    int pairCount = 0;
    MutualSky sky;  // the last look
    MoonSky moonSky;
};

// The events whose B is one of moons (bit i: moon i) and whose maximum lies at from..to, both
// included and cut to the theory's seconds; the theory must have computeMutual.
void StartMutualSearch(MutualSearch& search, const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons,
                       double minimumPairDrop = DefaultMinimumPairDrop, bool everyEvent = false);
bool NextMutualEvent(MutualSearch& search, MutualEvent& event);
