// The vector paths behind sincos.h, one file each, compiled for its own instruction set: only
// these functions and the kernels below live in those files, with internal linkage, so no code
// for a wider set can take the place of a shared function.
#pragma once

#include "ephemeris/precise/sincos.h"

#define KORVEL_VECTOR_PATH(Suffix)                                                                   \
    void SinCos##Suffix(const double* x, double* s, double* c, int count);                            \
    void SinCosFloat##Suffix(const float* x, float* s, float* c, int count);                          \
    void SumSeriesSet##Suffix(const SeriesSet& set, double t, SeriesSetSums& out);                   \
    void SumCombinationSeries##Suffix(const CombinationSeries& series, const CombinationArguments& at,   \
                                      double value[3], double rate[3]);
KORVEL_VECTOR_PATH(Sse2)
KORVEL_VECTOR_PATH(Avx)
KORVEL_VECTOR_PATH(Avx512)
#undef KORVEL_VECTOR_PATH
