// The event search: a year of transits, occultations and elongations of the four moons, in
// process, and what each event costs in model evaluations and time.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ephemeris/civil_days.h"
#include "tools/positions/event_search.h"

namespace {

void SearchYear(benchmark::State& state, uint8_t moons) {
    const int64_t from = DaysFromCivil(2027, 1, 1) * SecondsPerDay;
    const int64_t to = DaysFromCivil(2028, 1, 1) * SecondsPerDay - 1;
    int64_t events = 0;
    const uint64_t evaluationsBefore = ModelEvaluations();
    for (auto _ : state) {
        EventSearch search;
        StartEventSearch(search, from, to, moons);
        MoonEvent event;
        while (NextEvent(search, event)) {
            benchmark::DoNotOptimize(event);
            ++events;
        }
    }
    const double evaluations = static_cast<double>(ModelEvaluations() - evaluationsBefore);
    state.SetItemsProcessed(events);
    state.counters["events_per_year"] = static_cast<double>(events) / static_cast<double>(state.iterations());
    state.counters["evaluations_per_event"] = evaluations / static_cast<double>(events);
}

void BM_EventsYearAllMoons(benchmark::State& state) { SearchYear(state, 0x1e); }
void BM_EventsYearIo(benchmark::State& state) { SearchYear(state, 0x02); }
void BM_EventsYearCallisto(benchmark::State& state) { SearchYear(state, 0x10); }

BENCHMARK(BM_EventsYearAllMoons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsYearIo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsYearCallisto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
