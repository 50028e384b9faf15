// The body of the vector paths, included by each path's file with that path's sines and cosines
// of eight doubles and of sixteen floats. Plain element-by-element arithmetic in a fixed order:
// compiled for any vector width (and with contraction off) it gives the same bits.
#pragma once

#include <immintrin.h>

#include "ephemeris/precise/angle_reduction.h"
#include "ephemeris/precise/sincos.h"

namespace {

// Eight arguments (turns) brought within half a turn, as radians. The output never overlaps the
// columns: saying so lets the loop be vectorised.
inline void ReduceEight(const double* __restrict phase, const double* __restrict frequency, double t,
                        double* __restrict x) {
    for (int l = 0; l < SinCosBlock; ++l) x[l] = TurnsToAngle(phase[l] + frequency[l] * t);
}

// Sixteen the same way, then rounded to floats.
inline void ReduceSixteen(const double* __restrict phase, const double* __restrict frequency, double t,
                          float* __restrict x) {
    for (int l = 0; l < SinCosFloatBlock; ++l) x[l] = static_cast<float>(TurnsToAngle(phase[l] + frequency[l] * t));
}

// The eight lanes of a group as the path's own registers of Width doubles each: the compiler's
// generic vectors, element by element, so the arithmetic is the same at every width.
template <int Width>
struct LaneVector {
    typedef double Type __attribute__((vector_size(Width * sizeof(double))));
    typedef float Floats __attribute__((vector_size(Width * sizeof(float))));
};
template <int Width>
using Lanes = typename LaneVector<Width>::Type[SinCosBlock / Width];

template <int Width>
inline void Load(const double* x, typename LaneVector<Width>::Type& v) {
    __builtin_memcpy(&v, x, sizeof v);
}

// Floats widened to doubles, exactly. By the instruction itself at the paths' widths: the
// compiler's generic conversion converts half a register at a time and puts the halves together
// again (three instructions and a second load for one).
template <int Width>
inline void Load(const float* x, typename LaneVector<Width>::Type& v) {
    using V = typename LaneVector<Width>::Type;
#if defined(__AVX512F__)
    if constexpr (Width == 8) {
        // All lanes taken (the same instruction); the unmasked intrinsic's undefined start
        // warns with GCC 12.
        v = reinterpret_cast<V>(_mm512_mask_cvtps_pd(_mm512_setzero_pd(), 0xff, _mm256_loadu_ps(x)));
        return;
    }
#endif
#if defined(__AVX__)
    if constexpr (Width == 4) {
        v = reinterpret_cast<V>(_mm256_cvtps_pd(_mm_loadu_ps(x)));
        return;
    }
#endif
    if constexpr (Width == 2) {
        v = reinterpret_cast<V>(_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x)))));
    } else {
        typename LaneVector<Width>::Floats f;
        __builtin_memcpy(&f, x, sizeof f);
        v = __builtin_convertvector(f, V);
    }
}

// One level of the tree below: each lane adds its neighbour at the given distance, by a
// shuffle while the two share a register (a + b and b + a are the same bits), else across
// registers.
template <int Width, int Distance>
inline void AddNeighbours(Lanes<Width>& v) {
    constexpr int registers = SinCosBlock / Width;
    if constexpr (Distance >= Width) {
        constexpr int step = Distance / Width;
#pragma GCC unroll 4
        for (int k = 0; k < registers; k += 2 * step) v[k] = v[k] + v[k + step];
    } else {
#pragma GCC unroll 4
        for (int k = 0; k < registers; ++k) {
            if constexpr (Width == 2) v[k] = v[k] + __builtin_shufflevector(v[k], v[k], 1, 0);
            if constexpr (Width == 4 && Distance == 1) v[k] = v[k] + __builtin_shufflevector(v[k], v[k], 1, 0, 3, 2);
            if constexpr (Width == 4 && Distance == 2) v[k] = v[k] + __builtin_shufflevector(v[k], v[k], 2, 3, 0, 1);
            if constexpr (Width == 8 && Distance == 1)
                v[k] = v[k] + __builtin_shufflevector(v[k], v[k], 1, 0, 3, 2, 5, 4, 7, 6);
            if constexpr (Width == 8 && Distance == 2)
                v[k] = v[k] + __builtin_shufflevector(v[k], v[k], 2, 3, 0, 1, 6, 7, 4, 5);
            if constexpr (Width == 8 && Distance == 4)
                v[k] = v[k] + __builtin_shufflevector(v[k], v[k], 4, 5, 6, 7, 0, 1, 2, 3);
        }
    }
}

// ((l0 + l1) + (l2 + l3)) + ((l4 + l5) + (l6 + l7)): lane 0 ends up holding exactly these sums.
template <int Width>
inline double Total(const Lanes<Width>& lanes) {
    Lanes<Width> v;
    __builtin_memcpy(&v, &lanes, sizeof v);
    AddNeighbours<Width, 1>(v);
    AddNeighbours<Width, 2>(v);
    AddNeighbours<Width, 4>(v);
    return v[0][0];
}

// The four sums of a series, kept in registers throughout: lane l of each holds the terms
// l, l + 8, ...
template <int Width>
struct PartialSums {
    Lanes<Width> cos = {}, sin = {}, cosRate = {}, sinRate = {};
};

// One part of a series into the sums, its sines and cosines (doubles or floats) at s and c.
template <int Width, bool Cosines, bool Sines, typename Value>
inline void AddPart(const SeriesSet& set, const SeriesPart& part, const Value* s, const Value* c,
                    PartialSums<Width>& sums) {
    constexpr int L = SinCosBlock, registers = SinCosBlock / Width;
    for (int g = 0; g < part.groups; ++g) {
#pragma GCC unroll 4
        for (int k = 0; k < registers; ++k) {
            const int at = g * L + k * Width;
            typename LaneVector<Width>::Type amplitude, rate, sk, ck;
            Load<Width>(set.amplitude + part.first + at, amplitude);
            Load<Width>(set.rate + part.first + at, rate);
            Load<Width>(s + part.from + at, sk);
            Load<Width>(c + part.from + at, ck);
            if constexpr (Cosines) {
                sums.cos[k] = sums.cos[k] + amplitude * ck;
                sums.cosRate[k] = sums.cosRate[k] - rate * sk;
            }
            if constexpr (Sines) {
                sums.sin[k] = sums.sin[k] + amplitude * sk;
                sums.sinRate[k] = sums.sinRate[k] + rate * ck;
            }
        }
    }
}

template <int Width, bool Cosines, bool Sines>
inline SeriesTotals SeriesTotal(const SeriesSet& set, int series, const double* s, const double* c, const float* sf,
                                const float* cf) {
    PartialSums<Width> sums;
    AddPart<Width, Cosines, Sines>(set, set.part[series][0], s, c, sums);
    AddPart<Width, Cosines, Sines>(set, set.part[series][1], sf, cf, sums);
    SeriesTotals out{0, 0, 0, 0};
    if constexpr (Cosines) {
        out.cos = Total<Width>(sums.cos);
        out.cosRate = Total<Width>(sums.cosRate);
    }
    if constexpr (Sines) {
        out.sin = Total<Width>(sums.sin);
        out.sinRate = Total<Width>(sums.sinRate);
    }
    return out;
}

// The arguments first, all of them, then their sines and cosines back to back, then the sums:
// interleaved, each call would wait on the arithmetic before it.
template <int Width, void (*SinCos8)(const double*, double*, double*), void (*SinCos16)(const float*, float*, float*)>
void SumSeriesSetKernel(const SeriesSet& set, double t, SeriesSetSums& out) {
    constexpr int L = SinCosBlock, F = SinCosFloatBlock;
    alignas(64) double s[SeriesSetCapacity], c[SeriesSetCapacity];
    alignas(64) float sf[SeriesSetCapacity], cf[SeriesSetCapacity];
    for (int g = 0; g < set.groups[0]; ++g) ReduceEight(set.phase[0] + g * L, set.frequency[0] + g * L, t, s + g * L);
    for (int g = 0; g < set.groups[1]; ++g)
        ReduceSixteen(set.phase[1] + g * F, set.frequency[1] + g * F, t, sf + g * F);
    for (int g = 0; g < set.groups[0]; ++g) SinCos8(s + g * L, s + g * L, c + g * L);
    for (int g = 0; g < set.groups[1]; ++g) SinCos16(sf + g * F, sf + g * F, cf + g * F);
    for (int e = 0; e < set.count; ++e) {
        switch (set.parts[e]) {
            case SeriesParts::Both: out.totals[e] = SeriesTotal<Width, true, true>(set, e, s, c, sf, cf); break;
            case SeriesParts::Cosines: out.totals[e] = SeriesTotal<Width, true, false>(set, e, s, c, sf, cf); break;
            case SeriesParts::Sines: out.totals[e] = SeriesTotal<Width, false, true>(set, e, s, c, sf, cf); break;
        }
    }
    for (int i = 0; i < set.pickedCount; ++i) {
        out.pickedSin[i] = s[set.picked[i]];
        out.pickedCos[i] = c[set.picked[i]];
    }
}

// ---- the combination series, in floats throughout ---------------------------------------------

template <int Width>
struct FloatLanes {
    typedef float Type __attribute__((vector_size(Width * sizeof(float))));
};

template <int Width>
inline void LoadFloats(const float* x, typename FloatLanes<Width>::Type& v) {
    __builtin_memcpy(&v, x, sizeof v);
}
template <int Width>
inline void StoreFloats(float* x, const typename FloatLanes<Width>::Type& v) {
    __builtin_memcpy(x, &v, sizeof v);
}

// Sixteen lanes widened to doubles and added in pairs, fours, eights and sixteens, in the path's
// registers of doubles: the eight first lanes' total (Total), the eight last ones', the two added.
template <int Doubles>
inline double FloatTotalInRegisters(const float* f) {
    Lanes<Doubles> low, high;
    for (int k = 0; k < SinCosBlock / Doubles; ++k) {
        Load<Doubles>(f + k * Doubles, low[k]);
        Load<Doubles>(f + SinCosBlock + k * Doubles, high[k]);
    }
    return Total<Doubles>(low) + Total<Doubles>(high);
}


// The sums of one axis, lane l of register k holding the terms k Width + l, + 16, ...
template <int Width>
struct AxisSums {
    typename FloatLanes<Width>::Type value[SinCosFloatBlock / Width] = {}, rate[SinCosFloatBlock / Width] = {};
};

// The terms of groups [from, to) into the sums, their sines, cosines and argument rates (in
// radians) at s, c, w; with growing, each times the factor (and its rate).
template <int Width, bool Rates, bool Growing>
inline void AddCombinationTerms(const float* cosine, const float* sine, int count, int from, int to, const float* s,
                                const float* c, const float* w, const CombinationArguments& at,
                                AxisSums<Width> (&sums)[3]) {
    constexpr int F = SinCosFloatBlock, registers = F / Width;
    using V = typename FloatLanes<Width>::Type;
    for (int first = from; first < to; first += F) {
#pragma GCC unroll 4
        for (int k = 0; k < registers; ++k) {
            V ck, sk, wk = {};
            LoadFloats<Width>(c + first + k * Width, ck);
            LoadFloats<Width>(s + first + k * Width, sk);
            if constexpr (Rates) LoadFloats<Width>(w + first + k * Width, wk);
#pragma GCC unroll 3
            for (int axis = 0; axis < 3; ++axis) {
                V C, S;
                LoadFloats<Width>(cosine + axis * count + first + k * Width, C);
                LoadFloats<Width>(sine + axis * count + first + k * Width, S);
                V term = C * ck + S * sk;
                if constexpr (Rates) {
                    V change = (S * ck - C * sk) * wk;
                    if constexpr (Growing) change = change * at.growth + term * at.growthRate;
                    sums[axis].rate[k] = sums[axis].rate[k] + change;
                }
                if constexpr (Growing) term = term * at.growth;
                sums[axis].value[k] = sums[axis].value[k] + term;
            }
        }
    }
}

// The arguments first, all of them, then their sines and cosines back to back, then the sums:
// interleaved, each call would wait on the arithmetic before it.
template <int Width, bool Rates, void (*SinCos16)(const float*, float*, float*)>
void CombinationSums(const CombinationSeries& series, const CombinationArguments& at, double value[3], double rate[3]) {
    constexpr int F = SinCosFloatBlock, registers = F / Width;
    using V = typename FloatLanes<Width>::Type;
    constexpr float shift = 0x1.8p23f;  // adding and subtracting it rounds a float to a whole number
    constexpr float turn = 6.28318530717958647692f;
    const int count = series.count;
    alignas(64) float angle[MaxCombinationTerms], sines[MaxCombinationTerms], cosines[MaxCombinationTerms],
        speed[MaxCombinationTerms];
    for (int first = 0; first < count; first += F) {
#pragma GCC unroll 4
        for (int k = 0; k < registers; ++k) {
            V a = {}, w = {};
#pragma GCC unroll 5
            for (int i = 0; i < MaxCombinedArguments; ++i) {
                if (i >= series.arguments) break;
                V m;
                LoadFloats<Width>(series.multiplier + i * count + first + k * Width, m);
                a = a + m * at.turns[i];
                if constexpr (Rates) w = w + m * at.rate[i];
            }
            const V whole = (a + shift) - shift;
            StoreFloats<Width>(angle + first + k * Width, (a - whole) * turn);
            if constexpr (Rates) StoreFloats<Width>(speed + first + k * Width, w * turn);
        }
    }
    for (int first = 0; first < count; first += F) SinCos16(angle + first, sines + first, cosines + first);
    AxisSums<Width> sums[3];
    AddCombinationTerms<Width, Rates, false>(series.cosine, series.sine, count, 0, series.growingFrom, sines, cosines,
                                             speed, at, sums);
    AddCombinationTerms<Width, Rates, true>(series.cosine, series.sine, count, series.growingFrom, count, sines,
                                            cosines, speed, at, sums);
    alignas(64) float lanes[F];
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < registers; ++k) StoreFloats<Width>(lanes + k * Width, sums[axis].value[k]);
        value[axis] = FloatTotalInRegisters<Width / 2>(lanes);
        if constexpr (Rates) {
            for (int k = 0; k < registers; ++k) StoreFloats<Width>(lanes + k * Width, sums[axis].rate[k]);
            rate[axis] = FloatTotalInRegisters<Width / 2>(lanes);
        }
    }
}

template <int Width, void (*SinCos16)(const float*, float*, float*)>
void SumCombinationSeriesKernel(const CombinationSeries& series, const CombinationArguments& at, double value[3],
                                double rate[3]) {
    if (rate != nullptr)
        CombinationSums<Width, true, SinCos16>(series, at, value, rate);
    else
        CombinationSums<Width, false, SinCos16>(series, at, value, nullptr);
}

}  // namespace
