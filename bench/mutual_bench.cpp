// The moons' mutual events: the season under way (May 2026 to August 2027) of the six pairs, in
// process, with what it costs in looks at the pairs' geometry and at the moons' phenomena; and
// the same through korvel-positions --mutual --threads 1, the whole run.
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ephemeris/civil_days.h"
#include "ephemeris/events/mutual_events.h"
#include "ephemeris/precise/precise_theory.h"

namespace {

// The theory's looks counted: for the counters, outside the timing.
thread_local uint64_t pairLooks = 0, moonLooks = 0;

void CountedMutual(int64_t seconds, uint8_t moons, MutualSky& sky) {
    ++pairLooks;
    PreciseTheory(TimeScale::UT).computeMutual(seconds, moons, sky);
}

void CountedCompute(int64_t seconds, uint8_t moons, MoonSky& sky) {
    ++moonLooks;
    PreciseTheory(TimeScale::UT).compute(seconds, moons, sky);
}

const int64_t seasonFrom = DaysFromCivil(2026, 5, 1) * SecondsPerDay;
const int64_t seasonTo = DaysFromCivil(2027, 9, 1) * SecondsPerDay - 1;

int64_t SearchOnce(const MoonTheory& theory, double minimum) {
    MutualSearch search;
    StartMutualSearch(search, theory, seasonFrom, seasonTo, 0x1e, minimum);
    MutualEvent event;
    int64_t events = 0;
    while (NextMutualEvent(search, event)) {
        benchmark::DoNotOptimize(event);
        ++events;
    }
    return events;
}

void Season(benchmark::State& state, double minimum) {
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    int64_t events = 0;
    for (auto _ : state) events += SearchOnce(theory, minimum);
    MoonTheory counted = theory;
    counted.computeMutual = CountedMutual;
    counted.compute = CountedCompute;
    pairLooks = moonLooks = 0;
    const int64_t once = SearchOnce(counted, minimum);
    state.SetItemsProcessed(events);
    state.counters["events"] = static_cast<double>(once);
    state.counters["pair_looks"] = static_cast<double>(pairLooks);
    state.counters["moon_looks"] = static_cast<double>(moonLooks);
}

void BM_MutualSeason(benchmark::State& state) { Season(state, DefaultMinimumPairDrop); }
void BM_MutualSeasonAllDepths(benchmark::State& state) { Season(state, 0); }

// The whole run through the tool to /dev/null: command line, search, rows.
void BM_PositionsMutualSeason(benchmark::State& state) {
    const std::string command = std::string(KORVEL_POSITIONS_PATH) +
                                " --mutual --threads 1 --from 2026-05-01 --to 2027-08-31T23:59:59 >/dev/null";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("korvel-positions failed");
    }
}

BENCHMARK(BM_MutualSeason)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MutualSeasonAllDepths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionsMutualSeason)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
