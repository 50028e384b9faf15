#include "ephemeris/precise/planet_table.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "ephemeris/precise/lunar_arguments.h"
#include "ephemeris/precise/sincos.h"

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
    if (!(t.segmentDays > 0) || t.segmentCount < 1) return false;
    return t.offsetCount >= SinCosFloatBlock && t.offsetCount <= MaxCombinationTerms &&
           t.offsetCount % SinCosFloatBlock == 0 && t.offsetGrowingFrom >= 0 &&
           t.offsetGrowingFrom <= t.offsetCount && t.offsetGrowingFrom % SinCosFloatBlock == 0;
}

CombinationSeries EarthOffsetSeries(const PlanetTables& tables) {
    return {LunarArgumentCount,      tables.offsetCount, tables.offsetGrowingFrom,
            tables.offsetMultiplier, tables.offsetCosine, tables.offsetSine};
}

CombinationArguments EarthOffsetArgumentsAt(double ttDays) {
    const LunarArgumentTurns lunar = LunarArgumentTurnsAt(ttDays);
    CombinationArguments at{};
    for (int a = 0; a < LunarArgumentCount; ++a) {
        at.turns[a] = static_cast<float>(lunar.turns[a]);
        at.rate[a] = static_cast<float>(lunar.rate[a]);
    }
    constexpr double DaysPerCentury = 36525;
    at.growth = static_cast<float>(ttDays / DaysPerCentury);
    at.growthRate = static_cast<float>(1 / DaysPerCentury);
    return at;
}

PlanetStates PlanetsAt(double ttDays, const PlanetTables& tables, bool earthVelocity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int year = 0;
    double x = 0;
    if (!Locate(ttDays, tables.firstDay, tables.segmentDays, tables.segmentCount, year, x)) {
        const Vec3 none{nan, nan, nan};
        return {none, none, none, none};
    }
    double t[MaxPlanetCoefficients], dt[MaxPlanetCoefficients];
    ChebyshevBasis<MaxPlanetCoefficients>(x, t, dt);
    PlanetStates out;
    Vec3 barycentre, barycentreRate, jupiterRate;
    SumSegment(tables.barycentre + static_cast<size_t>(year) * 3 * tables.barycentreCount, tables.barycentreCount, t,
               dt, barycentre, barycentreRate);
    SumSegment(tables.jupiter + static_cast<size_t>(year) * 3 * tables.jupiterCount, tables.jupiterCount, t, dt,
               out.jupiter, jupiterRate);
    double place[3], rate[3];
    SumCombinationSeries(EarthOffsetSeries(tables), EarthOffsetArgumentsAt(ttDays), place,
                         earthVelocity ? rate : nullptr);
    out.earth = barycentre + Vec3{place[0], place[1], place[2]};
    out.earthVelocity = earthVelocity ? (2 / tables.segmentDays) * barycentreRate + Vec3{rate[0], rate[1], rate[2]}
                                      : Vec3{nan, nan, nan};
    out.jupiterVelocity = (2 / tables.segmentDays) * jupiterRate;
    return out;
}
