// One face for every theory of the four moons: a whole-second instant in, each moon's place
// and what it is doing out. The screen's compact model and the precise theory both stand
// behind it; the event search, the row writers and the threads of korvel-positions work on it
// and know neither theory.
#pragma once

#include <cstdint>

// What a moon can be doing, as an observer counts it:
//   Transit      its centre is in front of the (sunlit part of the) disk
//   Occultation  its centre is behind the disk's limb
//   Shadow       its shadow's centre lies on the disk as seen from Earth
//   Eclipse      its centre is in Jupiter's shadow
enum class Phenomenon : uint8_t { Transit, Occultation, Shadow, Eclipse };
inline constexpr int PhenomenonCount = 4;

inline constexpr uint8_t PhenomenonBit(Phenomenon p) { return static_cast<uint8_t>(1u << static_cast<int>(p)); }

// The one state the tables print: behind the disk counts before a shadow's hiding.
enum class MoonState : uint8_t { Clear, Transit, Occulted, Eclipsed };

// One moon at one instant.
struct MoonView {
    double west = 0;    // apparent offset from Jupiter's centre, equatorial radii, west positive
    double north = 0;   // along Jupiter's projected pole, north positive
    double angle = 0;   // from inferior conjunction, radians in [0, 2 pi): 90 degrees is the
                        // western elongation, 180 superior conjunction
    double radius = 0;  // distance from Jupiter's centre, equatorial radii
    // Where the moon's shadow falls, in the same offsets (theories with shadows only).
    double shadowWest = 0, shadowNorth = 0;
    // Whether each phenomenon is under way at this instant (indexed by Phenomenon).
    bool on[PhenomenonCount] = {};
    // For each phenomenon, a number of seconds within which it cannot start or end, counted
    // from this instant on: every instant less than calm[p] seconds later has the same on[p].
    // A theory that does not compute a phenomenon leaves it off with an endless calm.
    double calm[PhenomenonCount] = {};
};

// Occulted before eclipsed (a moon behind the disk is hidden whatever the shadow does), then
// transit, then clear.
inline MoonState StateOf(const MoonView& v) {
    if (v.on[static_cast<int>(Phenomenon::Occultation)]) return MoonState::Occulted;
    if (v.on[static_cast<int>(Phenomenon::Transit)]) return MoonState::Transit;
    if (v.on[static_cast<int>(Phenomenon::Eclipse)]) return MoonState::Eclipsed;
    return MoonState::Clear;
}

// The four moons at one instant, indexed 1 Io .. 4 Callisto; element 0 is unused.
struct MoonSky {
    double julianDay = 0;  // of the instant, in the theory's time scale
    MoonView moon[5];
};

// The contacts observers time, as conditions on a moon's disk (theories with the moons' disks and
// Jupiter's shadow only):
//   TransitTouch       the moon's disk overlaps Jupiter's disk as seen from the Earth, in front
//   TransitWhole       it lies wholly within Jupiter's disk, in front
//   OccultationTouch   it overlaps Jupiter's disk, behind it
//   OccultationWhole   it lies wholly behind the disk
//   EclipseTouch       it reaches into Jupiter's penumbra: some of the Sun is hidden from part of it
//   EclipseWhole       it lies wholly within the umbra: the whole Sun is hidden from all of it
// A Touch starts at contact 1 and ends at contact 4, a Whole starts at contact 2 and ends at 3.
enum class Contact : uint8_t { TransitTouch, TransitWhole, OccultationTouch, OccultationWhole, EclipseTouch, EclipseWhole };
inline constexpr int ContactCount = 6;

// The phenomenon a contact belongs to, and whether it is its Touch (contacts 1 and 4).
inline Phenomenon PhenomenonOf(Contact c) {
    const int k = static_cast<int>(c) / 2;
    return k == 0 ? Phenomenon::Transit : k == 1 ? Phenomenon::Occultation : Phenomenon::Eclipse;
}
inline bool IsTouch(Contact c) { return static_cast<int>(c) % 2 == 0; }

// One moon's contact conditions at one instant, held and calm as MoonView's phenomena are.
struct MoonContacts {
    bool on[ContactCount] = {};
    double calm[ContactCount] = {};
};

// The four moons' contact conditions, indexed 1 Io .. 4 Callisto; element 0 is unused.
struct ContactSky {
    MoonContacts moon[5];
};

// Each moon's geometric place relative to Jupiter's centre at the instant itself (no light
// time), km, in the ICRF (the mean equator and equinox of J2000, to within milliarcseconds).
struct MoonVectors {
    double julianDay = 0;  // of the instant, in the theory's time scale
    double km[5][3] = {};  // indexed 1 Io .. 4 Callisto
};

// Jupiter itself at one instant, as seen from the Earth's centre: where it stands, how far, how
// large and bright it looks, how its pole leans and which longitudes of it face us.
struct JupiterDisk {
    double julianDay = 0;       // of the instant, in the theory's time scale
    double rightAscension = 0;  // degrees, apparent, of the true equator and equinox of date
    double declination = 0;
    double distance = 0;        // au, from the Earth's centre to where the light left it
    double lightTime = 0;       // seconds the light took
    double equatorialDiameter = 0, polarDiameter = 0;  // arcseconds, of the disk as seen
    double phase = 0;           // degrees: the angle Sun - Jupiter - Earth
    double elongation = 0;      // degrees: the angle Sun - Earth - Jupiter
    double magnitude = 0;       // visual (V)
    double poleAngle = 0;       // degrees: the position angle of the north pole, north through east
    double earthLatitude = 0;   // degrees: the planetocentric latitude of the sub-Earth point
    double centralMeridian[3] = {};  // Systems I, II and III, degrees in [0, 360)
};

// ---- two moons: what their eclipses and occultations of each other are judged by ---------------

// The six pairs, in this order: Io-Europa, Io-Ganymede, Io-Callisto, Europa-Ganymede,
// Europa-Callisto, Ganymede-Callisto. A pair's first moon is the inner one.
inline constexpr int PairCount = 6;
inline constexpr int pairFirst[PairCount] = {1, 1, 1, 2, 2, 3};
inline constexpr int pairSecond[PairCount] = {2, 3, 4, 3, 4, 4};
inline constexpr uint8_t PairMoons(int pair) {
    return static_cast<uint8_t>((1u << pairFirst[pair]) | (1u << pairSecond[pair]));
}

// Two moons at one instant, lengths in km.
//
// On the sky, as the Earth's centre sees each at its own light time: angles times Jupiter's
// distance. The disks overlap while separation < skyRadius[0] + skyRadius[1].
//
// In sunlight: the lit moon (the one farther from the Sun) where it was when it sent the light
// seen now, the casting moon where it was when the sunlight that falls on the lit one passed it,
// in the plane across the line from the Sun's centre through the casting moon, at the lit moon's
// distance L beyond it. Seen from a point of that plane at a distance r from the line, the Sun's
// centre and the casting moon's stand r D / (L (D + L)) apart (D: the Sun's distance from the
// casting moon): on that scale the Sun's disk has radius sunRadius, the casting moon's
// casterRadius, and their centres stand r apart. So the point sees part of the Sun hidden (it is
// in the penumbra) while r < sunRadius + casterRadius, all of it (the umbra) while r <
// casterRadius - sunRadius, and the casting moon wholly on it (the antumbra) while r <
// sunRadius - casterRadius. The lit moon's disk in that plane has radius litRadius.
//
// How fast each distance can change: t seconds later (t > 0) the distance lies at least at
// km + (rate - slack) t - accel t^2 / 2 and at most at km + (speed + slack) t + accel t^2 / 2, and
// every sum or difference of the radii above moves by less than slack t. A search that waits for
// the distance to reach a sum of radii cannot miss it (rate: how fast it shrinks or grows now,
// speed: how fast the two centres move apart across the line).
struct PairView {
    double separation = 0, separationRate = 0, separationSpeed = 0;
    double skyRadius[2] = {};  // the pair's first and second moon
    bool firstNearer = false;  // the first is nearer the Earth: it is the one in front
    bool firstCasts = false;   // the first is nearer the Sun: it casts, the second is lit
    double shadowOffset = 0, shadowOffsetRate = 0, shadowOffsetSpeed = 0;  // of the lit moon's centre
    double sunRadius = 0, casterRadius = 0, litRadius = 0;
    double slack = 0;  // km/s
    double accel = 0;  // km/s^2
};

struct MutualSky {
    double julianDay = 0;  // of the instant, in the theory's time scale
    // Seconds from this instant within which the bounds above hold (the theory's time scale may
    // step: UT's Delta T at the seam of two of its polynomials).
    double steady = 0;
    PairView pair[PairCount];
};

struct MoonTheory {
    const char* name;        // "model" or "precise": said in outputs that name their source
    uint8_t phenomena;       // PhenomenonBit of each phenomenon it computes
    int64_t firstSecond;     // the instants it is valid for, both included (seconds from
    int64_t lastSecond;      // 1970-01-01 00:00:00 in the theory's time scale)
    // Fills sky.moon[i] for each moon i whose bit (1 << i) is set in moons, and sky.julianDay,
    // at the whole second; others are left as they were. Safe to call from any thread.
    void (*compute)(int64_t seconds, uint8_t moons, MoonSky& sky);
    // The same for count instants at once, for tables: skies[k] for seconds[k], the very
    // values compute gives but for calm[], which tables do not need and which may be left as
    // it was, at a lower cost each. Null for a theory without a faster way: its instants are
    // then computed one by one.
    void (*computeMany)(const int64_t* seconds, int count, uint8_t moons, MoonSky* skies) = nullptr;
    // Fills out.km[i] for each moon i whose bit is set, and out.julianDay, at the whole second.
    // Null for a theory that gives no places in space (the model: offsets on the sky only).
    void (*computeVectors)(int64_t seconds, uint8_t moons, MoonVectors& out) = nullptr;
    // What the theory is made of, in a reader's words, for the outputs that say what their
    // numbers come from ("the moons' L1.2 series; ...").
    const char* sources = "";
    // Fills out at the whole second. Null for a theory without the planet (the model: the
    // moons' offsets alone).
    void (*computeJupiter)(int64_t seconds, JupiterDisk& out) = nullptr;
    // What compute gives, and contacts.moon[i] for each moon i whose bit is set: with the same
    // sky, bit for bit, at a higher cost. Null for a theory without the moons' disks and
    // Jupiter's shadow (the model).
    void (*computeContacts)(int64_t seconds, uint8_t moons, MoonSky& sky, ContactSky& contacts) = nullptr;
    // Fills sky.pair[p] for each pair p both of whose moons are set in moons, sky.julianDay and
    // sky.steady, at the whole second. Null for a theory that knows neither the moons' sizes nor
    // their shadows (the model).
    void (*computeMutual)(int64_t seconds, uint8_t moons, MutualSky& sky) = nullptr;
};

// The screen's model: Universal Time, transits and occultations on a disk of one equatorial
// radius, no shadows. What korvel draws.
const MoonTheory& ModelTheory();
