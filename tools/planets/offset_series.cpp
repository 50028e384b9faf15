#include "tools/planets/offset_series.h"

#include <cmath>

#include "ephemeris/precise/angle_reduction.h"
#include "ephemeris/precise/planet_table.h"
#include "ephemeris/precise/sincos.h"

namespace {

constexpr int MaxMultiple = 4;
constexpr double Pi = 3.141592653589793;

struct Complex {
    double re, im;
};
Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// cos(pi m / (2 n)) for m = 0 .. 4n - 1: every angle the Chebyshev fit of n nodes takes, each
// reduced exactly by its whole turns before the cosine is taken.
std::vector<double> NodeCosines(int n) {
    const int count = 4 * n;
    const int padded = (count + SinCosBlock - 1) / SinCosBlock * SinCosBlock;
    std::vector<double> angle(padded, 0.0), s(padded), c(padded);
    for (int m = 0; m < count; ++m) angle[m] = Pi * (m > 2 * n ? m - 4 * n : m) / (2 * n);
    SinCosMany(angle.data(), s.data(), c.data(), padded);
    c.resize(count);
    return c;
}

}  // namespace

double OffsetTerm::Amplitude() const {
    double s = 0;
    for (int axis = 0; axis < 3; ++axis) s += cosine[axis] * cosine[axis] + sine[axis] * sine[axis];
    return std::sqrt(s);
}

void SumOffsetSeries(const std::vector<OffsetTerm>& terms, double day, double out[3]) {
    const LunarArgumentValues v = LunarArgumentsAt(day);
    alignas(64) double angle[SinCosBlock] = {}, s[SinCosBlock], c[SinCosBlock];
    for (int a = 0; a < LunarArgumentCount; ++a) angle[a] = ReduceAngle(v.angle[a]);
    SinCosMany(angle, s, c, SinCosBlock);
    Complex powers[LunarArgumentCount][2 * MaxMultiple + 1];
    for (int a = 0; a < LunarArgumentCount; ++a) {
        Complex* p = powers[a] + MaxMultiple;
        p[0] = {1, 0};
        p[1] = {c[a], s[a]};
        for (int m = 2; m <= MaxMultiple; ++m) p[m] = p[m - 1] * p[1];
        for (int m = 1; m <= MaxMultiple; ++m) p[-m] = {p[m].re, -p[m].im};
    }
    const double centuries = day / 36525;
    out[0] = out[1] = out[2] = 0;
    for (const OffsetTerm& term : terms) {
        Complex w{1, 0};
        for (int a = 0; a < LunarArgumentCount; ++a)
            if (term.multipliers[a] != 0) w = w * powers[a][MaxMultiple + term.multipliers[a]];
        const double factor = term.power == 0 ? 1 : centuries;
        for (int axis = 0; axis < 3; ++axis) out[axis] += (term.cosine[axis] * w.re + term.sine[axis] * w.im) * factor;
    }
}

DenseOffset DensifyOffset(const std::vector<OffsetTerm>& terms, double firstDay, double lastDay) {
    constexpr int n = OffsetCoefficients, nodes = 2 * OffsetCoefficients;
    const std::vector<double> cosines = NodeCosines(nodes);
    DenseOffset dense;
    dense.firstDay = firstDay;
    dense.segmentCount = static_cast<int>(std::ceil((lastDay - firstDay) / OffsetSegmentDays));
    dense.coefficients.resize(static_cast<size_t>(dense.segmentCount) * 3 * n);
    double values[nodes][3];
    for (int s = 0; s < dense.segmentCount; ++s) {
        const double start = firstDay + s * OffsetSegmentDays;
        // Node j at x = cos(pi (2j + 1) / (2 nodes)).
        for (int j = 0; j < nodes; ++j)
            SumOffsetSeries(terms, start + 0.5 * OffsetSegmentDays * (cosines[2 * j + 1] + 1), values[j]);
        float* out = &dense.coefficients[static_cast<size_t>(s) * 3 * n];
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < n; ++k) {
                double sum = 0;
                for (int j = 0; j < nodes; ++j) sum += values[j][axis] * cosines[(k * (2 * j + 1)) % (4 * nodes)];
                const double metres = (k == 0 ? 1.0 : 2.0) * sum / nodes;
                out[axis * n + k] = static_cast<float>(metres / MetresPerAu);
            }
    }
    return dense;
}
