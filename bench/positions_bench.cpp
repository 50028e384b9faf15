// korvel-positions end to end: rows per second of a year at one-minute steps, and a year of
// events, written to /dev/null, so the figure is the tool's own (model, formatting, stdio),
// not a terminal's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// 1 January 2000 to 1 January 2001 at one-minute steps, both ends included: 366 days.
constexpr int64_t Instants = 366 * 1440 + 1;
constexpr int64_t Rows = 4 * Instants;

void RunTable(benchmark::State& state, const char* format) {
    std::string command = std::string("'") + KORVEL_POSITIONS_PATH + "' " + format +
                          " --from 01/01/2000 --to 01/01/2001 --step 00:01:00 >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("korvel-positions failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_PositionsCsvRows(benchmark::State& state) { RunTable(state, "--csv"); }
void BM_PositionsCsvRows17Digits(benchmark::State& state) { RunTable(state, "--csv --digits 17"); }
void BM_PositionsTableRows(benchmark::State& state) { RunTable(state, ""); }

// A year of events of the four moons, written as CSV: the tool as a script runs it.
void BM_PositionsEventsYear(benchmark::State& state) {
    const std::string command = std::string("'") + KORVEL_POSITIONS_PATH +
                                "' --events --csv --from 2027-01-01 --to 2027-12-31T23:59:59 >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("korvel-positions failed");
            break;
        }
    }
}

// The work happens in a child process: only wall-clock time measures it.
BENCHMARK(BM_PositionsCsvRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PositionsCsvRows17Digits)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PositionsTableRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PositionsEventsYear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
