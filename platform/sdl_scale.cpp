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

uint32_t MixColours(uint32_t a, uint32_t b, unsigned weight) {
    if (weight == 0 || a == b) {
        return a;
    }
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
    const uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
    return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

void ScaleRow(const uint8_t* page, int pageWidth, const AxisSample& row,
              const AxisSample* columns, int width, const uint32_t* palette, uint32_t* out) {
    const uint8_t* upper = page + static_cast<int64_t>(row.first) * pageWidth;
    const uint8_t* lower = page + static_cast<int64_t>(row.second) * pageWidth;
    for (int x = 0; x < width; ++x) {
        const AxisSample& column = columns[x];
        const uint32_t top = MixColours(palette[upper[column.first] & 15],
                                        palette[upper[column.second] & 15], column.weight);
        if (row.weight == 0) {
            out[x] = top;
            continue;
        }
        const uint32_t bottom = MixColours(palette[lower[column.first] & 15],
                                           palette[lower[column.second] & 15], column.weight);
        out[x] = MixColours(top, bottom, row.weight);
    }
}
