// The 8 x 8 cell writer and the pixel write of the video services.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/services.h"

namespace {

std::vector<uint8_t> Page(int page) { return {PagePixels(page), PagePixels(page) + kScreenWidth * kScreenHeight}; }

void Background() {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) PutPixel(x, y, (x / 3 + y) & 15);
}

TEST(VideoServices, ExclusiveOrTextWrittenTwiceLeavesTheScreenAsItWas) {
    OpenSurface();
    SelectBiosFont8x8();
    EXPECT_TRUE(BiosFont8x8Selected());
    Background();
    const std::vector<uint8_t> before = Page(0);
    VideoWriteString(2, 25, 0x80 | 14, "Io    -1.23  ");
    const std::vector<uint8_t> between = Page(0);
    EXPECT_NE(before, between);
    VideoWriteString(2, 25, 0x80 | 14, "Io    -1.23  ");
    EXPECT_EQ(Page(0), before);
    // Only the cells from column 2 to 14 on row 25 changed.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inCells = y >= 200 && y < 208 && x >= 16 && x < 16 + 13 * 8;
            const int i = y * kScreenWidth + x;
            const bool unchanged = between[i] == before[i];
            ASSERT_TRUE(unchanged || (inCells && between[i] == (before[i] ^ 14))) << x << "," << y;
        }
}

TEST(VideoServices, WithoutTheTopBitSetPixelsAreReplacedAndClearOnesKept) {
    OpenSurface();
    SetFillSolid(kBlue);
    FillBar(0, 0, 639, 349);
    VideoWriteString(0, 0, 60, "A");  // 60: light red
    int red = 0, blue = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            red += PagePixels(0)[y * kScreenWidth + x] == kLightRed;
            blue += PagePixels(0)[y * kScreenWidth + x] == kBlue;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(red + blue, 64);
}

TEST(VideoServices, WriteToPageZeroWhateverPageIsActiveAndIgnoreTheViewPort) {
    OpenSurface();
    SetActivePage(1);
    SetViewPort(300, 300, 310, 310, true);
    VideoWriteString(1, 1, 0x80 | 15, "W");
    VideoWritePixel(5, 6, kYellow);
    int changed = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        changed += PagePixels(0)[i] != 0;
        EXPECT_EQ(PagePixels(1)[i], 0);
    }
    EXPECT_GT(changed, 5);
    EXPECT_EQ(PagePixels(0)[6 * kScreenWidth + 5], kYellow);
    int cell = 0;
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x) cell += PagePixels(0)[y * kScreenWidth + x] == kWhite;
    EXPECT_EQ(cell, changed - 1);
}

TEST(VideoServices, AtMostEightyCharactersAndOffScreenCellsClipped) {
    OpenSurface();
    const std::string longText(100, '#');
    VideoWriteString(0, 0, 15, longText);
    int lastColumn = -1;
    for (int x = 0; x < kScreenWidth; ++x)
        for (int y = 0; y < 8; ++y)
            if (PagePixels(0)[y * kScreenWidth + x] != 0) lastColumn = x;
    EXPECT_GE(lastColumn, 79 * 8);  // 80 cells of 8 fill the 640-pixel row
    OpenSurface();
    VideoWriteString(78, 43, 15, "####");   // row 43 would start at y 344: beyond the last whole row
    VideoWriteString(-2, 3, 15, "####");    // the two cells left of the screen are dropped
    VideoWriteString(78, 5, 15, "####");    // the two cells right of the screen are dropped
    int set = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) set += PagePixels(0)[i] != 0;
    OpenSurface();
    VideoWriteString(0, 3, 15, "##");
    VideoWriteString(78, 5, 15, "##");
    int expected = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) expected += PagePixels(0)[i] != 0;
    EXPECT_EQ(set, expected);
    VideoWritePixel(-1, 0, 15);
    VideoWritePixel(640, 349, 15);
}

}  // namespace
