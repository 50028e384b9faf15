// The surface's costliest operations: flood fills (the plain case and one that overflows the
// seed stack and falls back to sweeping), a large ellipse, stroked text and a PNG page.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"
#include "platform/headless.h"

namespace {

void BM_FloodFillWholeScreen(benchmark::State& state) {
    OpenSurface();
    int colour = 1;
    for (auto _ : state) {
        SetFillSolid(colour);
        colour = colour % 14 + 1;
        FloodFill(320, 175, kWhite);
    }
}
BENCHMARK(BM_FloodFillWholeScreen);

// Border dots at every odd (x, y): more pending runs than the seed stack holds.
void BM_FloodFillDotGrid(benchmark::State& state) {
    OpenSurface();
    for (int y = 1; y < kScreenHeight; y += 2)
        for (int x = 1; x < kScreenWidth; x += 2) PutPixel(x, y, kWhite);
    int colour = 1;
    for (auto _ : state) {
        SetFillSolid(colour);
        colour = colour % 14 + 1;
        FloodFill(0, 0, kWhite);
    }
}
BENCHMARK(BM_FloodFillDotGrid);

void BM_FillEllipse(benchmark::State& state) {
    OpenSurface();
    for (auto _ : state) FillEllipse(320, 84, 44, 57);
}
BENCHMARK(BM_FillEllipse);

void BM_StrokedTitleLine(benchmark::State& state) {
    OpenSurface();
    SetTextStyle(kSmallFont, 5);
    SetUserCharSize(4, 3, 1, 1);
    for (auto _ : state) DrawText(116, 247, "capable of calculating and displaying satellite tracks");
}
BENCHMARK(BM_StrokedTitleLine);

void BM_WritePagePng(benchmark::State& state) {
    OpenSurface();
    for (int x = 0; x < kScreenWidth; x += 3) {
        SetColour(x & 15);
        DrawLine(x, 0, kScreenWidth - 1 - x, kScreenHeight - 1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(WritePagePng(0, "/dev/null"));
}
BENCHMARK(BM_WritePagePng);

}  // namespace

// The headless backend provides PlatformExit, which the surface calls when used unopened.
int main(int argc, char** argv) {
    HeadlessInit({});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
