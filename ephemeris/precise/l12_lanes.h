// The L1.2 theory from its series' totals on: the corrections, the elements, Kepler's equation and
// the places of the moons asked for side by side, one a lane (lanes.h), or of a moon asked for
// alone in plain doubles, by the same code, so that a moon alone gets the bits it gets among all
// four. Included by l12_theory.cpp (doubles and the two pairs of a quad) and by lanes_avx.cpp (a
// quad in one register), with internal linkage throughout (lanes.h says why).
#pragma once

#include <cmath>

#include "ephemeris/precise/angle_reduction.h"
#include "ephemeris/precise/l12_tables.h"
#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/lane_paths.h"
#include "ephemeris/precise/lanes.h"
#include "ephemeris/precise/sincos.h"

namespace {

// The Chebyshev polynomials T_k(x) at the instant, and T_k'(x) = k U_(k-1)(x) times dx/dt,
// the same for every moon.
struct Chebyshev {
    double t[9], slope[9];
};

inline Chebyshev ChebyshevAt(double days) {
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

inline CorrectionQuads BuildCorrectionQuads() {
    CorrectionQuads q;
    for (int k = 0; k < 9; ++k)
        for (int col = 0; col < 5; ++col)
            q.c[k][col] = QuadOf(l12Chebyshev[0][k][col], l12Chebyshev[1][k][col], l12Chebyshev[2][k][col],
                                 l12Chebyshev[3][k][col]);
    return q;
}

// The coefficients of the lanes: a moon alone its own, a quad the table above, fetched once (each
// fetch of a function's static checks its guard).
inline const double (&CorrectionsOf(const LaneMoons& lanes, double))[9][5] { return l12Chebyshev[lanes.moon[0] - 1]; }
inline const Quad (&CorrectionsOf(const LaneMoons&, const Quad&))[9][5] {
    static const CorrectionQuads quads = BuildCorrectionQuads();
    return quads.c;
}

// The corrections to L, Re z, Im z, Re zeta, Im zeta and their rates per day: the sum of
// c_k T_k(x) less c_0 / 2, each column summed in the order of k. The sums in locals, unrolled, so
// that they stay in registers: through the arrays each term waited on the last one's store.
template <typename Real>
void Corrections(const Chebyshev& p, const LaneMoons& lanes, Real value[5], Real rate[5]) {
    const auto& c = CorrectionsOf(lanes, Real());
    Real v[5], r[5];
#pragma GCC unroll 5
    for (int col = 0; col < 5; ++col) {
        v[col] = -c[0][col] / 2;
        r[col] = Real(0);
    }
#pragma GCC unroll 9
    for (int k = 0; k < 9; ++k) {
#pragma GCC unroll 5
        for (int col = 0; col < 5; ++col) {
            v[col] = v[col] + c[k][col] * p.t[k];
            r[col] = r[col] + c[k][col] * p.slope[k];
        }
    }
    for (int col = 0; col < 5; ++col) {
        value[col] = v[col];
        rate[col] = r[col];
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
inline LaneMoons ElementLanes<double>(uint8_t moons) {
    return LanesFor(moons);
}
template <>
inline LaneMoons ElementLanes<Quad>(uint8_t) {
    return LaneMoons{{1, 2, 3, 4}};
}

// One quantity of the moons' totals (or their mean longitudes), in the lanes: read straight from
// the sums for a moon alone, gathered for a quad.
inline double TotalOf(const L12Sums& s, const LaneMoons& lanes, L12Element element, double SeriesTotals::*part,
                      double) {
    return s.totals[lanes.moon[0]][static_cast<int>(element)].*part;
}
inline Quad TotalOf(const L12Sums& s, const LaneMoons& lanes, L12Element element, double SeriesTotals::*part, Quad) {
    const int e = static_cast<int>(element);
    return QuadOf(s.totals[lanes.moon[0]][e].*part, s.totals[lanes.moon[1]][e].*part,
                  s.totals[lanes.moon[2]][e].*part, s.totals[lanes.moon[3]][e].*part);
}
inline double MeanOf(const double (&perMoon)[5], const LaneMoons& lanes, double) { return perMoon[lanes.moon[0]]; }
inline Quad MeanOf(const double (&perMoon)[5], const LaneMoons& lanes, Quad) {
    return QuadOf(perMoon[lanes.moon[0]], perMoon[lanes.moon[1]], perMoon[lanes.moon[2]], perMoon[lanes.moon[3]]);
}
inline double MeanLongitudeOf(const LaneMoons& lanes, double days, double) {
    return l12MeanLongitude[lanes.moon[0] - 1][0] + l12MeanLongitude[lanes.moon[0] - 1][1] * days;
}
inline Quad MeanLongitudeOf(const LaneMoons& lanes, double days, Quad) {
    double at[4];
    for (int l = 0; l < 4; ++l) at[l] = MeanLongitudeOf(LaneMoons{{lanes.moon[l]}}, days, 0.0);
    return QuadOf(at[0], at[1], at[2], at[3]);
}
inline double MeanRateOf(const LaneMoons& lanes, double) { return l12MeanLongitude[lanes.moon[0] - 1][1]; }
inline Quad MeanRateOf(const LaneMoons& lanes, Quad) {
    return QuadOf(l12MeanLongitude[lanes.moon[0] - 1][1], l12MeanLongitude[lanes.moon[1] - 1][1],
                  l12MeanLongitude[lanes.moon[2] - 1][1], l12MeanLongitude[lanes.moon[3] - 1][1]);
}

template <typename Real>
Elements<Real> ElementsOf(const L12Sums& s, double days, uint8_t moons) {
    const LaneMoons lanes = ElementLanes<Real>(moons);
    const auto of = [&](L12Element element, double SeriesTotals::*part) {
        return TotalOf(s, lanes, element, part, Real());
    };
    Real fix[5], fixRate[5];
    Corrections<Real>(ChebyshevAt(days), lanes, fix, fixRate);
    const Real longitude = of(L12Element::MeanLongitude, &SeriesTotals::sin);
    Elements<Real> e;
    e.a = of(L12Element::SemiMajorAxis, &SeriesTotals::cos);
    e.aRate = of(L12Element::SemiMajorAxis, &SeriesTotals::cosRate);
    e.L = AngleInTurn((MeanLongitudeOf(lanes, days, Real()) + longitude) + fix[0]);
    e.LRate = (MeanRateOf(lanes, Real()) + of(L12Element::MeanLongitude, &SeriesTotals::sinRate)) + fixRate[0];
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
    e.sinF = MeanOf(s.sinMean, lanes, Real());
    e.cosF = MeanOf(s.cosMean, lanes, Real());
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
    const Real r = Sqrt(a.v);
    return {r, a.d / (2 * r)};
}

struct Rotation {
    double cosPsi, sinPsi, cosI, sinI;
};

inline const Rotation& ToJ2000() {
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

// The sines and cosines of the lanes, by the deterministic functions (lanes.h) or the C library.
inline void SinCosOf(double x, double& s, double& c, bool library) {
    if (!library) {
        SinCos(x, s, c);
        return;
    }
    s = std::sin(x);
    c = std::cos(x);
}
inline void SinCosOf(Quad x, Quad& s, Quad& c, bool library) {
    if (!library) {
        SinCos(x, s, c);
        return;
    }
    double sines[4], cosines[4];
    for (int l = 0; l < 4; ++l) {
        sines[l] = std::sin(Lane(x, l));
        cosines[l] = std::cos(Lane(x, l));
    }
    s = QuadOf(sines[0], sines[1], sines[2], sines[3]);
    c = QuadOf(cosines[0], cosines[1], cosines[2], cosines[3]);
}

inline L12Elements ElementsInLane(const Elements<double>& e, int) {
    return L12Elements{e.a, e.L, e.k, e.h, e.q, e.p, e.aRate, e.LRate, e.kRate, e.hRate, e.qRate, e.pRate};
}
inline L12Elements ElementsInLane(const Elements<Quad>& e, int l) {
    return L12Elements{Lane(e.a, l),     Lane(e.L, l),     Lane(e.k, l),     Lane(e.h, l),
                       Lane(e.q, l),     Lane(e.p, l),     Lane(e.aRate, l), Lane(e.LRate, l),
                       Lane(e.kRate, l), Lane(e.hRate, l), Lane(e.qRate, l), Lane(e.pRate, l)};
}

template <typename Real>
void ElementsInLanes(const L12Sums& sums, double days, uint8_t moons, L12Elements elements[5]) {
    const Elements<Real> e = ElementsOf<Real>(sums, days, moons);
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
void StatesInLanes(const L12Sums& sums, double days, uint8_t moons, bool library, L12State state[5]) {
    const Elements<Real> e = ElementsOf<Real>(sums, days, moons);
    Real step = HalleyStep(e.x, e, e.sinF, e.cosF);
    const Real x = e.x + step;
    Real s, c;
    SinCosOf(e.L + x, s, c, library);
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
