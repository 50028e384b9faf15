// The L1.2 evaluator. Each series is summed as eight partial sums in a fixed order, with the
// angles reduced exactly enough that the sines and cosines of the fast path stay within a few
// units in the last place of the C library's (those of floats, for the smallest terms, within
// a float's); every rate is the exact derivative of its element,
// so that the velocities carry the moons across the few seconds of their light times.
#include "ephemeris/precise/l12_theory.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/instant.h"

#include "ephemeris/precise/angle_reduction.h"
#include "ephemeris/precise/l12_tables.h"
#include "ephemeris/precise/quad.h"
#include "ephemeris/precise/sincos.h"

namespace {

// The terms laid out as sets of series (sincos.h), one set a moon, built once from the tables,
// their arguments in turns.
// The argument blocks hold each moon's terms back to back, those of doubles in block 0 and those
// of floats in block 1, padded only at the block's end, so that hardly a sine is spent on
// padding; the series columns pad each part with zero amplitudes to whole groups of eight, so
// that its lanes start afresh. After the moon's terms of doubles comes its mean longitude
// L0 + n t, an argument of the same form, whose sine and cosine start Kepler's equation.
constexpr int Lanes = SinCosBlock;
constexpr int ColumnCapacity = 1024;

struct Layout {
    alignas(64) double amplitude[ColumnCapacity];
    alignas(64) double rate[ColumnCapacity];  // amplitude times frequency
    alignas(64) double phase[4][2][SeriesSetCapacity];
    alignas(64) double frequency[4][2][SeriesSetCapacity];
    SeriesSet set[4];
    bool fits = true;
};

// What each element takes of its series: a its cosines (and their rate), L its sines, z and zeta
// both.
constexpr SeriesParts partsOf[L12ElementCount] = {SeriesParts::Cosines, SeriesParts::Sines, SeriesParts::Both,
                                                  SeriesParts::Both};

// One block of a moon: its part of each series, then (block 0) the mean longitude. False when the
// room is short.
bool LayBlock(int moon, int block, int& nextColumn, Layout& layout) {
    SeriesSet& set = layout.set[moon];
    double* phase = layout.phase[moon][block];
    double* frequency = layout.frequency[moon][block];
    int from = 0, reach = 0;
    for (int e = 0; e < L12ElementCount; ++e) {
        const L12Series& series = l12Series[moon][e];
        const int begin = block == 0 ? 0 : series.doubles, end = block == 0 ? series.doubles : series.count;
        const int n = end - begin, groups = (n + Lanes - 1) / Lanes;
        if (nextColumn + groups * Lanes > ColumnCapacity || from + groups * Lanes > SeriesSetCapacity) return false;
        set.part[e][block] = SeriesPart{nextColumn, groups, from};
        for (int j = 0; j < groups * Lanes; ++j, ++nextColumn) {
            const L12Term t = j < n ? l12Terms[series.first + begin + j] : L12Term{0, 0, 0};
            layout.amplitude[nextColumn] = t.amplitude;
            layout.rate[nextColumn] = t.amplitude * t.frequency;
            if (j < n) {
                phase[from + j] = t.phase / TwoPi;
                frequency[from + j] = t.frequency / TwoPi;
            }
        }
        reach = std::max(reach, from + groups * Lanes);
        from += n;
    }
    if (block == 0) {
        if (from >= SeriesSetCapacity) return false;
        set.picked = from;
        phase[from] = l12MeanLongitude[moon][0] / TwoPi;
        frequency[from] = l12MeanLongitude[moon][1] / TwoPi;
        ++from;
    }
    // Up to the end of the last group any part reads; the padding's arguments are zero.
    const int width = block == 0 ? SinCosBlock : SinCosFloatBlock;
    set.groups[block] = (std::max(reach, from) + width - 1) / width;
    return set.groups[block] * width <= SeriesSetCapacity;
}

Layout BuildLayout() {
    Layout layout{};
    int nextColumn = 0;
    for (int moon = 0; moon < 4; ++moon) {
        SeriesSet& set = layout.set[moon];
        set.count = L12ElementCount;
        for (int e = 0; e < L12ElementCount; ++e) set.parts[e] = partsOf[e];
        for (int block = 0; block < 2; ++block) {
            if (!LayBlock(moon, block, nextColumn, layout)) {
                layout.fits = false;
                return layout;
            }
            set.phase[block] = layout.phase[moon][block];
            set.frequency[block] = layout.frequency[moon][block];
        }
        set.amplitude = layout.amplitude;
        set.rate = layout.rate;
        if (!SeriesSetFits(set)) layout.fits = false;
    }
    return layout;
}

const Layout& TermLayout() {
    static const Layout layout = BuildLayout();
    return layout;
}

// One more term into the totals of its series.
void AddTerm(const L12Term& t, double s, double c, SeriesTotals& sums) {
    sums.cos = sums.cos + t.amplitude * c;
    sums.sin = sums.sin + t.amplitude * s;
    sums.cosRate = sums.cosRate - (t.amplitude * t.frequency) * s;
    sums.sinRate = sums.sinRate + (t.amplitude * t.frequency) * c;
}

// The reference: every term with the C library's sine and cosine of its argument as it is (the
// library's own reduction is exact), in the tables' order.
void LibrarySums(int moon, double days, SeriesTotals sums[L12ElementCount], double& sinMean, double& cosMean) {
    for (int e = 0; e < L12ElementCount; ++e) {
        const L12Series& series = l12Series[moon][e];
        sums[e] = SeriesTotals{0, 0, 0, 0};
        for (int j = 0; j < series.count; ++j) {
            const L12Term& t = l12Terms[series.first + j];
            const double argument = t.phase + t.frequency * days;
            AddTerm(t, std::sin(argument), std::cos(argument), sums[e]);
        }
        if (partsOf[e] == SeriesParts::Cosines) sums[e].sin = sums[e].sinRate = 0;
        if (partsOf[e] == SeriesParts::Sines) sums[e].cos = sums[e].cosRate = 0;
    }
    const double mean = l12MeanLongitude[moon][0] + l12MeanLongitude[moon][1] * days;
    sinMean = std::sin(mean);
    cosMean = std::cos(mean);
}

// The series' totals, and the sine and cosine of the mean longitude.
void SeriesSums(int moon, double days, bool library, SeriesTotals sums[L12ElementCount], double& sinMean,
                double& cosMean) {
    if (library) {
        LibrarySums(moon, days, sums, sinMean, cosMean);
        return;
    }
    SeriesSetSums out;
    SumSeriesSet(TermLayout().set[moon], days, out);
    for (int e = 0; e < L12ElementCount; ++e) sums[e] = out.totals[e];
    sinMean = out.pickedSin;
    cosMean = out.pickedCos;
}

void AddDroppedTerms(int moon, double days, SeriesTotals sums[L12ElementCount]) {
    for (int i = 0; i < l12DroppedTermCount; ++i) {
        const L12DroppedTerm& d = l12DroppedTerms[i];
        if (d.moon != moon) continue;
        const double argument = d.term.phase + d.term.frequency * days;
        AddTerm(d.term, std::sin(argument), std::cos(argument), sums[static_cast<int>(d.element)]);
    }
}

// The Chebyshev polynomials T_k(x) at the instant, and T_k'(x) = k U_(k-1)(x) times dx/dt,
// the same for every moon.
struct Chebyshev {
    double t[9], slope[9];
};

Chebyshev ChebyshevAt(double days) {
    const double half = (l12ChebyshevLastYear - l12ChebyshevFirstYear) / 2;
    const double x = (days / 365.25 - (l12ChebyshevFirstYear + l12ChebyshevLastYear) / 2) / half;
    const double xPerDay = 1 / (365.25 * half);
    Chebyshev p;
    double u[9];
    p.t[0] = 1;
    p.t[1] = x;
    u[0] = 1;
    u[1] = 2 * x;
    for (int k = 2; k < 9; ++k) {
        p.t[k] = 2 * x * p.t[k - 1] - p.t[k - 2];
        u[k] = 2 * x * u[k - 1] - u[k - 2];
    }
    p.slope[0] = 0;
    for (int k = 1; k < 9; ++k) p.slope[k] = (k * u[k - 1]) * xPerDay;
    return p;
}

// From here on the moons asked for go side by side, one a lane (quad.h), or a moon asked for
// alone in plain doubles: the code is written once for both, so that a moon alone gets the bits
// it gets among all four. In a quad, moon i is in lane i - 1; a moon not asked for has a lane of
// zero sums, which stays finite throughout.
//
// The corrections' coefficients, c[k][column] of the four moons in a quad.
struct CorrectionQuads {
    Quad c[9][5];
};

CorrectionQuads BuildCorrectionQuads() {
    CorrectionQuads q;
    for (int k = 0; k < 9; ++k)
        for (int col = 0; col < 5; ++col)
            q.c[k][col] = QuadOf(l12Chebyshev[0][k][col], l12Chebyshev[1][k][col], l12Chebyshev[2][k][col],
                                 l12Chebyshev[3][k][col]);
    return q;
}

double CorrectionCoefficient(int k, int col, const LaneMoons& lanes, double) {
    return l12Chebyshev[lanes.moon[0] - 1][k][col];
}
const Quad& CorrectionCoefficient(int k, int col, const LaneMoons&, const Quad&) {
    static const CorrectionQuads quads = BuildCorrectionQuads();
    return quads.c[k][col];
}

// The corrections to L, Re z, Im z, Re zeta, Im zeta and their rates per day: the sum of
// c_k T_k(x) less c_0 / 2, each column summed in the order of k.
template <typename Real>
void Corrections(const Chebyshev& p, const LaneMoons& lanes, Real value[5], Real rate[5]) {
    for (int col = 0; col < 5; ++col) {
        value[col] = -CorrectionCoefficient(0, col, lanes, Real()) / 2;
        rate[col] = Real(0);
    }
    for (int k = 0; k < 9; ++k) {
        for (int col = 0; col < 5; ++col) {
            const Real c = CorrectionCoefficient(k, col, lanes, Real());
            value[col] = value[col] + c * p.t[k];
            rate[col] = rate[col] + c * p.slope[k];
        }
    }
}

// The elements of the moons (L12Elements, lane by lane), and where Kepler's equation starts:
// F at the mean longitude, x = F - L, with its sine and cosine.
template <typename Real>
struct Elements {
    Real a, L, k, h, q, p;
    Real aRate, LRate, kRate, hRate, qRate, pRate;
    Real x, sinF, cosF;
};

template <typename Real>
Real ReduceAngleOf(Real x) {
    const Real turns = (x * InverseTwoPi + RoundingShift) - RoundingShift;
    return ((x - turns * TwoPiHigh) - turns * TwoPiMiddle) - turns * TwoPiLow;
}

// An angle in [0, 2 pi): selected, not branched on, as L is anywhere on its circle.
template <typename Real>
Real AngleInTurn(Real x) {
    const Real r = ReduceAngleOf(x);
    const Real turned = Select(r < 0.0, r + TwoPi, r);
    return Select(turned < TwoPi, turned, Real(0));
}

// The lanes of the moons asked for: in a quad each moon in its own, alone the one.
template <typename Real>
LaneMoons ElementLanes(uint8_t moons);
template <>
LaneMoons ElementLanes<double>(uint8_t moons) {
    return LanesFor(moons);
}
template <>
LaneMoons ElementLanes<Quad>(uint8_t) {
    return LaneMoons{{1, 2, 3, 4}};
}

template <typename Real>
Elements<Real> ElementsOf(double days, uint8_t moons, L12Options options) {
    SeriesTotals sums[5][L12ElementCount] = {};
    double sinMean[5] = {}, cosMean[5] = {}, meanLongitude[5] = {}, meanRate[5] = {};
    for (int i = 1; i <= 4; ++i) {
        if (!(moons & (1u << i))) continue;
        SeriesSums(i - 1, days, options.library, sums[i], sinMean[i], cosMean[i]);
        if (options.droppedTerms) AddDroppedTerms(i - 1, days, sums[i]);
        meanLongitude[i] = l12MeanLongitude[i - 1][0] + l12MeanLongitude[i - 1][1] * days;
        meanRate[i] = l12MeanLongitude[i - 1][1];
    }
    const LaneMoons lanes = ElementLanes<Real>(moons);
    const auto of = [&](L12Element element, double SeriesTotals::*part) {
        const int e = static_cast<int>(element);
        const double perMoon[5] = {0, sums[1][e].*part, sums[2][e].*part, sums[3][e].*part, sums[4][e].*part};
        return Gather<Real>(perMoon, lanes);
    };
    Real fix[5], fixRate[5];
    Corrections<Real>(ChebyshevAt(days), lanes, fix, fixRate);
    const Real longitude = of(L12Element::MeanLongitude, &SeriesTotals::sin);
    Elements<Real> e;
    e.a = of(L12Element::SemiMajorAxis, &SeriesTotals::cos);
    e.aRate = of(L12Element::SemiMajorAxis, &SeriesTotals::cosRate);
    e.L = AngleInTurn((Gather<Real>(meanLongitude, lanes) + longitude) + fix[0]);
    e.LRate = (Gather<Real>(meanRate, lanes) + of(L12Element::MeanLongitude, &SeriesTotals::sinRate)) + fixRate[0];
    e.k = of(L12Element::Eccentricity, &SeriesTotals::cos) + fix[1];
    e.kRate = of(L12Element::Eccentricity, &SeriesTotals::cosRate) + fixRate[1];
    e.h = of(L12Element::Eccentricity, &SeriesTotals::sin) + fix[2];
    e.hRate = of(L12Element::Eccentricity, &SeriesTotals::sinRate) + fixRate[2];
    e.q = of(L12Element::Inclination, &SeriesTotals::cos) + fix[3];
    e.qRate = of(L12Element::Inclination, &SeriesTotals::cosRate) + fixRate[3];
    e.p = of(L12Element::Inclination, &SeriesTotals::sin) + fix[4];
    e.pRate = of(L12Element::Inclination, &SeriesTotals::sinRate) + fixRate[4];
    // x at the mean longitude: it less L, but for whole turns (and for the rounding of L, far
    // below what the two steps of Kepler's equation take away).
    e.x = -(longitude + fix[0]);
    e.sinF = Gather<Real>(sinMean, lanes);
    e.cosF = Gather<Real>(cosMean, lanes);
    return e;
}

// A value and its rate, for carrying the rates of the elements through to the velocity.
template <typename Real>
struct Dual {
    Real v, d;
};
template <typename Real>
Dual<Real> operator+(Dual<Real> a, Dual<Real> b) {
    return {a.v + b.v, a.d + b.d};
}
template <typename Real>
Dual<Real> operator-(Dual<Real> a, Dual<Real> b) {
    return {a.v - b.v, a.d - b.d};
}
template <typename Real>
Dual<Real> operator*(Dual<Real> a, Dual<Real> b) {
    return {a.v * b.v, a.d * b.v + a.v * b.d};
}
template <typename Real>
Dual<Real> operator*(double s, Dual<Real> a) {
    return {s * a.v, s * a.d};
}
template <typename Real>
Dual<Real> operator/(double s, Dual<Real> a) {
    return {s / a.v, -(s * a.d) / (a.v * a.v)};
}
template <typename Real>
Dual<Real> Sqrt(Dual<Real> a) {
    const Real r = ::Sqrt(a.v);
    return {r, a.d / (2 * r)};
}

struct Rotation {
    double cosPsi, sinPsi, cosI, sinI;
};

const Rotation& ToJ2000() {
    static const Rotation r{std::cos(l12Psi), std::sin(l12Psi), std::cos(l12Inclination), std::sin(l12Inclination)};
    return r;
}

// The position from the elements once F (eccentric longitude) is known with its sine and
// cosine; all in Duals, so that the velocity comes with it.
template <typename Real>
void Place(const Elements<Real>& e, Real sinF, Real cosF, Vec3Of<Real>& position, Vec3Of<Real>& velocity) {
    using D = Dual<Real>;
    const D a{e.a, e.aRate}, k{e.k, e.kRate}, h{e.h, e.hRate}, q{e.q, e.qRate}, p{e.p, e.pRate};
    // F - k sin F + h cos F = L, differentiated.
    const Real fRate = ((e.LRate + e.kRate * sinF) - e.hRate * cosF) / ((1 - e.k * cosF) - e.h * sinF);
    const D s{sinF, cosF * fRate}, c{cosF, -sinF * fRate};
    const D one{Real(1), Real(0)};
    const D phi = Sqrt((one - k * k) - h * h);
    const D psi = 1 / (one + phi);
    const D w = h * c - k * s;
    const D x1 = a * ((c - k) - psi * h * w);
    const D y1 = a * ((s - h) + psi * k * w);
    const D pq2 = 2 * (p * q);
    const D X = x1 * (one - 2 * (p * p)) + y1 * pq2;
    const D Y = x1 * pq2 + y1 * (one - 2 * (q * q));
    const D Z = (q * y1 - p * x1) * (2 * Sqrt((one - p * p) - q * q));
    const Rotation& r = ToJ2000();
    const D out[3] = {
        (r.cosPsi * X - (r.sinPsi * r.cosI) * Y) + (r.sinI * r.sinPsi) * Z,
        (r.sinPsi * X + (r.cosPsi * r.cosI) * Y) - (r.sinI * r.cosPsi) * Z,
        r.sinI * Y + r.cosI * Z,
    };
    position = {out[0].v, out[1].v, out[2].v};
    velocity = {out[0].d, out[1].d, out[2].d};
}

// One step of Halley's method on g(x) = x - k sin F + h cos F (F = L + x), from the sine and
// cosine of F: the root is x - 2 g g' / (2 g'^2 - g g'') to the cube of the error.
template <typename Real>
Real HalleyStep(Real x, const Elements<Real>& e, Real s, Real c) {
    const Real g = (x - e.k * s) + e.h * c;
    const Real slope = (1 - e.k * c) - e.h * s;
    const Real curvature = e.k * s - e.h * c;
    return -(2 * g * slope) / ((2 * slope * slope) - g * curvature);
}

// The sines and cosines of the lanes, by SinCosMany or the C library.
void SinCosOf(const double (&in)[SinCosBlock], int lanes, double (&s)[SinCosBlock], double (&c)[SinCosBlock],
              bool library) {
    if (!library) {
        SinCosMany(in, s, c, SinCosBlock);
        return;
    }
    for (int i = 0; i < lanes; ++i) {
        s[i] = std::sin(in[i]);
        c[i] = std::cos(in[i]);
    }
}
void SinCosOf(double x, double& s, double& c, bool library) {
    double in[SinCosBlock] = {x}, sines[SinCosBlock], cosines[SinCosBlock];
    SinCosOf(in, 1, sines, cosines, library);
    s = sines[0];
    c = cosines[0];
}
void SinCosOf(Quad x, Quad& s, Quad& c, bool library) {
    double in[SinCosBlock] = {Lane(x, 0), Lane(x, 1), Lane(x, 2), Lane(x, 3)}, sines[SinCosBlock], cosines[SinCosBlock];
    SinCosOf(in, 4, sines, cosines, library);
    s = QuadOf(sines[0], sines[1], sines[2], sines[3]);
    c = QuadOf(cosines[0], cosines[1], cosines[2], cosines[3]);
}

L12Elements ElementsInLane(const Elements<double>& e, int) {
    return L12Elements{e.a, e.L, e.k, e.h, e.q, e.p, e.aRate, e.LRate, e.kRate, e.hRate, e.qRate, e.pRate};
}
L12Elements ElementsInLane(const Elements<Quad>& e, int l) {
    return L12Elements{Lane(e.a, l),     Lane(e.L, l),     Lane(e.k, l),     Lane(e.h, l),
                       Lane(e.q, l),     Lane(e.p, l),     Lane(e.aRate, l), Lane(e.LRate, l),
                       Lane(e.kRate, l), Lane(e.hRate, l), Lane(e.qRate, l), Lane(e.pRate, l)};
}

template <typename Real>
void ElementsInLanes(double days, uint8_t moons, L12Elements elements[5], L12Options options) {
    const Elements<Real> e = ElementsOf<Real>(days, moons, options);
    for (int i = 1; i <= 4; ++i)
        if (moons & (1u << i)) elements[i] = ElementsInLane(e, LaneOf(moons, i));
}

// Kepler's equation F - k sin F + h cos F = L for all moons asked for at once, as x = F - L,
// by two steps of Halley's method from the mean longitude: over the theory's span e stays
// below 0.0103 and L within 0.003 of the mean longitude, so the start is within 0.014 of the
// root. Each step cubes the error times about e / 6: the first leaves 2e-9, the second nothing,
// and the sine and cosine of the last F follow from the previous ones by one step of the
// addition formulas (to 2e-18). The start's sine and cosine come with the series, so that only
// the second step waits on a sine of its own.
template <typename Real>
void StatesInLanes(double days, uint8_t moons, L12State state[5], L12Options options) {
    const Elements<Real> e = ElementsOf<Real>(days, moons, options);
    Real step = HalleyStep(e.x, e, e.sinF, e.cosF);
    const Real x = e.x + step;
    Real s, c;
    SinCosOf(e.L + x, s, c, options.library);
    step = HalleyStep(x, e, s, c);
    const Real sinF = s + c * step, cosF = c - s * step;
    Vec3Of<Real> position, velocity;
    Place(e, sinF, cosF, position, velocity);
    for (int i = 1; i <= 4; ++i) {
        if (!(moons & (1u << i))) continue;
        const Vec3 at = Lane(position, LaneOf(moons, i)), rate = Lane(velocity, LaneOf(moons, i));
        state[i] = L12State{{at.x, at.y, at.z}, {rate.x, rate.y, rate.z}};
    }
}

}  // namespace

bool L12LayoutFits() { return TermLayout().fits; }

double L12FirstDay() { return l12ChebyshevFirstYear * 365.25; }
double L12LastDay() { return l12ChebyshevLastYear * 365.25; }

void ComputeL12Elements(double days, uint8_t moons, L12Elements elements[5], L12Options options) {
    moons &= 0x1e;
    if (moons == 0) return;
    if (MoonAlone(moons))
        ElementsInLanes<double>(days, moons, elements, options);
    else
        ElementsInLanes<Quad>(days, moons, elements, options);
}

void ComputeL12States(double days, uint8_t moons, L12State state[5], L12Options options) {
    moons &= 0x1e;
    if (moons == 0) return;
    if (MoonAlone(moons))
        StatesInLanes<double>(days, moons, state, options);
    else
        StatesInLanes<Quad>(days, moons, state, options);
}
