// The program's own work per screen update on the headless surface: one animation pass, a
// full redraw of the sky view, the tracks plot, and the start-up to its first key wait. The
// window backend adds only the presentation of the finished page. An animation pass should
// stay under 1 % of a 60 Hz frame (167 microseconds).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"
#include "modes/animation.h"
#include "modes/tracks.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/services.h"
#include "shell/picture_file.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "skyview/markers.h"
#include "skyview/panel.h"
#include "skyview/projection.h"

namespace {

// The program ends through PlatformExit (exit hook, then std::exit); the hook jumps back
// here instead, which skips no destructors: the program core holds plain structs only.
std::jmp_buf programEnded;
void JumpBack(int) { std::longjmp(programEnded, 1); }

// The menu picture file the build drew.
const char* MenuPictureFilePath() {
    static bool checked = false;
    if (!checked && access(KORVEL_DTA_PATH, R_OK) != 0)
        std::fprintf(stderr, "note: %s is missing; running without it\n", KORVEL_DTA_PATH);
    checked = true;
    return KORVEL_DTA_PATH;
}

// Runs the program from its first step until the keys run out at a key wait.
void RunUntilKeysRunOut(const char* keys) {
    char error[200];
    if (!HeadlessLoadScript(keys, error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(2);
    }
    HeadlessInit(HeadlessOptions{21, 12, 1995, 20, 0, 0});
    HeadlessSetExitHook(JumpBack);
    SetMenuPictureFile(MenuPictureFilePath());
    if (SurfaceIsOpen()) CloseSurface();
    gProgram = ProgramState{};
    if (setjmp(programEnded) == 0) PlatformExit(RunProgram(gProgram));
}

// The first screen drawn and the command loop waiting for its first key.
void StartOnce() {
    static bool started = false;
    if (started) return;
    RunUntilKeysRunOut("SPACE");
    started = true;
}

// What one step of the animation does between two looks at the keyboard.
void AnimationPass(ProgramState& state) {
    DrawAnimationPass(state);
    AdvanceInstant(state.instant, 1, 0, 0);
}

// range(0): 1 with trails (markers not erased).
void BM_AnimationPass(benchmark::State& state) {
    StartOnce();
    gProgram.trackingOn = state.range(0) != 0;
    const ObservationInstant start = gProgram.instant;
    for (auto _ : state) {
        AnimationPass(gProgram);
        benchmark::ClobberMemory();
    }
    gProgram.instant = start;
    gProgram.trackingOn = false;
}
BENCHMARK(BM_AnimationPass)->ArgName("trails")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// range(0): the scale.
void BM_RedrawSkyView(benchmark::State& state) {
    StartOnce();
    gProgram.view.scale = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        RedrawSkyView(gProgram);
        benchmark::ClobberMemory();
    }
    gProgram.view.scale = 10;
}
BENCHMARK(BM_RedrawSkyView)->ArgName("scale")->Arg(10)->Arg(44)->Unit(benchmark::kMicrosecond);

// The chart as the Tracks command draws it on page 1, with the key it waits for ready.
// range(0): the days.
void BM_PlotMoonTracks(benchmark::State& state) {
    StartOnce();
    char error[200];
    if (!HeadlessLoadScript("1000000xSPACE", error, sizeof error)) state.SkipWithError(error);
    gProgram.tracks.trackDays = static_cast<int16_t>(state.range(0));
    const ObservationInstant& t = gProgram.instant;
    for (auto _ : state) {
        SetActivePage(1);
        SetVisualPage(1);
        ClearDevice();
        PlotMoonTracks(gProgram, t.day, t.month, t.year, t.hour, t.minute, t.second);
        SetActivePage(0);
        SetVisualPage(0);
        benchmark::ClobberMemory();
    }
    gProgram.tracks.trackDays = 28;
}
BENCHMARK(BM_PlotMoonTracks)->ArgName("days")->Arg(28)->Arg(32)->Unit(benchmark::kMicrosecond);

// From the first step to the title screen's key wait (its first presented frame), and on to
// the command loop's first key wait (the whole first screen, the title key given).
void BM_StartUpToTitleWait(benchmark::State& state) {
    for (auto _ : state) RunUntilKeysRunOut("");
}
BENCHMARK(BM_StartUpToTitleWait)->Unit(benchmark::kMicrosecond);

void BM_StartUpToFirstScreenWait(benchmark::State& state) {
    for (auto _ : state) RunUntilKeysRunOut("SPACE");
}
BENCHMARK(BM_StartUpToFirstScreenWait)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
