// The AVX-512 path, compiled with -mavx512f: see vector_paths.h.
#include <sleef.h>

#include "ephemeris/precise/vector_kernel.h"
#include "ephemeris/precise/vector_paths.h"

namespace {

void SinCos8(const double* x, double* s, double* c) {
    const Sleef___m512d_2 r = Sleef_cinz_sincosd8_u35avx512fnofma(_mm512_loadu_pd(x));
    _mm512_storeu_pd(s, r.x);
    _mm512_storeu_pd(c, r.y);
}

void SinCos16(const float* x, float* s, float* c) {
    const Sleef___m512_2 r = Sleef_cinz_sincosf16_u35avx512fnofma(_mm512_loadu_ps(x));
    _mm512_storeu_ps(s, r.x);
    _mm512_storeu_ps(c, r.y);
}

}  // namespace

void SinCosAvx512(const double* x, double* s, double* c, int count) {
    for (int i = 0; i < count; i += 8) SinCos8(x + i, s + i, c + i);
}

void SinCosFloatAvx512(const float* x, float* s, float* c, int count) {
    for (int i = 0; i < count; i += 16) SinCos16(x + i, s + i, c + i);
}

void SumSeriesSetAvx512(const SeriesSet& set, double t, SeriesSetSums& out) {
    SumSeriesSetKernel<8, SinCos8, SinCos16>(set, t, out);  // eight doubles a register
}

void SumCombinationSeriesAvx512(const CombinationSeries& series, const CombinationArguments& at, double value[3],
                              double rate[3]) {
    SumCombinationSeriesKernel<16, SinCos16>(series, at, value, rate);  // 16 floats a register
}
