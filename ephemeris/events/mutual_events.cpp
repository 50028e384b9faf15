#include "ephemeris/events/mutual_events.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr int Occultation = static_cast<int>(MutualKind::Occultation);
constexpr int Eclipse = static_cast<int>(MutualKind::Eclipse);
constexpr int FoundRoom = 4;

// ---- the light -------------------------------------------------------------------------------

// Two circles of radii r1 and r2 whose centres stand d apart and cross: half the chord they
// share, and how far along the line of centres it stands from each centre (negative beyond
// it). Each written as products of sums and differences, which keep their digits where a disk
// is small beside the other, as the cosine rule does not.
struct Crossing {
    double half, from1, from2;
};

Crossing Cross(double r1, double r2, double d) {
    const double kite = (r1 + r2 - d) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2);
    return Crossing{std::sqrt(std::max(kite, 0.0)) / (2 * d), ((d - r2) * (d + r2) + r1 * r1) / (2 * d),
                    ((d - r1) * (d + r1) + r2 * r2) / (2 * d)};
}

// r^2 (t - sin t cos t): the part of a disk of radius r beyond a chord that its centre sees at
// a half-angle t. For small angles the series of (u - sin u) / 2, u = 2 t: the difference would
// lose its digits.
double Segment(double r, double t) {
    const double u = 2 * t, u2 = u * u;
    const double s = u < 0.2 ? u * u2 / 12 * (1 - u2 / 20 * (1 - u2 / 42 * (1 - u2 / 72))) : (u - std::sin(u)) / 2;
    return r * r * s;
}

// Gauss-Legendre nodes and weights on [-1, 1], found once by Newton's method on the Legendre
// polynomial (each node to the last bit within a few rounds from the Chebyshev guess).
constexpr int Nodes = 24;
struct Quadrature {
    double x[Nodes], w[Nodes];
};

Quadrature MakeQuadrature() {
    Quadrature q{};
    for (int k = 0; k < Nodes; ++k) {
        double x = std::cos(Pi * (k + 0.75) / (Nodes + 0.5));
        double derivative = 1;
        for (int round = 0; round < 100; ++round) {
            double p0 = 1, p1 = x;
            for (int n = 2; n <= Nodes; ++n) {
                const double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
                p0 = p1;
                p1 = p2;
            }
            derivative = Nodes * (x * p1 - p0) / (x * x - 1);
            const double step = p1 / derivative;
            x -= step;
            if (std::fabs(step) < 1e-16) break;
        }
        q.x[k] = x;
        q.w[k] = 2 / ((1 - x * x) * derivative * derivative);
    }
    return q;
}

const Quadrature& TheQuadrature() {
    static const Quadrature q = MakeQuadrature();
    return q;
}

// The part of the Sun hidden from a point r from the shadow's axis: 1 or (caster / sun)^2
// within the umbra or the antumbra, nothing outside the penumbra.
struct Shadow {
    double sun, caster, inner, outer, core;
};

double HiddenAt(const Shadow& s, double r) {
    if (r <= s.inner) return s.core;
    if (r >= s.outer) return 0;
    return CircleOverlap(s.sun, s.caster, r) / (Pi * s.sun * s.sun);
}

// The length of the circle of radius r about the axis that lies on the lit disk (its centre c
// from the axis, radius lit).
double ArcOnDisk(double r, double c, double lit) {
    if (r <= lit - c) return 2 * Pi * r;
    if (r >= c + lit || r <= c - lit) return 0;
    const Crossing x = Cross(r, lit, c);
    return 2 * r * std::atan2(x.half, x.from1);
}

// The rings from a to b, in the angle t of r = (a + b) / 2 - (b - a) / 2 cos t: both ends of the
// piece then lose their square roots.
double Rings(const Shadow& s, double c, double lit, double a, double b) {
    const Quadrature& q = TheQuadrature();
    const double middle = (a + b) / 2, half = (b - a) / 2;
    double sum = 0;
    for (int k = 0; k < Nodes; ++k) {
        const double t = Pi / 2 * (q.x[k] + 1);
        const double r = middle - half * std::cos(t);
        sum += q.w[k] * std::sin(t) * HiddenAt(s, r) * ArcOnDisk(r, c, lit);
    }
    return sum * half * (Pi / 2);
}

// Where the rings' integrand has a square root: the lit disk's edges and the shadow's.
struct Edges {
    double at[5];
};

// The nearest edge below a (above b), as far from it: a piece of rings whose end lies much
// nearer an edge outside it than its own width converges slowly, and is cut at twice that
// distance from the end, again and again, so that each piece is no wider than a few times its
// distance from the nearest edge.
double Graded(const Shadow& s, double c, double lit, const Edges& edges, double a, double b) {
    double sum = 0;
    for (int cuts = 0; cuts < 64 && b > a; ++cuts) {
        double below = HUGE_VAL, above = HUGE_VAL;
        for (double e : edges.at) {
            if (e < a) below = std::fmin(below, a - e);
            if (e > b) above = std::fmin(above, e - b);
        }
        const double quarter = (b - a) / 4;
        if (below < quarter && below <= above) {
            sum += Rings(s, c, lit, a, a + 2 * below);
            a += 2 * below;
        } else if (above < quarter) {
            sum += Rings(s, c, lit, b - 2 * above, b);
            b -= 2 * above;
        } else {
            break;
        }
    }
    return b > a ? sum + Rings(s, c, lit, a, b) : sum;
}

// ---- what cannot change ---------------------------------------------------------------------------

// A pair's contact: a distance against a sum of radii, with the distance's bounds.
struct Margin {
    double km, rate, speed;
};

Margin OccultationMargin(const PairView& v) {
    return Margin{v.separation - (v.skyRadius[0] + v.skyRadius[1]), v.separationRate, v.separationSpeed};
}
Margin PenumbraMargin(const PairView& v) {
    return Margin{v.shadowOffset - (v.sunRadius + v.casterRadius + v.litRadius), v.shadowOffsetRate,
                  v.shadowOffsetSpeed};
}
Margin UmbraMargin(const PairView& v) {
    return Margin{v.shadowOffset - (std::fabs(v.casterRadius - v.sunRadius) + v.litRadius), v.shadowOffsetRate,
                  v.shadowOffsetSpeed};
}

bool Overlaps(const Margin& m) { return m.km < 0; }

// Seconds within which the margin keeps its sign, in either direction of time: the first root of
// |m| - c t - accel t^2 / 2, c how fast it can move toward zero (out of an overlap as fast as the
// centres part, into one at its rate and the slack). A margin that is no number promises nothing.
double Clear(const Margin& m, const PairView& v, bool backward) {
    const double toward = m.km > 0 ? (backward ? m.rate : -m.rate) + v.slack : m.speed + v.slack;
    const double size = std::fabs(m.km);
    const double root = std::sqrt(toward * toward + 2 * v.accel * size);
    const double seconds = 2 * size / (toward + root);
    return std::isnan(seconds) ? 0 : seconds;
}

// Whole seconds on (or back) from a look that are sure to keep every contact as it is: those
// less than the smallest calm away, at least one.
int64_t SafeStep(const PairView& v, double steady, bool backward) {
    double calm = std::fmin(Clear(OccultationMargin(v), v, backward), Clear(PenumbraMargin(v), v, backward));
    if (PenumbraMargin(v).km < 0) calm = std::fmin(calm, Clear(UmbraMargin(v), v, backward));
    if (!backward) calm = std::fmin(calm, steady);
    if (!(calm > 1)) return 1;
    return calm >= 1e9 ? 1000000000 : static_cast<int64_t>(std::ceil(calm)) - 1;
}

// ---- one pair, one look at a time -------------------------------------------------------------------

const PairView& Look(MutualSearch& search, int pair, int64_t seconds) {
    search.theory->computeMutual(seconds, PairMoons(pair), search.sky);
    return search.sky.pair[pair];
}

// Who is who in an event: A in front (nearer the Earth) or casting (nearer the Sun).
void Cast(MutualEvent& e, const PairView& v) {
    const int first = pairFirst[e.pair], second = pairSecond[e.pair];
    const bool firstIsA = e.kind == MutualKind::Occultation ? v.firstNearer : v.firstCasts;
    e.by = firstIsA ? first : second;
    e.moon = firstIsA ? second : first;
}

// How an event looks at one second: whether B is wholly covered (or A wholly on B: the flat
// bottom), the part of B's light lost, and the distance of the centres.
struct Depth {
    bool flat = false;
    double lost = 0, distance = 0, radius = 0;  // radius: B's, on the distance's scale
};

Depth DepthOf(const MutualEvent& e, const PairView& v) {
    Depth d;
    if (e.kind == MutualKind::Occultation) {
        const bool bIsFirst = e.moon == pairFirst[e.pair];
        const double near = v.skyRadius[bIsFirst ? 1 : 0], far = v.skyRadius[bIsFirst ? 0 : 1];
        d.distance = v.separation;
        d.radius = far;
        d.flat = d.distance + far <= near || d.distance + near <= far;
        d.lost = OccultedFraction(near, far, d.distance);
    } else {
        d.distance = v.shadowOffset;
        d.radius = v.litRadius;
        d.flat = d.distance + v.litRadius <= std::fabs(v.casterRadius - v.sunRadius);
        d.lost = EclipsedFraction(d.distance, v.litRadius, v.sunRadius, v.casterRadius);
    }
    return d;
}

// The maximum's order: a flat bottom first, there the closest; elsewhere the deeper, then the
// closer.
bool Deeper(const Depth& a, const Depth& b) {
    if (a.flat != b.flat) return a.flat;
    if (!a.flat && a.lost != b.lost) return a.lost > b.lost;
    return a.distance < b.distance;
}

// The first second of least light from lo to hi where the light falls and then rises: the slope
// of the order at a second says on which side the maximum lies.
int64_t DeepestIn(MutualSearch& search, const MutualEvent& e, int64_t lo, int64_t hi) {
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        const Depth here = DepthOf(e, Look(search, e.pair, mid));
        const Depth next = DepthOf(e, Look(search, e.pair, mid + 1));
        if (Deeper(next, here)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// Over a whole event the light need not fall and rise only once: on a slow pass (hours, the two
// moons' relative motion turning as they cross) it can dip twice. Looks every Coarse seconds
// find each dip (the motion cannot turn within a few of them: that takes |v| / accel, many
// minutes at the speeds of such a pass), and each is bisected between the looks beside it.
constexpr int64_t Coarse = 30;

int64_t Deepest(MutualSearch& search, const MutualEvent& e, int64_t lo, int64_t hi) {
    if (hi - lo <= 2 * Coarse) return DeepestIn(search, e, lo, hi);
    const int64_t looks = (hi - lo + Coarse - 1) / Coarse + 1;  // the last at hi
    auto at = [&](int64_t k) { return k < looks - 1 ? lo + k * Coarse : hi; };
    Depth before = DepthOf(e, Look(search, e.pair, at(0)));
    Depth here = DepthOf(e, Look(search, e.pair, at(1)));
    bool found = false;
    int64_t best = lo;
    Depth bestDepth;
    auto consider = [&](int64_t from, int64_t to) {
        const int64_t s = DeepestIn(search, e, from, to);
        const Depth d = DepthOf(e, Look(search, e.pair, s));
        if (!found || Deeper(d, bestDepth)) {
            found = true;
            best = s;
            bestDepth = d;
        }
    };
    if (!Deeper(here, before)) consider(at(0), at(1));
    for (int64_t k = 1; k < looks - 1; ++k) {
        const Depth after = DepthOf(e, Look(search, e.pair, at(k + 1)));
        if (!Deeper(before, here) && !Deeper(after, here)) consider(at(k - 1), at(k + 1));
        before = here;
        here = after;
    }
    if (!Deeper(before, here)) consider(at(looks - 2), at(looks - 1));
    return best;
}

// Which of moons stood in front of Jupiter, and which hid behind it or in its shadow, at some
// second from..to - 1: the theory's phenomena, stepped by their calms.
struct Seen {
    uint8_t inFront = 0, hidden = 0, eclipsed = 0;
};

Seen SeenDuring(MutualSearch& search, uint8_t moons, int64_t from, int64_t to) {
    constexpr Phenomenon watched[3] = {Phenomenon::Transit, Phenomenon::Occultation, Phenomenon::Eclipse};
    Seen seen;
    for (int64_t s = from; s < to;) {
        search.theory->compute(s, moons, search.moonSky);
        double calm = 1e9;
        for (int i = 1; i <= 4; ++i) {
            if ((moons >> i & 1) == 0) continue;
            const MoonView& m = search.moonSky.moon[i];
            const uint8_t bit = static_cast<uint8_t>(1u << i);
            if (m.on[static_cast<int>(Phenomenon::Transit)]) seen.inFront |= bit;
            if (m.on[static_cast<int>(Phenomenon::Occultation)]) seen.hidden |= bit;
            if (m.on[static_cast<int>(Phenomenon::Eclipse)]) seen.eclipsed |= bit;
            for (Phenomenon p : watched) {
                if (!(m.calm[static_cast<int>(p)] >= calm)) calm = m.calm[static_cast<int>(p)];
            }
        }
        s += calm > 1 ? static_cast<int64_t>(std::ceil(calm)) - 1 : 1;
    }
    return seen;
}

// Whether an event that has run its course is listed, and if so its maximum and its depth.
bool Complete(MutualSearch& search, MutualEvent& e) {
    if ((search.moons >> e.moon & 1) == 0) return false;
    const uint8_t a = static_cast<uint8_t>(1u << e.by), b = static_cast<uint8_t>(1u << e.moon);
    const Seen seen = SeenDuring(search, static_cast<uint8_t>(a | b), e.start, e.end);
    const bool hidden = (seen.hidden & b) != 0 || (seen.eclipsed & b) != 0 ||
                        (e.kind == MutualKind::Eclipse && (seen.eclipsed & a) != 0);
    if (hidden && !search.everyEvent) return false;
    e.inFront = seen.inFront;
    e.maximum = Deepest(search, e, e.start, e.end - 1);
    if (e.maximum < search.from || e.maximum > search.to) return false;
    const PairView& v = Look(search, e.pair, e.maximum);
    const Depth d = DepthOf(e, v);
    e.julianDay = search.sky.julianDay;
    e.dropMoon = d.lost;
    e.dropPair = d.lost * PairShare(e.moon, e.by);
    e.impact = d.distance / d.radius;
    if (e.kind == MutualKind::Occultation) {
        const double near = e.moon == pairFirst[e.pair] ? v.skyRadius[1] : v.skyRadius[0];
        e.type = !d.flat ? MutualType::Partial : near > d.radius ? MutualType::Total : MutualType::Annular;
    } else {
        const double core = std::fabs(v.casterRadius - v.sunRadius);
        e.type = d.flat && v.casterRadius > v.sunRadius      ? MutualType::Total
                 : d.flat || d.distance + core <= d.radius ? MutualType::Annular
                 : e.umbra                                  ? MutualType::Partial
                                                            : MutualType::Penumbral;
    }
    return search.everyEvent || e.dropPair >= search.minimumPairDrop;
}

void Found(MutualSearch& search, PairTracker& k, MutualEvent& e) {
    if (!Complete(search, e)) return;
    // Room for the few that can end while another of the pair is under way; never more.
    if (k.foundCount == FoundRoom) return;
    int at = k.foundCount++;
    for (; at > 0 && (k.found[at - 1].maximum > e.maximum ||
                      (k.found[at - 1].maximum == e.maximum && k.found[at - 1].kind > e.kind));
         --at) {
        k.found[at] = k.found[at - 1];
    }
    k.found[at] = e;
}

struct Contacts {
    bool on[2];
    bool umbra;
};

Contacts ContactsOf(const PairView& v) {
    const bool eclipse = Overlaps(PenumbraMargin(v));
    return Contacts{{Overlaps(OccultationMargin(v)), eclipse}, eclipse && Overlaps(UmbraMargin(v))};
}

void MoveTo(PairTracker& k, int64_t seconds, const PairView& v) {
    k.at = seconds;
    k.view = v;
    const Contacts c = ContactsOf(v);
    k.on[Occultation] = c.on[Occultation];
    k.on[Eclipse] = c.on[Eclipse];
}

// The changes from the tracker's second to the next one.
void Changes(MutualSearch& search, PairTracker& k, int64_t seconds, const PairView& v) {
    const Contacts c = ContactsOf(v);
    if (c.umbra && !k.umbraOn) {
        k.umbraReached = true;
        k.umbraStart = seconds;
    }
    if (!c.umbra && k.umbraOn) k.umbraEnd = seconds;
    k.umbraOn = c.umbra;
    for (int kind = 0; kind < 2; ++kind) {
        if (c.on[kind] && !k.on[kind]) k.started[kind] = seconds;
        if (c.on[kind] || !k.on[kind]) continue;
        MutualEvent e;
        e.kind = static_cast<MutualKind>(kind);
        e.pair = k.pair;
        e.start = k.started[kind];
        e.end = seconds;
        Cast(e, k.view);
        if (kind == Eclipse && k.umbraReached) {
            e.umbra = true;
            e.umbraStart = k.umbraStart;
            e.umbraEnd = k.umbraEnd;
            k.umbraReached = false;
        }
        Found(search, k, e);
    }
}

// On to the next second at which a contact changes, or to the end of the seconds looked at.
void Advance(MutualSearch& search, PairTracker& k) {
    const int64_t last = search.theory->lastSecond;
    int64_t step = SafeStep(k.view, k.steady, false);
    for (;;) {
        const int64_t next = step < last - k.at ? k.at + step : last;
        // A copy: finishing an event looks at other seconds.
        const PairView v = Look(search, k.pair, next);
        const double steady = search.sky.steady;
        const Contacts c = ContactsOf(v);
        const bool same = c.on[Occultation] == k.on[Occultation] && c.on[Eclipse] == k.on[Eclipse] &&
                          c.umbra == k.umbraOn;
        if (same || next == k.at + 1) {
            if (!same) Changes(search, k, next, v);
            k.steady = steady;
            MoveTo(k, next, v);
            return;
        }
        // A change within seconds the bounds promised would hold: close in on it all the same.
        step = (next - k.at) / 2;
    }
}

// Steps back from a look inside an event to the last second before it began: the search starts
// there, so that an event under way at its first second is found whole.
void StartBefore(MutualSearch& search, PairTracker& k) {
    const int64_t first = search.theory->firstSecond;
    while ((k.on[Occultation] || k.on[Eclipse]) && k.at > first) {
        const int64_t step = SafeStep(k.view, k.steady, true);
        const int64_t back = step < k.at - first ? k.at - step : first;
        MoveTo(k, back, Look(search, k.pair, back));
        k.steady = search.sky.steady;
    }
    k.umbraOn = k.on[Eclipse] && Overlaps(UmbraMargin(k.view));
}

bool Pending(const PairTracker& k) { return k.foundNext < k.foundCount; }

void Fill(MutualSearch& search, PairTracker& k) {
    if (Pending(k)) return;
    k.foundCount = k.foundNext = 0;
    while (!k.done) {
        const bool under = k.on[Occultation] || k.on[Eclipse];
        if (k.foundCount > 0 && !under) return;
        if ((k.at >= search.to && !under) || k.at >= search.theory->lastSecond) {
            k.done = true;
            return;
        }
        Advance(search, k);
    }
}

}  // namespace

const char* MutualKindName(MutualKind kind) { return kind == MutualKind::Occultation ? "occultation" : "eclipse"; }

const char* MutualTypeName(MutualType type) {
    switch (type) {
        case MutualType::Total: return "total";
        case MutualType::Annular: return "annular";
        case MutualType::Penumbral: return "penumbral";
        case MutualType::Partial: break;
    }
    return "partial";
}

double MagnitudeDrop(double drop) { return drop >= 1 ? HUGE_VAL : -2.5 * std::log10(1 - drop); }

double PairShare(int moon, int by) {
    return 1 / (1 + std::pow(10.0, 0.4 * (moonMagnitude[moon] - moonMagnitude[by])));
}

double CircleOverlap(double r1, double r2, double d) {
    if (d >= r1 + r2) return 0;
    const double small = r1 < r2 ? r1 : r2;
    if (d <= std::fabs(r1 - r2)) return Pi * small * small;
    const Crossing x = Cross(r1, r2, d);
    return Segment(r1, std::atan2(x.half, x.from1)) + Segment(r2, std::atan2(x.half, x.from2));
}

double OccultedFraction(double nearRadius, double farRadius, double d) {
    return CircleOverlap(nearRadius, farRadius, d) / (Pi * farRadius * farRadius);
}

double EclipsedFraction(double offset, double lit, double sun, double caster) {
    if (offset >= lit + sun + caster) return 0;
    // A Sun of no size (the lit moon at the caster's own distance): the shadow is the caster's
    // own outline.
    if (!(sun > 0)) return OccultedFraction(caster, lit, offset);
    const Shadow s{sun, caster, std::fabs(caster - sun), caster + sun,
                   caster >= sun ? 1.0 : (caster * caster) / (sun * sun)};
    if (offset + lit <= s.inner) return s.core;
    const double lo = offset > lit ? offset - lit : 0, hi = std::fmin(offset + lit, s.outer);
    const Edges edges{{offset - lit, lit - offset, offset + lit, s.inner, s.outer}};
    double cuts[4] = {lo, lit - offset, s.inner, hi};
    std::sort(cuts + 1, cuts + 3);
    double sum = 0, from = lo;
    for (double cut : cuts) {
        const double to = std::fmin(std::fmax(cut, lo), hi);
        if (to > from) sum += Graded(s, offset, lit, edges, from, to);
        from = std::fmax(from, to);
    }
    return std::clamp(sum / (Pi * lit * lit), 0.0, 1.0);
}

void StartMutualSearch(MutualSearch& search, const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons,
                       double minimumPairDrop, bool everyEvent) {
    search = MutualSearch{};
    search.theory = &theory;
    search.moons = moons;
    search.minimumPairDrop = minimumPairDrop;
    search.everyEvent = everyEvent;
    search.from = from > theory.firstSecond ? from : theory.firstSecond;
    search.to = to < theory.lastSecond ? to : theory.lastSecond;
    if (search.to < search.from || theory.computeMutual == nullptr) return;
    for (int p = 0; p < PairCount; ++p) {
        if ((moons & PairMoons(p)) == 0) continue;
        PairTracker& k = search.pairs[search.pairCount++];
        k.pair = p;
        MoveTo(k, search.from, Look(search, p, search.from));
        k.steady = search.sky.steady;
        StartBefore(search, k);
    }
}

bool NextMutualEvent(MutualSearch& search, MutualEvent& event) {
    PairTracker* first = nullptr;
    for (int n = 0; n < search.pairCount; ++n) {
        PairTracker& k = search.pairs[n];
        Fill(search, k);
        if (!Pending(k)) continue;
        const MutualEvent& e = k.found[k.foundNext];
        const MutualEvent* best = first != nullptr ? &first->found[first->foundNext] : nullptr;
        if (best == nullptr || e.maximum < best->maximum) first = &k;
    }
    if (first == nullptr) return false;
    event = first->found[first->foundNext++];
    return true;
}
