// The cost of the moon model per instant, alone and side by side, set beside the cost of its
// mathematical-library calls replayed on their own: the floor that no rearrangement of the
// model's arithmetic can get below. Every benchmark here handles one block of instants per
// iteration, so their times per iteration compare directly and divide into costs per instant.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"

namespace {

constexpr int InstantCount = 4096;
constexpr int Block = 64;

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

// The library calls the model made for each sample instant, with their arguments, packed
// instant after instant: a kind's count is the same for every instant, the model has no
// branch that skips a call.
struct Tapes {
    int sinCos = 0, sin = 0, cos = 0, sqrt = 0, arcSine = 0, perInstant = 0;
    double arguments[InstantCount * 5 * MoonModelCalls::Capacity];
    bool sameCounts = true;

    Tapes() {
        const Instants& instants = SampleInstants();
        double* at = arguments;
        for (int k = 0; k < InstantCount; ++k) {
            MoonEphemeris e;
            MoonModelCalls c;
            RecordMoonModelCalls(instants.at[k], e, c);
            if (k == 0) {
                sinCos = c.sinCosCount, sin = c.sinCount, cos = c.cosCount;
                sqrt = c.sqrtCount, arcSine = c.arcSineCount;
                perInstant = sinCos + sin + cos + sqrt + arcSine;
            }
            sameCounts = sameCounts && c.sinCosCount == sinCos && c.sinCount == sin &&
                         c.cosCount == cos && c.sqrtCount == sqrt && c.arcSineCount == arcSine;
            at = Pack(at, c.sinCos, sinCos);
            at = Pack(at, c.sin, sin);
            at = Pack(at, c.cos, cos);
            at = Pack(at, c.sqrt, sqrt);
            at = Pack(at, c.arcSine, arcSine);
        }
    }
    static double* Pack(double* to, const double* from, int count) {
        for (int k = 0; k < count; ++k) *to++ = from[k];
        return to;
    }
};

const Tapes& SampleTapes() {
    static const Tapes tapes;
    return tapes;
}

void CountInstants(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * Block);
}

void BM_ComputeMoonPositions(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    MoonEphemeris e[Block];
    int start = 0;
    for (auto _ : state) {
        for (int k = 0; k < Block; ++k) {
            const ObservationInstant& t = instants.at[start + k];
            ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, e[k]);
        }
        benchmark::DoNotOptimize(e);
        benchmark::ClobberMemory();
        start = (start + Block) % InstantCount;
    }
    CountInstants(state);
}
BENCHMARK(BM_ComputeMoonPositions);

void BM_ComputeMoonPositionsBatch(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    MoonEphemeris e[Block];
    int start = 0;
    for (auto _ : state) {
        ComputeMoonPositionsBatch(instants.at + start, Block, e);
        benchmark::DoNotOptimize(e);
        benchmark::ClobberMemory();
        start = (start + Block) % InstantCount;
    }
    CountInstants(state);
}
BENCHMARK(BM_ComputeMoonPositionsBatch);

// The model's own calls on the model's own arguments, instant by instant: the same count of
// each kind (sine and cosine together where the model asks for both), with nothing between
// them but a sum that keeps them from being dropped.
double Replay(const Tapes& t, const double* a) {
    double sum = 0;
    for (int k = 0; k < t.sinCos; ++k, ++a) sum += std::sin(*a) + std::cos(*a);
    for (int k = 0; k < t.sin; ++k, ++a) sum += std::sin(*a);
    for (int k = 0; k < t.cos; ++k, ++a) sum += std::cos(*a);
    for (int k = 0; k < t.sqrt; ++k, ++a) sum += std::sqrt(*a);
    for (int k = 0; k < t.arcSine; ++k, ++a) sum += ArcSine(*a);
    return sum;
}

void BM_MathCallsAlone(benchmark::State& state) {
    const Tapes& tapes = SampleTapes();
    if (!tapes.sameCounts) state.SkipWithError("the model's calls differ between instants");
    int start = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < Block; ++k) {
            sum += Replay(tapes, tapes.arguments + (start + k) * tapes.perInstant);
        }
        benchmark::DoNotOptimize(sum);
        start = (start + Block) % InstantCount;
    }
    CountInstants(state);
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
