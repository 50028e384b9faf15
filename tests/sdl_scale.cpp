/*
 * Checks how a 640 by 350 page of palette indices is stretched to a picture of another size. For
 * each axis a table of samples is built, naming two page pixels and a weight out of 256 for every
 * output pixel. The column table and a palette go into an AcrossScale, which turns one page row
 * into a row of colours, and two such rows are then blended by the row table's weight. The steps
 * are tested alone, then chained and compared with a formula that works out one pixel at a time,
 * and finally limited to some of the page's blocks.
 */
#include "platform/sdl_scale.h"

#include "tests/support/one_pixel_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct AxisCase {
    const char* what;
    int source, factor, dest;
};

// The factor need not reach the picture's side here: 350 times 2 is 700, short of 960, while 640
// times 1 is more than the 320 asked for. The rules tested on these cases must hold on both sides
// of an exact fit.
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
        // BuildAxisSamples writes through a bare pointer, so the buffer must already hold dest
        // entries.
        std::vector<AxisSample> samples(c.dest);
        BuildAxisSamples(c.source, c.factor, c.dest, samples.data());
        for (int i = 0; i < c.dest; ++i) {
            const AxisSample& s = samples[i];
            // Both indices are used to address the page later, so a sample equal to source would
            // read past the end of a row or of the page.
            ASSERT_LT(s.first, c.source) << c.what << " sample " << i;
            ASSERT_LT(s.second, c.source) << c.what << " sample " << i;
            EXPECT_TRUE(s.second == s.first || s.second == s.first + 1) << c.what << " " << i;
            EXPECT_LT(s.weight, 256) << c.what;
            // When both indices name one page pixel the weight has nothing to mix, and 0 is the
            // one form allowed. Other tests rely on it, taking weight 0 to mean a pure colour.
            if (s.first == s.second) {
                EXPECT_EQ(s.weight, 0) << c.what << ": a blend within one page pixel";
            }
            if (i > 0) {
                EXPECT_GE(s.first, samples[i - 1].first) << c.what << " sample " << i;
            }
        }
    }
}

// With 640 pixels enlarged exactly twice, outputs 0 and 1 both show page pixel 0, outputs 2 and 3
// show pixel 1, and so on up to 1278 and 1279 showing pixel 639.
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
        // Counts, for each page pixel, the output pixels that show its colour unmixed. Blended
        // ones are only totalled, because they belong to two page pixels at once.
        std::vector<int> pure(c.source, 0);
        int blended = 0;
        for (const AxisSample& s : samples) {
            if (s.weight == 0) {
                ++pure[s.first];
            } else {
                ++blended;
            }
        }
        // The size test sits in the loop condition, so for pictures less than twice the page's
        // side the loop does not run at all. 800 from 640 and 480 from 350 are checked for their
        // number of blends only.
        for (int i = 0; i < c.source && c.dest >= 2 * c.source; ++i) {
            EXPECT_GE(pure[i], 1) << c.what << ": page pixel " << i << " has no pixel of its own";
            // The middle of page pixel i lies at (i + 1/2) * dest / source, written in whole
            // numbers. For 960 from 350, pixel 0 gives 960 / 700 = 1 and pixel 349 gives 699 * 960
            // / 700 = 958, still inside the 960 samples.
            const AxisSample& centre = samples[(2 * i + 1) * c.dest / (2 * c.source)];
            EXPECT_EQ(centre.weight, 0) << c.what << ": centre of page pixel " << i;
            EXPECT_EQ(centre.first, i) << c.what << ": centre of page pixel " << i;
        }
        // A row of 350 page pixels has 349 inner borders, and each may cost one blended output
        // pixel at the most.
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
    // The results are rounded down from a sum over 256: 255 * 128 / 256 is 127.5 and gives 7F, and
    // 255 * 255 / 256 is just above 254 and gives FE. So even weight 255 does not quite reach the
    // second colour.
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

// All sixteen entries differ, so a sample taken from a page pixel with another index shows up as a
// wrong colour.
const uint32_t kTestPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(SdlScale, ARowAtTwiceTheWidthRepeatsEachPagePixelInItsPaletteColour) {
    uint8_t page[2 * 640];
    for (int x = 0; x < 640; ++x) {
        page[x] = static_cast<uint8_t>(x % 16);
        page[640 + x] = static_cast<uint8_t>((x % 16) | 0x30);  // high bits do not count
    }
    std::vector<AxisSample> columns(1280);
    BuildAxisSamples(640, 2, 1280, columns.data());
    static AcrossScale across;
    BuildAcrossScale(columns.data(), 1280, kTestPalette, across);
    EXPECT_TRUE(across.eachPixelTwice);
    static uint32_t rows[2][1280];
    for (int pageRow : {0, 1}) {
        // The second page row holds the same low four bits as the first with 0x30 added, so both
        // must come out in identical colours. That also makes the blend of the two rows further
        // down predictable.
        ScaleAcross(page + 640 * pageRow, across, kAllBlocks, rows[pageRow]);
        for (int x = 0; x < 1280; ++x) {
            ASSERT_EQ(rows[pageRow][x], kTestPalette[(x / 2) % 16]) << "row " << pageRow << " x " << x;
        }
    }
    // Halfway between the two rows every pixel is its colour mixed with itself.
    static uint32_t mixed[1280];
    BlendRows(rows[0], rows[1], 128, 1280, mixed);
    for (int x = 0; x < 1280; ++x) ASSERT_EQ(mixed[x], kTestPalette[(x / 2) % 16]) << x;
}

const struct {
    const char* what;
    int width, height;
} kPictureSizes[] = {{"the opening window", 1280, 960},     {"a 1440 x 1080 picture", 1440, 1080},
                     {"a 1300 x 975 picture", 1300, 975},   {"an 800 x 600 picture", 800, 600},
                     {"the smallest window", 320, 240},     {"a 4K screen's picture", 2880, 2160},
                     {"a picture narrower than the blocks", 10, 7}};

TEST(SdlScale, EachBlockOwnsExactlyTheColumnsThatShowIt) {
    for (const auto& size : kPictureSizes) {
        std::vector<AxisSample> columns(size.width);
        // The division rounds up to the smallest whole factor that covers the width: 1280 gives 2,
        // 1440 gives 3, and 10 gives 1.
        BuildAxisSamples(640, (size.width + 639) / 640, size.width, columns.data());
        // Being static, this object is filled again for each size, so BuildAcrossScale must
        // replace everything the previous size left in it.
        static AcrossScale across;
        BuildAcrossScale(columns.data(), size.width, kTestPalette, across);
        for (int b = 0; b < kPageBlocks; ++b) {
            for (int x = 0; x < size.width; ++x) {
                // A column blended across a block border shows both blocks, so it has to lie in
                // both ranges and neighbouring ranges may overlap by it. A block that no column
                // shows must get an empty range.
                const bool shows = columns[x].first / kPageBlockColumns == b || columns[x].second / kPageBlockColumns == b;
                const bool owned = x >= across.blockFirst[b] && x < across.blockEnd[b];
                ASSERT_EQ(owned, shows) << size.what << ": block " << b << ", column " << x;
            }
        }
    }
}

TEST(SdlScale, AcrossThenDownGivesEveryPixelOfTheOnePixelFormula) {
    // Random pages, with long runs of one colour as the program's pictures have, at the sizes
    // the window opens at, between whole factors and below the page's size.
    std::vector<uint8_t> page(640 * 350);
    uint32_t seed = 12345;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // The unsigned arithmetic wraps at 32 bits by definition, so the same page is produced on
        // every run and a failure can be repeated.
        seed = seed * 1103515245 + 12345;
        // About one byte in seven is new and the others repeat the one before. New bytes use all
        // eight bits, so the unused high bits are exercised as well.
        page[i] = (seed >> 16) % 7 == 0 ? static_cast<uint8_t>((seed >> 20) & 0xFF) : (i > 0 ? page[i - 1] : 0);
    }
    for (const auto& size : kPictureSizes) {
        const int factorX = (size.width + 639) / 640, factorY = (size.height + 349) / 350;
        std::vector<AxisSample> columns(size.width), rows(size.height);
        static AcrossScale across;
        BuildAxisSamples(640, factorX, size.width, columns.data());
        BuildAcrossScale(columns.data(), size.width, kTestPalette, across);
        // The first size sets this flag and the second must clear it again, since the same object
        // serves both.
        EXPECT_EQ(across.eachPixelTwice, size.width == 1280) << size.what;
        BuildAxisSamples(350, factorY, size.height, rows.data());
        std::vector<uint32_t> upper(size.width), lower(size.width), out(size.width);
        for (int y = 0; y < size.height; ++y) {
            const AxisSample& row = rows[y];
            // Rows are found by their offset of 640 bytes each. Where first and second are the
            // same row, both calls give equal colours and the blend has to leave them unchanged.
            ScaleAcross(page.data() + 640 * row.first, across, kAllBlocks, upper.data());
            ScaleAcross(page.data() + 640 * row.second, across, kAllBlocks, lower.data());
            BlendRows(upper.data(), lower.data(), row.weight, size.width, out.data());
            for (int x = 0; x < size.width; ++x)
                ASSERT_EQ(out[x], OnePixel(page.data(), 640, kTestPalette, row, columns[x]))
                    << size.what << " at " << x << ", " << y;
        }
    }
}

TEST(SdlScale, SomeBlocksScaleTheirColumnsAndLeaveTheRestAlone) {
    std::vector<uint8_t> row(640);
    // Because 7 and 16 share no factor, the indices run 0, 7, 14, 5 and on through all sixteen
    // before repeating, so neighbouring pixels always differ in colour.
    for (int x = 0; x < 640; ++x) row[x] = static_cast<uint8_t>(x * 7 % 16);
    // Bit b selects block b: the masks pick block 0, block 15, the neighbours 1 and 2, and the
    // separate blocks 4, 6, 9 and 11.
    const BlockMask masks[] = {0x0001, 0x8000, 0x0006, 0x0A50};
    for (const auto& size : kPictureSizes) {
        std::vector<AxisSample> columns(size.width);
        BuildAxisSamples(640, (size.width + 639) / 640, size.width, columns.data());
        static AcrossScale across;
        BuildAcrossScale(columns.data(), size.width, kTestPalette, across);
        std::vector<uint32_t> whole(size.width);
        ScaleAcross(row.data(), across, kAllBlocks, whole.data());
        for (BlockMask mask : masks) {
            // The filler has its top byte set, which no palette colour has, so a column that was
            // written can be told from one left alone.
            std::vector<uint32_t> part(size.width, 0xDEADBEEF);
            ScaleAcross(row.data(), across, mask, part.data());
            for (int x = 0; x < size.width; ++x) {
                bool inMask = false;
                for (int b = 0; b < kPageBlocks; ++b)
                    inMask |= (mask >> b & 1) != 0 && x >= across.blockFirst[b] && x < across.blockEnd[b];
                ASSERT_EQ(part[x], inMask ? whole[x] : 0xDEADBEEF) << size.what << ", mask " << mask << ", column " << x;
            }
        }
    }
}

}  // namespace
