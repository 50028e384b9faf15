// Four doubles side by side, one lane a moon, for the arithmetic the four moons go through alike:
// element by element, so each lane gets the very bits the same operations give one double
// alone, whatever the other lanes hold (a moon computed alone comes out as among all four).
// Held as two pairs, the registers every x86-64 processor has: the four chains of dependence run
// side by side, where one moon after another would wait on each square root and division.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "ephemeris/precise/vec3.h"

struct Quad {
    typedef double Pair __attribute__((vector_size(16)));
    Pair lo, hi;
};

// Each lane all ones where a comparison holds, zeros where it does not (or a lane is NaN).
struct QuadMask {
    typedef int64_t Pair __attribute__((vector_size(16)));
    Pair lo, hi;
};

inline Quad Splat(double x) { return Quad{Quad::Pair{x, x}, Quad::Pair{x, x}}; }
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
inline Quad operator+(double a, Quad b) { return Splat(a) + b; }
inline Quad operator-(double a, Quad b) { return Splat(a) - b; }
inline Quad operator*(double a, Quad b) { return Splat(a) * b; }
inline Quad operator/(double a, Quad b) { return Splat(a) / b; }
inline Quad operator+(Quad a, double b) { return a + Splat(b); }
inline Quad operator-(Quad a, double b) { return a - Splat(b); }
inline Quad operator*(Quad a, double b) { return a * Splat(b); }
inline Quad operator/(Quad a, double b) { return a / Splat(b); }

inline QuadMask operator<(Quad a, Quad b) { return {a.lo < b.lo, a.hi < b.hi}; }
inline QuadMask operator>=(Quad a, Quad b) { return {a.lo >= b.lo, a.hi >= b.hi}; }
inline QuadMask operator||(QuadMask a, QuadMask b) { return {a.lo | b.lo, a.hi | b.hi}; }
inline bool Lane(const QuadMask& m, int lane) { return (lane < 2 ? m.lo[lane] : m.hi[lane - 2]) != 0; }

// where ? a : b, lane by lane.
inline Quad Select(QuadMask where, Quad a, Quad b) {
    return {where.lo ? a.lo : b.lo, where.hi ? a.hi : b.hi};
}
// std::max and std::min lane by lane, NaN included: (a < b) ? b : a and (b < a) ? b : a.
inline Quad Max(Quad a, Quad b) { return Select(a < b, b, a); }
inline Quad Min(Quad a, Quad b) { return Select(b < a, b, a); }
// The correctly rounded square root, as std::sqrt gives it.
inline Quad Sqrt(Quad a) {
    Quad r;
    r.lo = reinterpret_cast<Quad::Pair>(_mm_sqrt_pd(reinterpret_cast<__m128d>(a.lo)));
    r.hi = reinterpret_cast<Quad::Pair>(_mm_sqrt_pd(reinterpret_cast<__m128d>(a.hi)));
    return r;
}
// std::fabs: the sign bit cleared.
inline Quad Abs(Quad a) {
    const Quad::Pair sign = Quad::Pair{-0.0, -0.0};
    return {reinterpret_cast<Quad::Pair>(reinterpret_cast<QuadMask::Pair>(a.lo) & ~reinterpret_cast<QuadMask::Pair>(sign)),
            reinterpret_cast<Quad::Pair>(reinterpret_cast<QuadMask::Pair>(a.hi) & ~reinterpret_cast<QuadMask::Pair>(sign))};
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
