// The cost of one moon computation, set beside the cost of its mathematical library calls
// alone: the floor that no rearrangement of the model's arithmetic can get below.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"

namespace {

constexpr int InstantCount = 4096;

struct Instants {
    ObservationInstant at[InstantCount];
    Instants() {
        // Spread over three centuries so no two calls see similar angles.
        double jd = JulianDayFromDate(1, 1, 1900, 0, 0, 0);
        for (ObservationInstant& t : at) {
            DateFromJulianDay(jd, t.day, t.month, t.year, t.hour, t.minute, t.second);
            jd += 26.7182818;
        }
    }
};

const Instants& SampleInstants() {
    static const Instants instants;
    return instants;
}

void BM_ComputeMoonPositions(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    MoonEphemeris e;
    unsigned k = 0;
    for (auto _ : state) {
        const ObservationInstant& t = instants.at[k++ % InstantCount];
        ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, e);
        benchmark::DoNotOptimize(e);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeMoonPositions);

// One call of the model makes 18 sines, 14 cosines, 2 square roots and 1 arctangent; 13 of the
// sine-cosine pairs share their argument (M, 2M, N, 2N, K, the two resonance arguments, G, H
// and the four orbit angles), which the compiler may fuse into one sincos each, as it does in
// the model. The same calls are replayed here on inputs that change every iteration.
void BM_MathCallsAlone(benchmark::State& state) {
    double t = 0.1;
    for (auto _ : state) {
        t += 0.000937;
        if (t > 1) t -= 1;
        benchmark::DoNotOptimize(t);
        double a = t * 6.0;
        double sum = 0;
        for (int k = 0; k < 13; ++k) {
            double x = a + k * 0.43;
            sum += std::sin(x) + std::cos(x);
        }
        for (int k = 0; k < 5; ++k) sum += std::sin(a + k * 0.17 + 0.05);
        sum += std::cos(a + 0.3);
        sum += std::sqrt(20.0 + t) + std::sqrt(1.0 - t * 0.04);
        sum += std::atan(t * 0.2);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MathCallsAlone);

void BM_JulianDayRoundTrip(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    unsigned k = 0;
    for (auto _ : state) {
        const ObservationInstant& t = instants.at[k++ % InstantCount];
        double jd = JulianDayFromDate(t.day, t.month, t.year, t.hour, t.minute, t.second);
        ObservationInstant back;
        DateFromJulianDay(jd, back.day, back.month, back.year, back.hour, back.minute,
                          back.second);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_JulianDayRoundTrip);

}  // namespace

BENCHMARK_MAIN();
