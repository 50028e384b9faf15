// The observer's sky and local time: what the two altitudes cost at one instant, what finding
// one night costs at ordinary, short-night and polar places, what a year of visible phenomena
// from a place adds, the precession-nutation routines the altitudes could be built on, and the
// local offset per written time.
#include <benchmark/benchmark.h>

#include <erfa.h>
#include <erfam.h>

#include <cstdint>
#include <cstdlib>

#include "ephemeris/civil_days.h"
#include "ephemeris/local_time.h"
#include "ephemeris/precise/observer_sky.h"

namespace {

const int64_t kYearStart = DaysFromCivil(2027, 1, 1) * SecondsPerDay;
const ObserverPlace kBerlin{52.52, 13.40, 34};
const ObserverPlace kHelsinki{60.17, 24.94, 0};
const ObserverPlace kLongyearbyen{78.2, 15.6, 0};

// Instants through the year, 2 h 17 min 7 s apart, so that no two share a phase of the day.
int64_t Instant(int64_t k) { return kYearStart + (k % 3834) * 8227; }

void BM_AltitudesOfJupiterAndSun(benchmark::State& state) {
    const ObserverSite site = SiteOf(kBerlin);
    int64_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(AltitudesAt(Instant(k++), site));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AltitudesOfJupiterAndSun);

void BM_AltitudeOfTheSun(benchmark::State& state) {
    const ObserverSite site = SiteOf(kBerlin);
    int64_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(SunAltitudeAt(Instant(k++), site));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AltitudeOfTheSun);

// One night per iteration, the dates going round the year.
void NightOfEachDate(benchmark::State& state, const ObserverPlace& place) {
    const ObserverSite site = SiteOf(place);
    const int64_t first = kYearStart / SecondsPerDay;
    int64_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(NightOfDate(first + k++ % 365, site));
    state.SetItemsProcessed(state.iterations());
}
void BM_NightBerlin(benchmark::State& state) { NightOfEachDate(state, kBerlin); }
void BM_NightHelsinki(benchmark::State& state) { NightOfEachDate(state, kHelsinki); }
void BM_NightLongyearbyen(benchmark::State& state) { NightOfEachDate(state, kLongyearbyen); }
BENCHMARK(BM_NightBerlin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NightHelsinki)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NightLongyearbyen)->Unit(benchmark::kMicrosecond);

// What a year of visible phenomena from a place adds to the event search: both altitudes at
// each event (the model finds 2289 transits, occultations and elongations of the four moons in
// 2027; shadows and eclipses bring that to some 4000) and the night of every date.
void BM_YearOfVisibleEvents(benchmark::State& state) {
    const ObserverSite site = SiteOf(kBerlin);
    const VisibilityLimits limits;
    const int64_t events = 4000;
    int64_t visible = 0;
    for (auto _ : state) {
        for (int64_t k = 0; k < events; ++k) visible += IsVisible(AltitudesAt(kYearStart + k * 7883, site), limits);
        for (int64_t d = 0; d < 365; ++d) benchmark::DoNotOptimize(NightOfDate(kYearStart / SecondsPerDay + d, site));
    }
    state.counters["visible_per_year"] = static_cast<double>(visible) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_YearOfVisibleEvents)->Unit(benchmark::kMillisecond);

// The turn from the J2000 mean equator to the Earth's axes by each of ERFA's routes: the full
// IAU 2006/2000A model, the chosen long-term precession with IAU 2000B nutation, IAU 2000B,
// IAU 1976/1980, and precession alone.
using FrameRoute = void (*)(double ut, double tt, double turn[3][3]);

void Terrestrial(double npb[3][3], double gst, double turn[3][3]) {
    double none[3][3];
    eraIr(none);
    eraC2teqx(npb, gst, none, turn);
}
void Iau2006a(double ut, double tt, double turn[3][3]) {
    double npb[3][3];
    eraPnm06a(ERFA_DJ00, tt, npb);
    Terrestrial(npb, eraGst06(ERFA_DJ00, ut, ERFA_DJ00, tt, npb), turn);
}
void LongTermWith2000B(double ut, double tt, double turn[3][3]) {
    double p[3][3], n[3][3], npb[3][3], dpsi = 0, deps = 0;
    eraLtp(eraEpj(ERFA_DJ00, tt), p);
    eraNut00b(ERFA_DJ00, tt, &dpsi, &deps);
    eraNumat(eraObl06(ERFA_DJ00, tt), dpsi, deps, n);
    eraRxr(n, p, npb);
    Terrestrial(npb, eraGst06(ERFA_DJ00, ut, ERFA_DJ00, tt, npb), turn);
}
void Iau2000B(double ut, double tt, double turn[3][3]) {
    double npb[3][3];
    eraPnm00b(ERFA_DJ00, tt, npb);
    Terrestrial(npb, eraGst00b(ERFA_DJ00, ut), turn);
}
void Iau1980(double ut, double tt, double turn[3][3]) {
    double npb[3][3];
    eraPnm80(ERFA_DJ00, tt, npb);
    Terrestrial(npb, eraGst94(ERFA_DJ00, ut), turn);
}
void PrecessionAlone(double ut, double tt, double turn[3][3]) {
    double npb[3][3];
    eraPmat06(ERFA_DJ00, tt, npb);
    Terrestrial(npb, eraGmst06(ERFA_DJ00, ut, ERFA_DJ00, tt), turn);
}

void FrameCost(benchmark::State& state, FrameRoute route) {
    double turn[3][3];
    double day = 9000.5;
    for (auto _ : state) {
        route(day, day + 0.0008, turn);
        benchmark::DoNotOptimize(turn);
        day += 0.37;
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_FrameIau2006a(benchmark::State& state) { FrameCost(state, Iau2006a); }
void BM_FrameLongTermWith2000B(benchmark::State& state) { FrameCost(state, LongTermWith2000B); }
void BM_FrameIau2000B(benchmark::State& state) { FrameCost(state, Iau2000B); }
void BM_FrameIau1980(benchmark::State& state) { FrameCost(state, Iau1980); }
void BM_FramePrecessionAlone(benchmark::State& state) { FrameCost(state, PrecessionAlone); }
BENCHMARK(BM_FrameIau2006a);
BENCHMARK(BM_FrameLongTermWith2000B);
BENCHMARK(BM_FrameIau2000B);
BENCHMARK(BM_FrameIau1980);
BENCHMARK(BM_FramePrecessionAlone);

// ERFA's planetary theory for Jupiter alone, for comparison: the sky takes it only outside the
// years of the planets' table (precise_bench's BM_PlanetTable times the table).
void BM_Plan94(benchmark::State& state) {
    double pv[2][3];
    double day = 9000.5;
    for (auto _ : state) {
        eraPlan94(ERFA_DJ00, day, 5, pv);
        benchmark::DoNotOptimize(pv);
        day += 0.37;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Plan94);

// Local time for every written instant: the C library's conversion takes a lock of its own,
// so the cost on many threads at once is shown too.
void BM_LocalOffsetAt(benchmark::State& state) {
    if (state.thread_index() == 0) {
        setenv("TZ", "Europe/Berlin", 1);
        ReadSystemTimeZone();
    }
    int64_t k = 0;
    int32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalOffsetAt(Instant(k++), offset));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalOffsetAt)->Threads(1)->Threads(8)->UseRealTime();

// The same for a range's rows a minute apart, each thread keeping its span of one offset.
void BM_LocalOffsetThroughASpan(benchmark::State& state) {
    if (state.thread_index() == 0) {
        setenv("TZ", "Europe/Berlin", 1);
        ReadSystemTimeZone();
    }
    LocalOffsetSpan span;
    int64_t t = kYearStart;
    int32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalOffsetAt(t, offset, span));
        t += 60;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalOffsetThroughASpan)->Threads(1)->Threads(8)->UseRealTime();

void BM_UtFromLocal(benchmark::State& state) {
    setenv("TZ", "Europe/Berlin", 1);
    ReadSystemTimeZone();
    int64_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(UtFromLocal(Instant(k++)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UtFromLocal);

}  // namespace

BENCHMARK_MAIN();
