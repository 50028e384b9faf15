// The AVX path, compiled with -mavx: see vector_paths.h.
#include <sleef.h>

#include "ephemeris/precise/vector_kernel.h"
#include "ephemeris/precise/vector_paths.h"

namespace {

void SinCos8(const double* x, double* s, double* c) {
    for (int i = 0; i < 8; i += 4) {
        const Sleef___m256d_2 r = Sleef_cinz_sincosd4_u35avx(_mm256_loadu_pd(x + i));
        _mm256_storeu_pd(s + i, r.x);
        _mm256_storeu_pd(c + i, r.y);
    }
}

void SinCos16(const float* x, float* s, float* c) {
    for (int i = 0; i < 16; i += 8) {
        const Sleef___m256_2 r = Sleef_cinz_sincosf8_u35avx(_mm256_loadu_ps(x + i));
        _mm256_storeu_ps(s + i, r.x);
        _mm256_storeu_ps(c + i, r.y);
    }
}

}  // namespace

void SinCosAvx(const double* x, double* s, double* c, int count) {
    for (int i = 0; i < count; i += 8) SinCos8(x + i, s + i, c + i);
}

void SinCosFloatAvx(const float* x, float* s, float* c, int count) {
    for (int i = 0; i < count; i += 16) SinCos16(x + i, s + i, c + i);
}

void SumSeriesSetAvx(const SeriesSet& set, double t, SeriesSetSums& out) {
    SumSeriesSetKernel<4, SinCos8, SinCos16>(set, t, out);  // four doubles a register
}

void SumCombinationSeriesAvx(const CombinationSeries& series, const CombinationArguments& at, double value[3],
                              double rate[3]) {
    SumCombinationSeriesKernel<8, SinCos16>(series, at, value, rate);  // 8 floats a register
}
