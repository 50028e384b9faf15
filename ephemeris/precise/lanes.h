// Four doubles side by side, one lane a moon, for the arithmetic the four moons go through alike:
// element by element, so each lane gets the very bits the same operations give one double
// alone, whatever the other lanes hold (a moon computed alone comes out as among all four): the
// four chains of dependence run side by side, where one moon after another would wait on each
// square root and division.
//
// Internal linkage on purpose, as for the vector paths (vector_paths.h): a file compiled with
// -mavx holds a quad in one register of four, every other file in two pairs, the registers
// every x86-64 processor has; no copy of either may stand in for the other's. The two give the
// same bits, the arithmetic being IEEE's, element by element, and SLEEF's deterministic
// arctangent being the same function at every width.
#pragma once

#include <immintrin.h>
#include <sleef.h>

#include <cmath>
#include <cstdint>

#include "ephemeris/precise/vec3.h"

namespace {

#if defined(__AVX__)

struct Quad {
    typedef double Lanes __attribute__((vector_size(32)));
    Lanes v;
    Quad() = default;
    Quad(Lanes x) : v(x) {}
    explicit Quad(double x) : v(Lanes{x, x, x, x}) {}
};

// Each lane all ones where a comparison holds, zeros where it does not (or a lane is NaN).
struct QuadMask {
    typedef int64_t Lanes __attribute__((vector_size(32)));
    Lanes m;
};

inline Quad QuadOf(double a, double b, double c, double d) { return Quad(Quad::Lanes{a, b, c, d}); }
inline double Lane(const Quad& q, int lane) { return q.v[lane]; }
inline void SetLane(Quad& q, int lane, double x) { q.v[lane] = x; }

inline Quad operator+(Quad a, Quad b) { return a.v + b.v; }
inline Quad operator-(Quad a, Quad b) { return a.v - b.v; }
inline Quad operator*(Quad a, Quad b) { return a.v * b.v; }
inline Quad operator/(Quad a, Quad b) { return a.v / b.v; }
inline Quad operator-(Quad a) { return -a.v; }
inline QuadMask operator<(Quad a, Quad b) { return {a.v < b.v}; }
inline QuadMask operator>=(Quad a, Quad b) { return {a.v >= b.v}; }
inline QuadMask Ordered(Quad a) { return {a.v == a.v}; }
inline bool Lane(const QuadMask& m, int lane) { return m.m[lane] != 0; }
inline Quad Select(QuadMask where, Quad a, Quad b) { return Quad(where.m ? a.v : b.v); }
inline Quad Sqrt(Quad a) { return Quad(reinterpret_cast<Quad::Lanes>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(a.v)))); }
inline Quad Abs(Quad a) {
    return Quad(reinterpret_cast<Quad::Lanes>(reinterpret_cast<QuadMask::Lanes>(a.v) &
                                              ~reinterpret_cast<QuadMask::Lanes>(Quad(-0.0).v)));
}
inline Quad Atan2(Quad y, Quad x) {
    return Quad(reinterpret_cast<Quad::Lanes>(
        Sleef_cinz_atan2d4_u35avx(reinterpret_cast<__m256d>(y.v), reinterpret_cast<__m256d>(x.v))));
}
inline void SinCos(Quad x, Quad& s, Quad& c) {
    const Sleef___m256d_2 r = Sleef_cinz_sincosd4_u35avx(reinterpret_cast<__m256d>(x.v));
    s = Quad(reinterpret_cast<Quad::Lanes>(r.x));
    c = Quad(reinterpret_cast<Quad::Lanes>(r.y));
}

#else

struct Quad {
    typedef double Pair __attribute__((vector_size(16)));
    Pair lo, hi;
    Quad() = default;
    Quad(Pair low, Pair high) : lo(low), hi(high) {}
    explicit Quad(double x) : lo(Pair{x, x}), hi(Pair{x, x}) {}
};

struct QuadMask {
    typedef int64_t Pair __attribute__((vector_size(16)));
    Pair lo, hi;
};

inline Quad QuadOf(double a, double b, double c, double d) { return Quad{Quad::Pair{a, b}, Quad::Pair{c, d}}; }
inline double Lane(const Quad& q, int lane) { return lane < 2 ? q.lo[lane] : q.hi[lane - 2]; }
inline void SetLane(Quad& q, int lane, double x) {
    if (lane < 2)
        q.lo[lane] = x;
    else
        q.hi[lane - 2] = x;
}

inline Quad operator+(Quad a, Quad b) { return {a.lo + b.lo, a.hi + b.hi}; }
inline Quad operator-(Quad a, Quad b) { return {a.lo - b.lo, a.hi - b.hi}; }
inline Quad operator*(Quad a, Quad b) { return {a.lo * b.lo, a.hi * b.hi}; }
inline Quad operator/(Quad a, Quad b) { return {a.lo / b.lo, a.hi / b.hi}; }
inline Quad operator-(Quad a) { return {-a.lo, -a.hi}; }
inline QuadMask operator<(Quad a, Quad b) { return {a.lo < b.lo, a.hi < b.hi}; }
inline QuadMask operator>=(Quad a, Quad b) { return {a.lo >= b.lo, a.hi >= b.hi}; }
inline QuadMask Ordered(Quad a) { return {a.lo == a.lo, a.hi == a.hi}; }
inline bool Lane(const QuadMask& m, int lane) { return (lane < 2 ? m.lo[lane] : m.hi[lane - 2]) != 0; }
inline Quad Select(QuadMask where, Quad a, Quad b) { return {where.lo ? a.lo : b.lo, where.hi ? a.hi : b.hi}; }
inline Quad Sqrt(Quad a) {
    Quad r;
    r.lo = reinterpret_cast<Quad::Pair>(_mm_sqrt_pd(reinterpret_cast<__m128d>(a.lo)));
    r.hi = reinterpret_cast<Quad::Pair>(_mm_sqrt_pd(reinterpret_cast<__m128d>(a.hi)));
    return r;
}
inline Quad Abs(Quad a) {
    const QuadMask::Pair sign = reinterpret_cast<QuadMask::Pair>(Quad::Pair{-0.0, -0.0});
    return {reinterpret_cast<Quad::Pair>(reinterpret_cast<QuadMask::Pair>(a.lo) & ~sign),
            reinterpret_cast<Quad::Pair>(reinterpret_cast<QuadMask::Pair>(a.hi) & ~sign)};
}
inline Quad::Pair Atan2(Quad::Pair y, Quad::Pair x) {
    return reinterpret_cast<Quad::Pair>(
        Sleef_cinz_atan2d2_u35sse2(reinterpret_cast<__m128d>(y), reinterpret_cast<__m128d>(x)));
}
inline Quad Atan2(Quad y, Quad x) { return Quad(Atan2(y.lo, x.lo), Atan2(y.hi, x.hi)); }
inline void SinCos(Quad x, Quad& s, Quad& c) {
    const Sleef___m128d_2 lo = Sleef_cinz_sincosd2_u35sse2(reinterpret_cast<__m128d>(x.lo));
    const Sleef___m128d_2 hi = Sleef_cinz_sincosd2_u35sse2(reinterpret_cast<__m128d>(x.hi));
    s = Quad(reinterpret_cast<Quad::Pair>(lo.x), reinterpret_cast<Quad::Pair>(hi.x));
    c = Quad(reinterpret_cast<Quad::Pair>(lo.y), reinterpret_cast<Quad::Pair>(hi.y));
}

#endif

inline Quad Splat(double x) { return Quad(x); }
inline Quad operator+(double a, Quad b) { return Splat(a) + b; }
inline Quad operator-(double a, Quad b) { return Splat(a) - b; }
inline Quad operator*(double a, Quad b) { return Splat(a) * b; }
inline Quad operator/(double a, Quad b) { return Splat(a) / b; }
inline Quad operator+(Quad a, double b) { return a + Splat(b); }
inline Quad operator-(Quad a, double b) { return a - Splat(b); }
inline Quad operator*(Quad a, double b) { return a * Splat(b); }
inline Quad operator/(Quad a, double b) { return a / Splat(b); }
inline QuadMask operator<(Quad a, double b) { return a < Splat(b); }
inline QuadMask operator>=(Quad a, double b) { return a >= Splat(b); }
// std::max and std::min lane by lane, NaN included: (a < b) ? b : a and (b < a) ? b : a.
inline Quad Max(Quad a, Quad b) { return Select(a < b, b, a); }
inline Quad Min(Quad a, Quad b) { return Select(b < a, b, a); }

// The same operations for one double alone, so that code written once for either gives a moon
// alone the bits it gets in a lane.
inline double Select(bool where, double a, double b) { return where ? a : b; }
inline double Max(double a, double b) { return a < b ? b : a; }
inline double Min(double a, double b) { return b < a ? b : a; }
// The instruction itself: std::sqrt would call the C library for a negative number, to set
// errno, where a lane's NaN is only computed to be passed over.
inline double Sqrt(double a) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(a))); }
inline double Abs(double a) { return std::fabs(a); }
inline bool Ordered(double a) { return a == a; }
inline double Lane(double x, int) { return x; }
inline bool Lane(bool x, int) { return x; }
inline Vec3 Lane(const Vec3& v, int) { return v; }
inline Vec3 Select(bool where, const Vec3& a, const Vec3& b) { return where ? a : b; }
// SLEEF's deterministic arctangent (3.5 ulp) for a double alone: in both lanes of the two-lane
// function, which a quad's lanes get the same bits from.
inline double Atan2(double y, double x) {
    typedef double Pair __attribute__((vector_size(16)));
    const Pair r = reinterpret_cast<Pair>(
        Sleef_cinz_atan2d2_u35sse2(reinterpret_cast<__m128d>(Pair{y, y}), reinterpret_cast<__m128d>(Pair{x, x})));
    return r[0];
}
// The deterministic sine and cosine (sincos.h) of the lanes, called straight at the lanes' own
// width: the eight of SinCosMany would take the lanes through memory and compute twice as many.
// Two angles of their own take the two lanes of one call.
inline void SinCosPair(double x0, double x1, double (&s)[2], double (&c)[2]) {
    typedef double Pair __attribute__((vector_size(16)));
    const Sleef___m128d_2 r = Sleef_cinz_sincosd2_u35sse2(reinterpret_cast<__m128d>(Pair{x0, x1}));
    const Pair sines = reinterpret_cast<Pair>(r.x), cosines = reinterpret_cast<Pair>(r.y);
    s[0] = sines[0];
    s[1] = sines[1];
    c[0] = cosines[0];
    c[1] = cosines[1];
}
inline void SinCos(double x, double& s, double& c) {
    double sines[2], cosines[2];
    SinCosPair(x, x, sines, cosines);
    s = sines[0];
    c = cosines[0];
}

// Three-vectors of quads: each lane a Vec3, with vec3.h's operations in their order.
struct Vec3Quad {
    Quad x, y, z;
};

inline Vec3Quad Splat(Vec3 v) { return {Splat(v.x), Splat(v.y), Splat(v.z)}; }
inline Vec3 Lane(const Vec3Quad& v, int lane) { return {Lane(v.x, lane), Lane(v.y, lane), Lane(v.z, lane)}; }
inline void SetLane(Vec3Quad& v, int lane, Vec3 x) {
    SetLane(v.x, lane, x.x);
    SetLane(v.y, lane, x.y);
    SetLane(v.z, lane, x.z);
}

inline Vec3Quad operator+(Vec3Quad a, Vec3Quad b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3Quad operator-(Vec3Quad a, Vec3Quad b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3Quad operator-(Vec3Quad a) { return {-a.x, -a.y, -a.z}; }
inline Vec3Quad operator*(Quad s, Vec3Quad a) { return {s * a.x, s * a.y, s * a.z}; }
inline Vec3Quad operator*(double s, Vec3Quad a) { return Splat(s) * a; }
inline Vec3Quad operator*(Quad s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline Vec3Quad operator+(Vec3Quad a, Vec3 b) { return a + Splat(b); }
inline Vec3Quad operator+(Vec3 a, Vec3Quad b) { return Splat(a) + b; }
inline Vec3Quad operator-(Vec3Quad a, Vec3 b) { return a - Splat(b); }
inline Quad Dot(Vec3Quad a, Vec3Quad b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline Quad Dot(Vec3Quad a, Vec3 b) { return Dot(a, Splat(b)); }
inline Vec3Quad Cross(Vec3Quad a, Vec3Quad b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Quad Norm(Vec3Quad a) { return Sqrt(Dot(a, a)); }
inline Vec3Quad Unit(Vec3Quad a) { return (1 / Norm(a)) * a; }
inline Vec3Quad Across(Vec3Quad a, Vec3Quad n) { return a - Dot(a, n) * n; }
inline Vec3Quad Across(Vec3Quad a, Vec3 n) { return Across(a, Splat(n)); }
inline Vec3Quad Select(QuadMask where, const Vec3Quad& a, const Vec3Quad& b) {
    return {Select(where, a.x, b.x), Select(where, a.y, b.y), Select(where, a.z, b.z)};
}

// The three-vector of a lane type: Vec3 for a double, Vec3Quad for a quad.
template <typename Real>
struct Vec3Type;
template <>
struct Vec3Type<double> {
    using Type = Vec3;
};
template <>
struct Vec3Type<Quad> {
    using Type = Vec3Quad;
};
template <typename Real>
using Vec3Of = typename Vec3Type<Real>::Type;

// Which moon each lane holds (one lane for a double), and a per-moon quantity (indexed 1..4)
// gathered into the lanes.
struct LaneMoons {
    int moon[4];
};
template <typename Real>
Real Gather(const double (&perMoon)[5], const LaneMoons& lanes);
template <>
inline double Gather<double>(const double (&perMoon)[5], const LaneMoons& lanes) {
    return perMoon[lanes.moon[0]];
}
template <>
inline Quad Gather<Quad>(const double (&perMoon)[5], const LaneMoons& lanes) {
    return QuadOf(perMoon[lanes.moon[0]], perMoon[lanes.moon[1]], perMoon[lanes.moon[2]], perMoon[lanes.moon[3]]);
}

// The lanes for the moons whose bits (1 << i) are set: a moon alone in a double's one lane, two
// to four moons in a quad's, moon i in lane i - 1, a lane whose moon is not asked for holding
// the first one asked for (so that every lane holds the numbers of a real orbit).
inline bool MoonAlone(uint8_t moons) { return moons != 0 && (moons & (moons - 1)) == 0; }
inline LaneMoons LanesFor(uint8_t moons) {
    int first = 1;
    while (first < 4 && !(moons & (1u << first))) ++first;
    LaneMoons lanes{{first, first, first, first}};
    if (MoonAlone(moons)) return lanes;
    for (int i = 1; i <= 4; ++i)
        if (moons & (1u << i)) lanes.moon[i - 1] = i;
    return lanes;
}
// The lane moon i is in.
inline int LaneOf(uint8_t moons, int moon) { return MoonAlone(moons) ? 0 : moon - 1; }

}  // namespace
