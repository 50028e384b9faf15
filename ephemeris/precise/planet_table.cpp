#include "ephemeris/precise/planet_table.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

// T_k(x) and dT_k/dx = k U_{k-1}(x) for k < N, by the doubling formulas
//   T_2k = 2 T_k^2 - 1,  T_2k+1 = 2 T_k T_k+1 - x,  U_2k-1 = 2 T_k U_k-1,  U_2k = 2 T_k U_k - 1,
// whose chains of dependence are a handful of steps deep, where the three-term recurrence's run
// the whole length (measured: the recurrence took two thirds of the table's time). All N of them,
// unrolled, so that every index is a constant.
template <int N>
[[gnu::always_inline]] inline void ChebyshevBasis(double x, double* t, double* dt) {
    double u[N];
    t[0] = 1;
    t[1] = x;
    u[0] = 1;
    u[1] = 2 * x;
    dt[0] = 0;
    dt[1] = 1;
#pragma GCC unroll 32
    for (int k = 2; k < N; ++k) {
        const int h = k / 2;
        if (k % 2 == 0) {
            t[k] = 2 * t[h] * t[h] - 1;
            u[k] = 2 * t[h] * u[h] - 1;
        } else {
            t[k] = 2 * t[h] * t[h + 1] - x;
            u[k] = 2 * t[h + 1] * u[h];
        }
        dt[k] = k * u[k - 1];
    }
}

// Two doubles side by side (the compiler's vector extension: one SSE2 register).
typedef double Pair __attribute__((vector_size(16)));

inline Pair PairAt(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline Pair PairAt(const float* p) {
    typedef float FloatPair __attribute__((vector_size(8)));
    FloatPair f;
    std::memcpy(&f, p, sizeof f);
    return __builtin_convertvector(f, Pair);
}

// One body's series in a segment: its place, and its rate per unit of x. The even and odd terms
// are summed apart, two to a register, and added at the end: the same order every time.
template <typename Coefficient>
[[gnu::always_inline]] inline void SumSegment(const Coefficient* c, int count, const double* t, const double* dt,
                                              Vec3& place, Vec3& rate) {
    // Six sums in named registers: held in an array, they went through memory at every term.
    Pair px = {}, py = {}, pz = {}, rx = {}, ry = {}, rz = {};
    const Coefficient *cx = c, *cy = c + count, *cz = c + 2 * count;
    int k = 0;
    for (; k + 2 <= count; k += 2) {
        const Pair tk = PairAt(t + k), dtk = PairAt(dt + k);
        const Pair ax = PairAt(cx + k), ay = PairAt(cy + k), az = PairAt(cz + k);
        px += ax * tk;
        py += ay * tk;
        pz += az * tk;
        rx += ax * dtk;
        ry += ay * dtk;
        rz += az * dtk;
    }
    double sp[3] = {px[0] + px[1], py[0] + py[1], pz[0] + pz[1]};
    double sr[3] = {rx[0] + rx[1], ry[0] + ry[1], rz[0] + rz[1]};
    if (k < count)
        for (int axis = 0; axis < 3; ++axis) {
            sp[axis] += static_cast<double>(c[axis * count + k]) * t[k];
            sr[axis] += static_cast<double>(c[axis * count + k]) * dt[k];
        }
    place = {sp[0], sp[1], sp[2]};
    rate = {sr[0], sr[1], sr[2]};
}

// Where an instant falls in segments from first: the segment, and x in [-1, 1).
bool Locate(double days, double first, double length, int32_t segments, int& index, double& x) {
    const double since = days - first;
    const double segment = std::floor(since / length);
    // The comparison fails for NaN too.
    if (!(segment >= 0 && segment < segments)) return false;
    index = static_cast<int>(segment);
    x = 2 * (since - segment * length) / length - 1;
    return true;
}

}  // namespace

bool PlanetTablesFit(const PlanetTables& t) {
    for (int32_t count : {t.barycentreCount, t.jupiterCount})
        if (count < 2 || count > MaxPlanetCoefficients) return false;
    if (t.offsetCount < 2 || t.offsetCount > MaxOffsetCoefficients) return false;
    if (!(t.segmentDays > 0) || t.segmentCount < 1 || !(t.offsetSegmentDays > 0) || t.offsetSegmentCount < 1) return false;
    // The offset's segments must hold every instant the yearly ones do.
    return t.offsetFirstDay <= t.firstDay &&
           t.offsetFirstDay + t.offsetSegmentDays * t.offsetSegmentCount >= PlanetTableLastDay(t);
}

PlanetStates PlanetsAt(double ttDays, const PlanetTables& tables) {
    int year = 0, part = 0;
    double x = 0, y = 0;
    if (!Locate(ttDays, tables.firstDay, tables.segmentDays, tables.segmentCount, year, x) ||
        !Locate(ttDays, tables.offsetFirstDay, tables.offsetSegmentDays, tables.offsetSegmentCount, part, y)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const Vec3 none{nan, nan, nan};
        return {none, none, none, none};
    }
    double t[MaxPlanetCoefficients], dt[MaxPlanetCoefficients], to[MaxOffsetCoefficients], dto[MaxOffsetCoefficients];
    ChebyshevBasis<MaxPlanetCoefficients>(x, t, dt);
    ChebyshevBasis<MaxOffsetCoefficients>(y, to, dto);
    PlanetStates out;
    Vec3 barycentre, barycentreRate, offset, offsetRate, jupiterRate;
    SumSegment(tables.barycentre + static_cast<size_t>(year) * 3 * tables.barycentreCount, tables.barycentreCount, t,
               dt, barycentre, barycentreRate);
    SumSegment(tables.jupiter + static_cast<size_t>(year) * 3 * tables.jupiterCount, tables.jupiterCount, t, dt,
               out.jupiter, jupiterRate);
    SumSegment(tables.offset + static_cast<size_t>(part) * 3 * tables.offsetCount, tables.offsetCount, to, dto, offset,
               offsetRate);
    out.earth = barycentre + offset;
    out.earthVelocity = (2 / tables.segmentDays) * barycentreRate + (2 / tables.offsetSegmentDays) * offsetRate;
    out.jupiterVelocity = (2 / tables.segmentDays) * jupiterRate;
    return out;
}
