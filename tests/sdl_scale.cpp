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

TEST(SdlScale, PagePixelsStaySharpAndOnlyTheirBordersAreSmoothed) {
    // With the page enlarged by a factor that reaches the picture's side, at most one output
    // pixel is blended where two page pixels meet; from twice the page's size on, each page
    // pixel also keeps output pixels of its colour alone, its centre among them.
    const AxisCase cases[] = {
        {"height of the opening window", 350, 3, 960},
        {"width of an 800 x 600 picture", 640, 2, 800},
        {"height of a 640 x 480 picture", 350, 2, 480},
        {"width of a 1440 x 1080 picture", 640, 3, 1440},
        {"height of a 4K picture", 350, 7, 2160},
        {"width of a 1300 x 975 picture", 640, 3, 1300},
    };
    for (const AxisCase& c : cases) {
        std::vector<AxisSample> samples(c.dest);
        BuildAxisSamples(c.source, c.factor, c.dest, samples.data());
        std::vector<int> pure(c.source, 0);
        int blended = 0;
        for (const AxisSample& s : samples) {
            if (s.weight == 0) {
                ++pure[s.first];
            } else {
                ++blended;
            }
        }
        for (int i = 0; i < c.source && c.dest >= 2 * c.source; ++i) {
            EXPECT_GE(pure[i], 1) << c.what << ": page pixel " << i << " has no pixel of its own";
            const AxisSample& centre = samples[(2 * i + 1) * c.dest / (2 * c.source)];
            EXPECT_EQ(centre.weight, 0) << c.what << ": centre of page pixel " << i;
            EXPECT_EQ(centre.first, i) << c.what << ": centre of page pixel " << i;
        }
        EXPECT_LE(blended, c.source - 1) << c.what;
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
