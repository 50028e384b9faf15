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
static_assert(Block % MoonBatchLanes == 0 && InstantCount % Block == 0);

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
// instant after instant. The kinds and their order are the same for every instant: the model
// has no branch that skips or adds a call.
struct Tapes {
    MathCall kind[MoonModelCalls::Capacity];
    int perInstant = 0;
    bool sameKinds = true;
    double arguments[InstantCount * MoonModelCalls::Capacity];

    Tapes() {
        const Instants& instants = SampleInstants();
        for (int k = 0; k < InstantCount; ++k) {
            MoonEphemeris e;
            MoonModelCalls c;
            RecordMoonModelCalls(instants.at[k], e, c);
            if (k == 0) {
                perInstant = c.count;
                for (int p = 0; p < c.count; ++p) kind[p] = c.kind[p];
            }
            sameKinds = sameKinds && c.count == perInstant;
            for (int p = 0; p < perInstant && p < c.count; ++p) {
                sameKinds = sameKinds && c.kind[p] == kind[p];
                arguments[k * perInstant + p] = c.argument[p];
            }
        }
    }
    double Argument(int instant, int call) const { return arguments[instant * perInstant + call]; }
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

// One noted call made again; the sum of its results only keeps it from being dropped.
double Call(MathCall kind, double x) {
    switch (kind) {
        case MathCall::SinCos: return std::sin(x) + std::cos(x);
        case MathCall::Sin: return std::sin(x);
        case MathCall::Cos: return std::cos(x);
        case MathCall::Sqrt: return std::sqrt(x);
        case MathCall::ArcSine: return ArcSine(x);
    }
    return 0;
}

// The model's own calls on its own arguments, instant by instant in the order the model makes
// them: the floor under ComputeMoonPositions.
void BM_MathCallsAlone(benchmark::State& state) {
    const Tapes& tapes = SampleTapes();
    if (!tapes.sameKinds) state.SkipWithError("the model's calls differ between instants");
    int start = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int k = start; k < start + Block; ++k) {
            for (int p = 0; p < tapes.perInstant; ++p) sum += Call(tapes.kind[p], tapes.Argument(k, p));
        }
        benchmark::DoNotOptimize(sum);
        start = (start + Block) % InstantCount;
    }
    CountInstants(state);
}
BENCHMARK(BM_MathCallsAlone);

// The same calls in the order the batch makes them: each call for all its lanes' instants
// before the next call. Calls of one kind on like arguments in a row run faster in the library
// (its branches repeat), so this is the floor under ComputeMoonPositionsBatch.
void BM_MathCallsAloneSideBySide(benchmark::State& state) {
    const Tapes& tapes = SampleTapes();
    if (!tapes.sameKinds) state.SkipWithError("the model's calls differ between instants");
    int start = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int group = start; group < start + Block; group += MoonBatchLanes) {
            for (int p = 0; p < tapes.perInstant; ++p) {
                for (int k = group; k < group + MoonBatchLanes; ++k) {
                    sum += Call(tapes.kind[p], tapes.Argument(k, p));
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        start = (start + Block) % InstantCount;
    }
    CountInstants(state);
}
BENCHMARK(BM_MathCallsAloneSideBySide);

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
