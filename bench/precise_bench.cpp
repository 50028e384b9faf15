// The cost of the precise theory: one whole instant of the four moons (planets, light times,
// offsets, shadows and every phenomenon with its calm), one moon alone, what a peer computes
// for its instant (Jupiter's geocentric vector and the four moons' jovicentric ones), the
// series alone with the fast sines and with the C library's, the planets alone (and the Earth's
// offset from the barycentre alone), what a table takes minute by minute (and its rows' writing
// alone), and a year of
// phenomena found by stepping on the calm. The instants are the peer scripts': 4096 of them from
// 1900-01-01 00:00 UT, 26.7182818 days apart, so that no two calls see similar angles. Each
// benchmark counts instants (or, for the year, evaluations) as items: compare items per second.
#include <benchmark/benchmark.h>
#include <erfa.h>

#include <cmath>
#include <cstdint>

#include "ephemeris/civil_days.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/lunar_arguments.h"
#include "ephemeris/precise/planet_table.h"
#include "ephemeris/precise/precise_theory.h"
#include "ephemeris/precise/sincos.h"
#include "tools/positions/row_writer.h"

namespace {

constexpr int InstantCount = 4096;
constexpr uint8_t AllMoons = 0x1e;

struct Instants {
    int64_t seconds[InstantCount];
    Instants() {
        const double first = double(DaysFromCivil(1900, 1, 1) * SecondsPerDay);
        for (int k = 0; k < InstantCount; ++k) seconds[k] = std::llround(first + k * 26.7182818 * 86400);
    }
};

const Instants& SampleInstants() {
    static const Instants instants;
    return instants;
}

void BM_PreciseInstant(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    int k = 0;
    for (auto _ : state) {
        MoonSky sky;
        theory.compute(instants.seconds[k], AllMoons, sky);
        benchmark::DoNotOptimize(sky);
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreciseInstant);

void BM_PreciseOneMoon(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    int k = 0;
    for (auto _ : state) {
        MoonSky sky;
        theory.compute(instants.seconds[k], uint8_t(1u << 1), sky);
        benchmark::DoNotOptimize(sky);
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreciseOneMoon);

// What the peer's whole instant computes: Jupiter from the Earth with its light time, and the
// four moons from Jupiter.
void BM_PreciseLikeThePeer(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    int k = 0;
    for (auto _ : state) {
        const JupiterView view = ComputeJupiterView(TtSecondsOf(instants.seconds[k], TimeScale::UT));
        L12State moons[5];
        ComputeL12States(view.emittedDays, AllMoons, moons);
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(moons);
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreciseLikeThePeer);

void SeriesAlone(benchmark::State& state, L12Options options) {
    const Instants& instants = SampleInstants();
    int k = 0;
    for (auto _ : state) {
        L12State moons[5];
        ComputeL12States(double(instants.seconds[k]) / 86400 - 7305, AllMoons, moons, options);
        benchmark::DoNotOptimize(moons);
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_L12SeriesFast(benchmark::State& state) { SeriesAlone(state, {}); }
BENCHMARK(BM_L12SeriesFast);

void BM_L12SeriesLibrary(benchmark::State& state) { SeriesAlone(state, {.library = true}); }
BENCHMARK(BM_L12SeriesLibrary);

// The Earth's and Jupiter's heliocentric places and velocities alone: the table against ERFA's
// eraPlan94 (the Earth-Moon barycentre and Jupiter, two calls), which it replaced, at the same
// instants (TT days from J2000).
void BM_PlanetTable(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlanetsAt(double(instants.seconds[k]) / 86400 - 10957.5));
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlanetTable);

// What Jupiter's view takes of the table: the places, and Jupiter's velocity, without the
// Earth's (the rates of its offset's series).
void BM_PlanetTableForTheView(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlanetsAt(double(instants.seconds[k]) / 86400 - 10957.5, false));
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlanetTableForTheView);

// The Earth's offset from the Earth-Moon barycentre alone: its series of some hundred terms in
// the Moon's arguments, summed in floats (what the table's 16-day segments used to hold).
void BM_EarthOffsetSeries(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    const PlanetTables& t = compiledPlanetTables;
    const CombinationSeries series = EarthOffsetSeries(t);
    int k = 0;
    for (auto _ : state) {
        const double days = double(instants.seconds[k]) / 86400 - 10957.5;
        double offset[3];
        SumCombinationSeries(series, EarthOffsetArgumentsAt(days), offset);
        benchmark::DoNotOptimize(offset);
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EarthOffsetSeries);

void BM_Plan94EarthAndJupiter(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    int k = 0;
    for (auto _ : state) {
        double earth[2][3], jupiter[2][3];
        const double days = double(instants.seconds[k]) / 86400 - 10957.5;
        eraPlan94(2451545.0, days, 3, earth);
        eraPlan94(2451545.0, days, 5, jupiter);
        benchmark::DoNotOptimize(earth);
        benchmark::DoNotOptimize(jupiter);
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Plan94EarthAndJupiter);

void BM_PlanetsAlone(benchmark::State& state) {
    const Instants& instants = SampleInstants();
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeJupiterView(double(instants.seconds[k])));
        k = (k + 1) % InstantCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlanetsAlone);

// What a table takes of the theory: one-minute instants in groups of 32, all four moons, by
// computeMany (the same values as compute but for the calm); items are instants.
void BM_PreciseRowsMinuteByMinute(benchmark::State& state) {
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    constexpr int Group = 32;
    int64_t seconds[Group];
    MoonSky skies[Group];
    int64_t first = DaysFromCivil(2027, 1, 1) * SecondsPerDay;
    for (auto _ : state) {
        for (int k = 0; k < Group; ++k) seconds[k] = first + 60 * k;
        theory.computeMany(seconds, Group, AllMoons, skies);
        benchmark::DoNotOptimize(skies);
        first += 60 * Group;
    }
    state.SetItemsProcessed(state.iterations() * Group);
}
BENCHMARK(BM_PreciseRowsMinuteByMinute);

// The other half of a table's instant: its CSV rows (the default columns, shadows included)
// written from skies computed beforehand, a day of minutes from 2027-01-01 in turn.
void BM_PreciseRowsWritten(benchmark::State& state) {
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    const OutputStyle style = StyleFor(Format::Csv, 6);
    constexpr int Day = 1440;
    static MoonSky skies[Day];
    int64_t seconds[Day];
    const int64_t first = DaysFromCivil(2027, 1, 1) * SecondsPerDay;
    for (int k = 0; k < Day; ++k) seconds[k] = first + 60 * k;
    theory.computeMany(seconds, Day, AllMoons, skies);
    static char text[Day * 4 * 160 + MaxInstantBytes];
    int k = 0;
    char* out = text;
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (k == 0) out = text;
        char* end = WriteSkyRows(theory, style, seconds[k], skies[k], out);
        bytes += static_cast<std::size_t>(end - out);
        out = end;
        benchmark::ClobberMemory();
        k = (k + 1) % Day;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PreciseRowsWritten);

// A year of every phenomenon of every moon, each phenomenon found on its own by stepping on its
// calm as an event search does: items are face evaluations of one moon.
void BM_PreciseYearOfPhenomena(benchmark::State& state) {
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    const int64_t from = DaysFromCivil(2027, 1, 1) * SecondsPerDay, to = DaysFromCivil(2028, 1, 1) * SecondsPerDay;
    int64_t evaluations = 0, changes = 0;
    for (auto _ : state) {
        for (int moon = 1; moon <= 4; ++moon) {
            for (int p = 0; p < PhenomenonCount; ++p) {
                int64_t t = from;
                MoonSky sky;
                theory.compute(t, uint8_t(1u << moon), sky);
                bool on = sky.moon[moon].on[p];
                while (t < to) {
                    t += std::max<int64_t>(1, int64_t(std::ceil(sky.moon[moon].calm[p])) - 1);
                    theory.compute(t, uint8_t(1u << moon), sky);
                    ++evaluations;
                    changes += sky.moon[moon].on[p] != on;
                    on = sky.moon[moon].on[p];
                }
            }
        }
    }
    state.SetItemsProcessed(evaluations);
    state.counters["changes_per_year"] = double(changes) / double(state.iterations());
    state.counters["evaluations_per_year"] = double(evaluations) / double(state.iterations());
}
BENCHMARK(BM_PreciseYearOfPhenomena)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
