#include "platform/sdl_scale.h"

#include <algorithm>

void BuildAxisSamples(int sourceSize, int factor, int destSize, AxisSample* samples) {
    factor = std::max(factor, 1);
    destSize = std::min(destSize, kMaxPictureSide);
    const int64_t enlarged = static_cast<int64_t>(sourceSize) * factor;
    for (int i = 0; i < destSize; ++i) {
        // Position in the enlarged image, in 1/256 pixel: (i + 1/2) * enlarged / destSize - 1/2.
        int64_t position = ((2 * static_cast<int64_t>(i) + 1) * enlarged * 256 / destSize - 256) / 2;
        position = std::max<int64_t>(position, 0);
        int64_t lower = position / 256;
        unsigned weight = static_cast<unsigned>(position % 256);
        if (lower >= enlarged - 1) {
            lower = enlarged - 1;
            weight = 0;
        }
        const int64_t upper = weight == 0 ? lower : lower + 1;
        AxisSample& sample = samples[i];
        sample.first = static_cast<uint16_t>(lower / factor);
        sample.second = static_cast<uint16_t>(upper / factor);
        // Inside one enlarged page pixel both neighbours are the same page pixel: no blend.
        sample.weight = sample.first == sample.second ? 0 : static_cast<uint16_t>(weight);
    }
}

// Branch-free, so that a row of them compiles to vector code: with weight 0, or with a and b
// equal, each channel works out as a's own ((c * 256) >> 8), bit for bit.
uint32_t MixColours(uint32_t a, uint32_t b, unsigned weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
    const uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
    return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

void ScaleAcross(const uint8_t* pageRow, const AxisSample* columns, int width, const uint32_t* palette,
                 uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        const AxisSample& column = columns[x];
        const uint32_t left = palette[pageRow[column.first] & 15];
        out[x] = column.weight == 0 ? left : MixColours(left, palette[pageRow[column.second] & 15], column.weight);
    }
}

void BlendRows(const uint32_t* upper, const uint32_t* lower, unsigned weight, int width, uint32_t* out) {
    for (int x = 0; x < width; ++x) out[x] = MixColours(upper[x], lower[x], weight);
}
