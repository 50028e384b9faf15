// The SSE2 path (every x86-64 processor has it): see vector_paths.h.
#include <sleef.h>

#include "ephemeris/precise/vector_kernel.h"
#include "ephemeris/precise/vector_paths.h"

namespace {

void SinCos8(const double* x, double* s, double* c) {
    for (int i = 0; i < 8; i += 2) {
        const Sleef___m128d_2 r = Sleef_cinz_sincosd2_u35sse2(_mm_loadu_pd(x + i));
        _mm_storeu_pd(s + i, r.x);
        _mm_storeu_pd(c + i, r.y);
    }
}

void SinCos16(const float* x, float* s, float* c) {
    for (int i = 0; i < 16; i += 4) {
        const Sleef___m128_2 r = Sleef_cinz_sincosf4_u35sse2(_mm_loadu_ps(x + i));
        _mm_storeu_ps(s + i, r.x);
        _mm_storeu_ps(c + i, r.y);
    }
}

}  // namespace

void SinCosSse2(const double* x, double* s, double* c, int count) {
    for (int i = 0; i < count; i += 8) SinCos8(x + i, s + i, c + i);
}

void SinCosFloatSse2(const float* x, float* s, float* c, int count) {
    for (int i = 0; i < count; i += 16) SinCos16(x + i, s + i, c + i);
}

void SumSeriesSetSse2(const SeriesSet& set, double t, SeriesSetSums& out) {
    SumSeriesSetKernel<2, SinCos8, SinCos16>(set, t, out);  // two doubles a register
}

void SumCombinationSeriesSse2(const CombinationSeries& series, const CombinationArguments& at, double value[3],
                              double rate[3]) {
    SumCombinationSeriesKernel<4, SinCos16>(series, at, value, rate);  // 4 floats a register
}
