#include "ephemeris/precise/sincos.h"

#include "ephemeris/precise/vector_paths.h"

bool SinCosPathAvailable(SinCosPath path) {
    switch (path) {
        case SinCosPath::Sse2: return true;
        case SinCosPath::Avx: return __builtin_cpu_supports("avx");
        case SinCosPath::Avx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
}

SinCosPath WidestSinCosPath() {
    static const SinCosPath widest = SinCosPathAvailable(SinCosPath::Avx512) ? SinCosPath::Avx512
                                     : SinCosPathAvailable(SinCosPath::Avx)  ? SinCosPath::Avx
                                                                             : SinCosPath::Sse2;
    return widest;
}

void SinCosManyWith(SinCosPath path, const double* x, double* s, double* c, int count) {
    switch (path) {
        case SinCosPath::Sse2: SinCosSse2(x, s, c, count); return;
        case SinCosPath::Avx: SinCosAvx(x, s, c, count); return;
        case SinCosPath::Avx512: SinCosAvx512(x, s, c, count); return;
    }
}

void SinCosMany(const double* x, double* s, double* c, int count) {
    SinCosManyWith(WidestSinCosPath(), x, s, c, count);
}

void SinCosFloatManyWith(SinCosPath path, const float* x, float* s, float* c, int count) {
    switch (path) {
        case SinCosPath::Sse2: SinCosFloatSse2(x, s, c, count); return;
        case SinCosPath::Avx: SinCosFloatAvx(x, s, c, count); return;
        case SinCosPath::Avx512: SinCosFloatAvx512(x, s, c, count); return;
    }
}

void SinCosFloatMany(const float* x, float* s, float* c, int count) {
    SinCosFloatManyWith(WidestSinCosPath(), x, s, c, count);
}

bool SeriesSetFits(const SeriesSet& set) {
    const int blockLength[2] = {set.groups[0] * SinCosBlock, set.groups[1] * SinCosFloatBlock};
    if (set.count < 0 || set.count > MaxSeriesInSet) return false;
    for (int b = 0; b < 2; ++b)
        if (blockLength[b] < 0 || blockLength[b] > SeriesSetCapacity) return false;
    if (set.pickedCount < 0 || set.pickedCount > MaxPicked) return false;
    for (int i = 0; i < set.pickedCount; ++i)
        if (!(set.picked[i] >= 0 && set.picked[i] < blockLength[0])) return false;
    for (int e = 0; e < set.count; ++e)
        for (int b = 0; b < 2; ++b) {
            const SeriesPart& p = set.part[e][b];
            const int length = p.groups * SinCosBlock;
            if (p.groups < 0 || p.first < 0 || p.from < 0 || p.from + length > blockLength[b]) return false;
        }
    return true;
}

void SumSeriesSetWith(SinCosPath path, const SeriesSet& set, double t, SeriesSetSums& out) {
    switch (path) {
        case SinCosPath::Sse2: SumSeriesSetSse2(set, t, out); return;
        case SinCosPath::Avx: SumSeriesSetAvx(set, t, out); return;
        case SinCosPath::Avx512: SumSeriesSetAvx512(set, t, out); return;
    }
}

void SumSeriesSet(const SeriesSet& set, double t, SeriesSetSums& out) {
    SumSeriesSetWith(WidestSinCosPath(), set, t, out);
}

void SumCombinationSeriesWith(SinCosPath path, const CombinationSeries& series, const CombinationArguments& at,
                              double value[3], double rate[3]) {
    switch (path) {
        case SinCosPath::Sse2: SumCombinationSeriesSse2(series, at, value, rate); return;
        case SinCosPath::Avx: SumCombinationSeriesAvx(series, at, value, rate); return;
        case SinCosPath::Avx512: SumCombinationSeriesAvx512(series, at, value, rate); return;
    }
}

void SumCombinationSeries(const CombinationSeries& series, const CombinationArguments& at, double value[3],
                          double rate[3]) {
    SumCombinationSeriesWith(WidestSinCosPath(), series, at, value, rate);
}
