#include "platform/sdl_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct AxisCase {
    const char* what;
    int source, factor, dest;
};

const AxisCase kAxisCases[] = {
    {"width of the opening window, twice the page", 640, 2, 1280},
    {"height of the opening window, between whole factors", 350, 2, 960},
    {"width of a 1440 x 1080 picture", 640, 2, 1440},
    {"height of a 4K picture", 350, 4, 2160},
    {"a picture smaller than the page", 640, 1, 320},
    {"height of the smallest window", 350, 1, 240},
    {"a one-pixel picture", 640, 1, 1},
};

TEST(SdlScale, SamplesStayOnThePageAndMoveForwardOnly) {
    for (const AxisCase& c : kAxisCases) {
        std::vector<AxisSample> samples(c.dest);
        BuildAxisSamples(c.source, c.factor, c.dest, samples.data());
        for (int i = 0; i < c.dest; ++i) {
            const AxisSample& s = samples[i];
            ASSERT_LT(s.first, c.source) << c.what << " sample " << i;
            ASSERT_LT(s.second, c.source) << c.what << " sample " << i;
            EXPECT_TRUE(s.second == s.first || s.second == s.first + 1) << c.what << " " << i;
            EXPECT_LT(s.weight, 256) << c.what;
            if (s.first == s.second) {
                EXPECT_EQ(s.weight, 0) << c.what << ": a blend within one page pixel";
            }
            if (i > 0) {
                EXPECT_GE(s.first, samples[i - 1].first) << c.what << " sample " << i;
            }
        }
    }
}

TEST(SdlScale, AWholeMultipleIsPureNearestNeighbour) {
    std::vector<AxisSample> samples(1280);
    BuildAxisSamples(640, 2, 1280, samples.data());
    for (int i = 0; i < 1280; ++i) {
        EXPECT_EQ(samples[i].first, i / 2) << i;
        EXPECT_EQ(samples[i].second, i / 2) << i;
        EXPECT_EQ(samples[i].weight, 0) << i;
    }
}

TEST(SdlScale, PageRowsStaySharpAndOnlyTheirBordersAreSmoothed) {
    // 350 rows enlarged twice to 700, then smoothed to 960: every page row keeps output rows
    // of its own colour alone, and blends happen only where two page rows meet.
    std::vector<AxisSample> rows(960);
    BuildAxisSamples(350, 2, 960, rows.data());
    int pureRows[350] = {};
    int blended = 0;
    for (const AxisSample& r : rows) {
        if (r.weight == 0) {
            ++pureRows[r.first];
        } else {
            ++blended;
        }
    }
    for (int y = 0; y < 350; ++y) {
        EXPECT_GE(pureRows[y], 1) << "page row " << y << " has no output row of its own";
    }
    // With no whole-factor step first, a linear 350 -> 960 stretch blends nearly every row.
    EXPECT_LT(blended, 960 / 2);
    // The centre of every page row shows that row unmixed.
    for (int y = 0; y < 350; ++y) {
        const AxisSample& centre = rows[(2 * y + 1) * 960 / 700];
        EXPECT_EQ(centre.weight, 0) << y;
        EXPECT_EQ(centre.first, y) << y;
    }
}

TEST(SdlScale, MixesEachChannelOnItsOwn) {
    struct Case {
        const char* what;
        uint32_t a, b;
        unsigned weight;
        uint32_t expected;
    };
    const Case cases[] = {
        {"weight 0 is the first colour", 0x112233, 0xFFFFFF, 0, 0x112233},
        {"the same colour stays", 0x55FF55, 0x55FF55, 200, 0x55FF55},
        {"halfway between black and white", 0x000000, 0xFFFFFF, 128, 0x7F7F7F},
        {"red into green does not spill into blue", 0xFF0000, 0x00FF00, 128, 0x7F7F00},
        {"nearly all the second colour", 0x000000, 0x0000FF, 255, 0x0000FE},
        {"halfway down from white", 0xFFFFFF, 0x000000, 128, 0x7F7F7F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MixColours(c.a, c.b, c.weight), c.expected) << c.what;
    }
}

TEST(SdlScale, ARowAtTwiceTheWidthRepeatsEachPagePixelInItsPaletteColour) {
    const uint32_t palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    uint8_t page[2 * 16];
    for (int x = 0; x < 16; ++x) {
        page[x] = static_cast<uint8_t>(x);
        page[16 + x] = static_cast<uint8_t>(x | 0x30);  // high bits do not count
    }
    std::vector<AxisSample> columns(32);
    BuildAxisSamples(16, 2, 32, columns.data());
    for (uint16_t pageRow : {0, 1}) {
        uint32_t out[32] = {};
        ScaleRow(page, 16, AxisSample{pageRow, pageRow, 0}, columns.data(), 32, palette, out);
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(out[x], palette[x / 2]) << "row " << pageRow << " x " << x;
        }
    }
    // Halfway between the two rows every pixel is its colour mixed with itself.
    uint32_t mixed[32] = {};
    ScaleRow(page, 16, AxisSample{0, 1, 128}, columns.data(), 32, palette, mixed);
    EXPECT_EQ(mixed[30], palette[15]);
}

}  // namespace
