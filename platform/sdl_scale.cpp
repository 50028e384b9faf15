#include "platform/sdl_scale.h"

#include <algorithm>
#include <cstring>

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

void BuildAcrossScale(const AxisSample* columns, int width, const uint32_t* palette, AcrossScale& scale) {
    width = std::clamp(width, 0, kMaxPictureSide);
    scale.width = width;
    std::memcpy(scale.columns, columns, sizeof(AxisSample) * static_cast<std::size_t>(width));
    std::memcpy(scale.palette, palette, sizeof scale.palette);
    scale.eachPixelTwice = width == 2 * kPageBlocks * kPageBlockColumns;
    for (int x = 0; x < width && scale.eachPixelTwice; ++x)
        scale.eachPixelTwice = columns[x].weight == 0 && columns[x].first == x / 2;
    for (int pair = 0; pair < 256; ++pair) {
        scale.pairs[pair][0] = scale.pairs[pair][1] = palette[pair >> 4];
        scale.pairs[pair][2] = scale.pairs[pair][3] = palette[pair & 15];
    }
    // The columns go along the page in order: those that show block b, through either of their
    // two page pixels, lie between the first that reaches it and the last that starts in it.
    for (int b = 0; b < kPageBlocks; ++b) {
        const int left = b * kPageBlockColumns, right = left + kPageBlockColumns - 1;
        int first = 0;
        while (first < width && columns[first].second < left) ++first;
        int end = first;
        while (end < width && columns[end].first <= right) ++end;
        scale.blockFirst[b] = first;
        scale.blockEnd[b] = end;
    }
}

void ScaleAcross(const uint8_t* pageRow, const AcrossScale& scale, BlockMask mask, uint32_t* out) {
    ForEachBlockRun(scale, mask, [&](int first, int end) {
        if (scale.eachPixelTwice) {
            // Two page pixels at a time: one 16-byte copy for four output pixels (the blocks'
            // columns are whole pairs of page pixels here).
            for (int x = first; x < end; x += 4) {
                const int page = x / 2;
                std::memcpy(out + x, scale.pairs[((pageRow[page] & 15) << 4) | (pageRow[page + 1] & 15)],
                            sizeof scale.pairs[0]);
            }
            return;
        }
        for (int x = first; x < end; ++x) {
            const AxisSample& c = scale.columns[x];
            const uint32_t left = scale.palette[pageRow[c.first] & 15];
            out[x] = c.weight == 0 ? left : MixColours(left, scale.palette[pageRow[c.second] & 15], c.weight);
        }
    });
}

// Byte by byte in 16 bits, which vectorises well: each channel as in MixColours, and the top
// byte stays zero.
void BlendRows(const uint32_t* upper, const uint32_t* lower, unsigned weight, int width, uint32_t* out) {
    const auto* a = reinterpret_cast<const uint8_t*>(upper);
    const auto* b = reinterpret_cast<const uint8_t*>(lower);
    auto* o = reinterpret_cast<uint8_t*>(out);
    const uint16_t keep = static_cast<uint16_t>(256 - weight), w = static_cast<uint16_t>(weight);
    for (int i = 0; i < 4 * width; ++i) o[i] = static_cast<uint8_t>((a[i] * keep + b[i] * w) >> 8);
}
