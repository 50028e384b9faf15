#include "ephemeris/precise/planet_table.h"

#include <cmath>
#include <limits>

#include "ephemeris/precise/angle_reduction.h"
#include "ephemeris/precise/sincos.h"

namespace {

constexpr int MaxMultiple = 4;
constexpr double DaysPerCentury = 36525;

struct Complex {
    double re, im;
};
inline Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// T_k(x) and dT_k/dx = k U_{k-1}(x), k < count.
void ChebyshevBasis(double x, int count, double* t, double* dt) {
    double u[MaxPlanetCoefficients];
    t[0] = 1;
    t[1] = x;
    u[0] = 1;
    u[1] = 2 * x;
    dt[0] = 0;
    dt[1] = 1;
    for (int k = 2; k < count; ++k) {
        t[k] = 2 * x * t[k - 1] - t[k - 2];
        u[k] = 2 * x * u[k - 1] - u[k - 2];
        dt[k] = k * u[k - 1];
    }
}

// One body's series in a segment: its place and its rate per unit of x.
void SumSegment(const double* c, int count, const double* t, const double* dt, Vec3& place, Vec3& rate) {
    double p[3], r[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double* a = c + axis * count;
        double sp = 0, sr = 0;
        for (int k = 0; k < count; ++k) {
            sp += a[k] * t[k];
            sr += a[k] * dt[k];
        }
        p[axis] = sp;
        r[axis] = sr;
    }
    place = {p[0], p[1], p[2]};
    rate = {r[0], r[1], r[2]};
}

// The Earth's offset from the Earth-Moon barycentre and its rate, au and au/day.
void SumOffset(const PlanetTables& tables, double days, Vec3& offset, Vec3& rate) {
    const LunarArgumentValues v = LunarArgumentsAt(days);
    alignas(64) double angle[SinCosBlock] = {}, s[SinCosBlock], c[SinCosBlock];
    for (int a = 0; a < LunarArgumentCount; ++a) angle[a] = ReduceAngle(v.angle[a]);
    SinCosMany(angle, s, c, SinCosBlock);
    // e^{i m a} for m = -MaxMultiple .. MaxMultiple.
    Complex powers[LunarArgumentCount][2 * MaxMultiple + 1];
    for (int a = 0; a < LunarArgumentCount; ++a) {
        Complex* p = powers[a] + MaxMultiple;
        p[0] = {1, 0};
        p[1] = {c[a], s[a]};
        for (int m = 2; m <= MaxMultiple; ++m) p[m] = p[m - 1] * p[1];
        for (int m = 1; m <= MaxMultiple; ++m) p[-m] = {p[m].re, -p[m].im};
    }
    const double centuries = days / DaysPerCentury;
    double o[3] = {}, r[3] = {};
    for (int i = 0; i < tables.offsetCount; ++i) {
        const PlanetOffsetTerm& term = tables.offset[i];
        Complex w{1, 0};
        double frequency = 0;
        for (int a = 0; a < LunarArgumentCount; ++a) {
            const int m = term.multipliers[a];
            if (m == 0) continue;
            w = w * powers[a][MaxMultiple + m];
            frequency += m * v.rate[a];
        }
        for (int axis = 0; axis < 3; ++axis) {
            const double value = term.cosine[axis] * w.re + term.sine[axis] * w.im;
            const double change = frequency * (term.sine[axis] * w.re - term.cosine[axis] * w.im);
            if (term.power == 0) {
                o[axis] += value;
                r[axis] += change;
            } else {
                o[axis] += value * centuries;
                r[axis] += change * centuries + value / DaysPerCentury;
            }
        }
    }
    offset = {o[0], o[1], o[2]};
    rate = {r[0], r[1], r[2]};
}

}  // namespace

bool PlanetTablesFit(const PlanetTables& t) {
    if (t.barycentreCount < 2 || t.barycentreCount > MaxPlanetCoefficients) return false;
    if (t.jupiterCount < 2 || t.jupiterCount > MaxPlanetCoefficients) return false;
    if (!(t.segmentDays > 0) || t.segmentCount < 1 || t.offsetCount < 0) return false;
    for (int i = 0; i < t.offsetCount; ++i) {
        const PlanetOffsetTerm& term = t.offset[i];
        if (term.power != 0 && term.power != 1) return false;
        for (int8_t m : term.multipliers)
            if (m < -MaxMultiple || m > MaxMultiple) return false;
    }
    return true;
}

PlanetStates PlanetsAt(double ttDays, const PlanetTables& tables) {
    const double since = ttDays - tables.firstDay;
    const double segment = std::floor(since / tables.segmentDays);
    // The comparison fails for NaN too.
    if (!(segment >= 0 && segment < tables.segmentCount)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const Vec3 none{nan, nan, nan};
        return {none, none, none, none};
    }
    const int index = static_cast<int>(segment);
    const double x = 2 * (since - segment * tables.segmentDays) / tables.segmentDays - 1;
    const int count = tables.barycentreCount > tables.jupiterCount ? tables.barycentreCount : tables.jupiterCount;
    double t[MaxPlanetCoefficients], dt[MaxPlanetCoefficients];
    ChebyshevBasis(x, count, t, dt);
    const double perDay = 2 / tables.segmentDays;
    PlanetStates out;
    Vec3 barycentre, barycentreRate, offset, offsetRate, jupiterRate;
    SumSegment(tables.barycentre + static_cast<size_t>(index) * 3 * tables.barycentreCount, tables.barycentreCount, t,
               dt, barycentre, barycentreRate);
    SumSegment(tables.jupiter + static_cast<size_t>(index) * 3 * tables.jupiterCount, tables.jupiterCount, t, dt,
               out.jupiter, jupiterRate);
    SumOffset(tables, ttDays, offset, offsetRate);
    out.earth = barycentre + offset;
    out.earthVelocity = perDay * barycentreRate + offsetRate;
    out.jupiterVelocity = perDay * jupiterRate;
    return out;
}
