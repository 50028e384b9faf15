/*
 * Evaluates the offset series in doubles and lays its terms out as float columns. SumOffsetSeries
 * takes sines and cosines once per lunar argument and builds a term's angle by multiplying unit
 * complex numbers, so no sine is taken per term. ColumnsOf changes units and order: metres become
 * au, and steady terms go before growing ones.
 */
#include "tools/planets/offset_series.h"

#include <cmath>

#include "ephemeris/precise/angle_reduction.h"
#include "ephemeris/precise/planet_table.h"
#include "ephemeris/precise/sincos.h"

namespace {

// Multipliers must stay within -4 to 4: they index the table of powers directly.
constexpr int MaxMultiple = 4;

struct Complex {
    double re, im;
};
Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

}  // namespace

// Joins the three axes in one size and leaves T out: cosine (3, 0, 0) with sine (0, 4, 0) gives 5.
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
        // p points at the middle entry, so p[-4] to p[4] are valid; a negative power is the
        // conjugate, as the numbers have length 1.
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

OffsetColumns ColumnsOf(const std::vector<OffsetTerm>& terms) {
    std::vector<const OffsetTerm*> ordered;
    for (int power = 0; power <= 1; ++power)
        for (const OffsetTerm& t : terms)
            if (t.power == power) ordered.push_back(&t);
    const auto padded = [](size_t n) {
        return static_cast<int>((n + SinCosFloatBlock - 1) / SinCosFloatBlock * SinCosFloatBlock);
    };
    OffsetColumns c;
    size_t steady = 0;
    for (const OffsetTerm& t : terms) steady += t.power == 0;
    c.growingFrom = padded(steady);
    c.count = c.growingFrom + padded(terms.size() - steady);
    c.multiplier.assign(static_cast<size_t>(LunarArgumentCount) * c.count, 0.0f);
    c.cosine.assign(3 * static_cast<size_t>(c.count), 0.0f);
    c.sine.assign(3 * static_cast<size_t>(c.count), 0.0f);
    for (size_t i = 0; i < ordered.size(); ++i) {
        const OffsetTerm& t = *ordered[i];
        // Growing terms start on a group boundary. If SinCosFloatBlock is 8, 9 steady and 3
        // growing terms give growingFrom 16 and count 24; slots 9 to 15 and 19 to 23 stay zero and
        // add nothing.
        const size_t at = i < steady ? i : c.growingFrom + (i - steady);
        for (int a = 0; a < LunarArgumentCount; ++a)
            c.multiplier[a * c.count + at] = static_cast<float>(t.multipliers[a]);
        for (int axis = 0; axis < 3; ++axis) {
            c.cosine[axis * c.count + at] = static_cast<float>(t.cosine[axis] / MetresPerAu);
            c.sine[axis * c.count + at] = static_cast<float>(t.sine[axis] / MetresPerAu);
        }
    }
    return c;
}
