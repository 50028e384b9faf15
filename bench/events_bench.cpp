// The event search: a year of transits, occultations and elongations of the four moons, in
// process, and what each event costs in evaluations of the theory and time; by the program's
// model, and by the precise theory with its shadows and eclipses too, and with the contacts.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ephemeris/civil_days.h"
#include "ephemeris/precise/precise_theory.h"
#include "ephemeris/events/event_search.h"

namespace {

// A theory's evaluations counted: for the counters, outside the timing.
thread_local uint64_t evaluations = 0;

void CountedModel(int64_t seconds, uint8_t moons, MoonSky& sky) {
    ++evaluations;
    ModelTheory().compute(seconds, moons, sky);
}

void CountedPrecise(int64_t seconds, uint8_t moons, MoonSky& sky) {
    ++evaluations;
    PreciseTheory(TimeScale::UT).compute(seconds, moons, sky);
}

void CountedContacts(int64_t seconds, uint8_t moons, MoonSky& sky, ContactSky& contacts) {
    ++evaluations;
    PreciseTheory(TimeScale::UT).computeContacts(seconds, moons, sky, contacts);
}

int64_t SearchOnce(const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons, bool contacts = false) {
    EventSearch search;
    StartEventSearch(search, theory, from, to, moons, false, contacts);
    MoonEvent event;
    int64_t events = 0;
    while (NextEvent(search, event)) {
        benchmark::DoNotOptimize(event);
        ++events;
    }
    return events;
}

void SearchYear(benchmark::State& state, uint8_t moons, bool precise = false, bool contacts = false) {
    const MoonTheory& theory = precise ? PreciseTheory(TimeScale::UT) : ModelTheory();
    const int64_t from = DaysFromCivil(2027, 1, 1) * SecondsPerDay;
    const int64_t to = DaysFromCivil(2028, 1, 1) * SecondsPerDay - 1;
    int64_t events = 0;
    for (auto _ : state) events += SearchOnce(theory, from, to, moons, contacts);
    MoonTheory counted = theory;
    counted.compute = precise ? CountedPrecise : CountedModel;
    if (precise) counted.computeContacts = CountedContacts;
    evaluations = 0;
    const int64_t once = SearchOnce(counted, from, to, moons, contacts);
    state.SetItemsProcessed(events);
    state.counters["events_per_year"] = static_cast<double>(once);
    state.counters["evaluations_per_event"] = static_cast<double>(evaluations) / static_cast<double>(once);
}

void BM_EventsYearAllMoons(benchmark::State& state) { SearchYear(state, 0x1e); }
void BM_EventsYearIo(benchmark::State& state) { SearchYear(state, 0x02); }
void BM_EventsYearCallisto(benchmark::State& state) { SearchYear(state, 0x10); }
void BM_PreciseEventsYearAllMoons(benchmark::State& state) { SearchYear(state, 0x1e, true); }
void BM_PreciseEventsYearIo(benchmark::State& state) { SearchYear(state, 0x02, true); }
void BM_PreciseContactsYearAllMoons(benchmark::State& state) { SearchYear(state, 0x1e, true, true); }

BENCHMARK(BM_EventsYearAllMoons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsYearIo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsYearCallisto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreciseEventsYearAllMoons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreciseEventsYearIo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreciseContactsYearAllMoons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
