// The window's picture computed one output pixel at a time: mixed across and then down, with
// the shortcut that a weight of 0 or two equal colours give the first colour unchanged. The
// row-at-a-time scaler must give exactly these pixels.
#pragma once

#include <cstdint>

#include "platform/sdl_scale.h"

inline uint32_t OnePixelMix(uint32_t a, uint32_t b, unsigned weight) {
    if (weight == 0 || a == b) return a;
    const uint32_t keep = 256 - weight;
    return ((((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF) |
           ((((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00);
}

// page: a palette index per pixel (low four bits count), pageWidth per row.
inline uint32_t OnePixel(const uint8_t* page, int pageWidth, const uint32_t* palette, const AxisSample& row,
                         const AxisSample& column) {
    auto colour = [&](int y, int x) { return palette[page[y * pageWidth + x] & 15]; };
    const uint32_t top = OnePixelMix(colour(row.first, column.first), colour(row.first, column.second), column.weight);
    const uint32_t bottom =
        OnePixelMix(colour(row.second, column.first), colour(row.second, column.second), column.weight);
    return OnePixelMix(top, bottom, row.weight);
}
