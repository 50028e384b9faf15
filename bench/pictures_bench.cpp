// korvel-positions' pictures made in process, without the writing: a month's chart on the
// precise theory (with and without a place's shaded hours, whose altitudes cost as much again),
// the model's month, a year's chart, and the view of one instant. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <string>

#include "ephemeris/civil_days.h"
#include "ephemeris/observer_place.h"
#include "tools/positions/pictures/chart.h"
#include "tools/positions/pictures/sky.h"

namespace {

Options Month(const MoonTheory& theory, int64_t days = 31) {
    Options options;
    options.theory = &theory;
    options.from = DaysFromCivil(2027, 1, 1) * SecondsPerDay;
    options.to = options.from + days * SecondsPerDay - 1;
    return options;
}

void Chart(benchmark::State& state, Options options) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = ChartSvg(options);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_MonthPrecise(benchmark::State& state) { Chart(state, Month(PreciseTheory(TimeScale::UT))); }
void BM_MonthPreciseFromBerlin(benchmark::State& state) {
    Options options = Month(PreciseTheory(TimeScale::UT));
    options.hasPlace = true;
    options.place = ReadPlace("52.52N,13.40E").place;
    options.site = SiteOf(options.place);
    Chart(state, options);
}
void BM_MonthModel(benchmark::State& state) { Chart(state, Month(ModelTheory())); }
void BM_YearPrecise(benchmark::State& state) { Chart(state, Month(PreciseTheory(TimeScale::UT), 365)); }

void BM_Sky(benchmark::State& state) {
    Options options = Month(PreciseTheory(TimeScale::UT));
    options.single = DaysFromCivil(2027, 1, 2) * SecondsPerDay + 4 * 3600 + 1800;
    for (auto _ : state) {
        const std::string svg = SkySvg(options);
        benchmark::DoNotOptimize(svg.data());
    }
}

BENCHMARK(BM_MonthPrecise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthPreciseFromBerlin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPrecise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sky)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
