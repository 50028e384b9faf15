// The window's scaler, one picture's drawing: an animation frame's changed page rows, and the
// whole picture, at the opening size 1280 x 960 and at a 1440 x 1080 picture (a factor between
// whole numbers).
//   OnePixel         the formula the scaler replaced: every pixel of each picture row that
//                    takes a changed page row, mixed from four page pixels
//   WholeRows        each changed page row scaled across once, the picture's rows built from
//                    those by copying or blending two, the whole width of the picture
//   ChangedBlocks    the same for the 40-column blocks of a page row that changed only
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl_scale.h"
#include "tests/support/one_pixel_scale.h"

namespace {

constexpr int kPageHeight = 350;
const uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The page rows that change from one animation frame to the next on the first screen (a moon,
// the time, the position table, the dial), from two consecutive screenshots, with the blocks
// that changed in them.
struct ChangedRow {
    int row;
    BlockMask blocks;
};
std::vector<ChangedRow> AnimationFrame() {
    std::vector<ChangedRow> rows = {{97, 0x0100}};
    for (int y = 184; y <= 190; ++y) rows.push_back({y, 0x0006});           // the time
    for (int y : {259, 260}) rows.push_back({y, 0x0C00});                    // a dot of the dial
    for (int first : {280, 296, 312, 328})                                   // the table's numbers
        for (int y = first; y <= first + 6; ++y) rows.push_back({y, 0x00FE});
    return rows;
}

struct Picture {
    int width, height;
    std::vector<AxisSample> columns, rows;
    AcrossScale across;
    AcrossRows scratch;
    std::vector<uint8_t> page;
    std::vector<uint32_t> out;
    BlockMask changed[kPageHeight] = {};

    // frame: 0 the whole picture, 1 an animation frame's blocks, 2 the same rows in full.
    Picture(int w, int h, int frame)
        : width(w), height(h), columns(w), rows(h), page(640 * kPageHeight), out(std::size_t(w) * h) {
        BuildAxisSamples(640, (w + 639) / 640, w, columns.data());
        BuildAxisSamples(kPageHeight, (h + 349) / 350, h, rows.data());
        BuildAcrossScale(columns.data(), w, kPalette, across);
        for (std::size_t i = 0; i < page.size(); ++i) page[i] = (i / 640) % 50 < 25 ? 0 : static_cast<uint8_t>(i / 7 % 16);
        if (frame == 0)
            for (BlockMask& m : changed) m = kAllBlocks;
        for (const ChangedRow& r : frame == 0 ? std::vector<ChangedRow>{} : AnimationFrame())
            changed[r.row] = frame == 1 ? r.blocks : kAllBlocks;
    }
};

Picture* MakePicture(const benchmark::State& state, int frame) {
    return new Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), frame);
}

// The old formula redrew whole rows.
int WholeRowsFrame(const benchmark::State& state) { return state.range(2) == 0 ? 0 : 2; }

void BM_OnePixel(benchmark::State& state) {
    Picture& p = *MakePicture(state, WholeRowsFrame(state));
    for (auto _ : state) {
        for (int y = 0; y < p.height; ++y) {
            const AxisSample& row = p.rows[y];
            if ((p.changed[row.first] | p.changed[row.second]) == 0) continue;
            uint32_t* line = p.out.data() + std::size_t(y) * p.width;
            for (int x = 0; x < p.width; ++x) line[x] = OnePixel(p.page.data(), 640, kPalette, row, p.columns[x]);
        }
        benchmark::DoNotOptimize(p.out.data());
    }
    delete &p;
}

void Scaled(benchmark::State& state, int frame) {
    Picture& p = *MakePicture(state, frame);
    for (auto _ : state) {
        DrawChangedPictureRows(p.page.data(), p.changed, p.rows.data(), p.height, p.across, p.scratch, p.out.data(),
                               p.width, [](int, int, int) {});
        benchmark::DoNotOptimize(p.out.data());
    }
    delete &p;
}
void BM_WholeRows(benchmark::State& state) { Scaled(state, WholeRowsFrame(state)); }
void BM_ChangedBlocks(benchmark::State& state) { Scaled(state, 1); }

// Arguments: width, height, and 1 for an animation frame, 0 for the whole picture.
BENCHMARK(BM_OnePixel)->Args({1280, 960, 1})->Args({1280, 960, 0})->Args({1440, 1080, 1});
BENCHMARK(BM_WholeRows)->Args({1280, 960, 1})->Args({1280, 960, 0})->Args({1440, 1080, 1});
BENCHMARK(BM_ChangedBlocks)->Args({1280, 960, 1})->Args({1440, 1080, 1});

}  // namespace

BENCHMARK_MAIN();
