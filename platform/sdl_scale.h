// Enlarging the 640 x 350 page into the window's 4:3 picture, on the CPU: the page is first
// taken up by a whole factor with nearest-neighbour (so its pixels stay sharp squares of equal
// size) and only the last step, from that image to the picture's size, is smoothed linearly.
// Done row by row, so that only the rows the program changed need to be drawn again, and each
// changed page row is scaled across only once.
#pragma once

#include <cstdint>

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

// The two steps of one output row, across and then down, so that a page row is scaled across
// once however many output rows take it.
// Scales one page row (a palette index per pixel; only the low four bits count) across into
// width 0xRRGGBB pixels.
void ScaleAcross(const uint8_t* pageRow, const AxisSample* columns, int width, const uint32_t* palette,
                 uint32_t* out);
// An output row between two rows scaled across: weight/256 of the way from upper to lower,
// each pixel as MixColours mixes it.
void BlendRows(const uint32_t* upper, const uint32_t* lower, unsigned weight, int width, uint32_t* out);
