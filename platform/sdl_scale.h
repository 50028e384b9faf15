// Enlarging the 640 x 350 page into the window's 4:3 picture, on the CPU: the page is first
// taken up by a whole factor with nearest-neighbour (so its pixels stay sharp squares of equal
// size) and only the last step, from that image to the picture's size, is smoothed linearly.
// Done row by row, so that only the rows the program changed need to be drawn again, and each
// changed page row is scaled across only once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

inline constexpr int kMaxPictureSide = 8192;

// Where one output pixel of an axis takes its colour: between page pixels first and second,
// weight/256 of the way to second.
struct AxisSample {
    uint16_t first, second;
    uint16_t weight;  // 0..255
};

// The samples of one axis: a page axis of sourceSize pixels, enlarged by factor, then linearly
// to destSize pixels (at most kMaxPictureSide). Pixel centres map to pixel centres.
void BuildAxisSamples(int sourceSize, int factor, int destSize, AxisSample* samples);

// Mixes two 0xRRGGBB colours, weight/256 of the way from a to b.
uint32_t MixColours(uint32_t a, uint32_t b, unsigned weight);

// The page's columns in blocks: where a page row changed only in some blocks, only the output
// columns that show those blocks are drawn again.
inline constexpr int kPageBlockColumns = 40;
inline constexpr int kPageBlocks = 16;  // of the 640 columns
using BlockMask = uint16_t;             // bit b: columns 40 b .. 40 b + 39
inline constexpr BlockMask kAllBlocks = 0xFFFF;

// The two steps of one output row, across and then down, so that a page row is scaled across
// once however many output rows take it.
// How a page row is scaled across: the output columns' samples and the 16 colours; whether each
// page pixel is simply shown twice (exactly twice the page's width, the opening window's),
// where a table of every pair of page pixels gives four output pixels at a time; and which
// output columns show each page block, [blockFirst, blockEnd).
struct AcrossScale {
    AxisSample columns[kMaxPictureSide];
    int width = 0;
    bool eachPixelTwice = false;
    uint32_t palette[16];
    uint32_t pairs[256][4];
    int blockFirst[kPageBlocks], blockEnd[kPageBlocks];
};
// columns: the width samples of a 640-pixel page axis (BuildAxisSamples).
void BuildAcrossScale(const AxisSample* columns, int width, const uint32_t* palette, AcrossScale& scale);
// Calls draw(first, end) for the output columns of each run of neighbouring blocks in mask.
template <typename Draw>
void ForEachBlockRun(const AcrossScale& scale, BlockMask mask, Draw draw) {
    for (int b = 0; b < kPageBlocks; ++b) {
        if ((mask >> b & 1) == 0) continue;
        int last = b;
        while (last + 1 < kPageBlocks && (mask >> (last + 1) & 1) != 0) ++last;
        if (scale.blockFirst[b] < scale.blockEnd[last]) draw(scale.blockFirst[b], scale.blockEnd[last]);
        b = last;
    }
}
// Scales the output columns of the blocks in mask of one page row (a palette index per pixel;
// only the low four bits count) across into 0xRRGGBB pixels: out is the whole output row, and
// only those columns are written.
void ScaleAcross(const uint8_t* pageRow, const AcrossScale& scale, BlockMask mask, uint32_t* out);
// An output row between two rows scaled across: weight/256 of the way from upper to lower,
// each pixel as MixColours mixes it (the rows hold 0xRRGGBB pixels, the top byte zero).
void BlendRows(const uint32_t* upper, const uint32_t* lower, unsigned weight, int width, uint32_t* out);

// Two page rows scaled across, the scratch space of one picture's drawing: the picture's rows go
// down the page and each needs at most two neighbouring page rows, so one slot for even rows
// and one for odd ones keep every page row scaled once. A slot holds the blocks that changed
// in its row or in either neighbour, all that a picture row blending it with one of them needs.
struct AcrossRows {
    uint32_t pixels[2][kMaxPictureSide];
    int pageRow[2] = {-1, -1};
};

// Draws the picture's columns that show a changed block of a page row. page: 350 rows of 640
// palette indexes; changed: the blocks changed in each page row; rows: the picture's height
// row samples; out: the picture, row y at out + y * pitch. Calls drawn(y, first, end) for each
// picture row drawn, with the columns drawn from first to end (exclusive).
template <typename Drawn>
void DrawChangedPictureRows(const uint8_t* page, const BlockMask* changed, const AxisSample* rows, int height,
                            const AcrossScale& across, AcrossRows& scratch, uint32_t* out, int64_t pitch,
                            Drawn drawn) {
    constexpr int kPageHeight = 350;
    scratch.pageRow[0] = scratch.pageRow[1] = -1;
    auto scaled = [&](int pageRow) -> const uint32_t* {
        const int slot = pageRow & 1;
        if (scratch.pageRow[slot] != pageRow) {
            BlockMask needed = changed[pageRow];
            if (pageRow > 0) needed |= changed[pageRow - 1];
            if (pageRow + 1 < kPageHeight) needed |= changed[pageRow + 1];
            ScaleAcross(page + pageRow * 640, across, needed, scratch.pixels[slot]);
            scratch.pageRow[slot] = pageRow;
        }
        return scratch.pixels[slot];
    };
    for (int y = 0; y < height; ++y) {
        const AxisSample& row = rows[y];
        const BlockMask mask = changed[row.first] | changed[row.second];
        if (mask == 0) continue;
        uint32_t* line = out + y * pitch;
        const uint32_t* upper = scaled(row.first);
        const uint32_t* lower = row.weight == 0 ? nullptr : scaled(row.second);
        int left = across.width, right = 0;
        ForEachBlockRun(across, mask, [&](int first, int end) {
            if (lower == nullptr) std::memcpy(line + first, upper + first, sizeof(uint32_t) * (end - first));
            else BlendRows(upper + first, lower + first, row.weight, end - first, line + first);
            left = std::min(left, first);
            right = std::max(right, end);
        });
        if (left < right) drawn(y, left, right);
    }
}
