// Saved images: size, byte layout, and restoring exactly what was saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/graphics.h"

namespace {

void Pattern() {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) PutPixel(x, y, (x * 7 + y * 3 + x / 5) & 15);
}

std::vector<uint8_t> Page(int page) { return {PagePixels(page), PagePixels(page) + kScreenWidth * kScreenHeight}; }

TEST(SavedImage, SizeIsHeaderPlusTwoPixelsPerByteWithoutRowPadding) {
    struct Case {
        int x1, y1, x2, y2;
        std::size_t bytes;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 5},            // one pixel still takes a byte
        {0, 0, 2, 2, 4 + 5},        // 9 pixels, odd rows share bytes
        {10, 10, 1, 1, 4 + 50},     // corners in either order
        {0, 0, 639, 349, 4 + 112000},
        {0, 0, 221, 35, 4 + 3996},  // 222 x 36 = 7,992 pixels fill a 4000-byte buffer exactly
    };
    for (const Case& c : cases) EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.bytes);
    EXPECT_GT(ImageSize(0, 0, 221, 36), 4000u) << "one row more does not fit";
}

TEST(SavedImage, LayoutIsWordsThenHighNibbleFirst) {
    OpenSurface();
    PutPixel(10, 20, 1);
    PutPixel(11, 20, 2);
    PutPixel(12, 20, 3);
    PutPixel(10, 21, 4);
    PutPixel(11, 21, 5);
    PutPixel(12, 21, 15);
    uint8_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    SaveRect(10, 20, 12, 21, buffer);
    const uint8_t expected[] = {2, 0, 1, 0, 0x12, 0x34, 0x5F};
    for (std::size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(buffer[i], expected[i]) << "byte " << i;
    EXPECT_EQ(buffer[7], 0xEE) << "nothing written past ImageSize";
}

TEST(SavedImage, PutImageRestoresTheRectangleExactly) {
    OpenSurface();
    Pattern();
    const std::vector<uint8_t> before = Page(0);
    static uint8_t buffer[4000];
    ASSERT_LE(ImageSize(101, 33, 322, 68), sizeof buffer);
    SaveRect(101, 33, 322, 68, buffer);
    SetFillSolid(kBlack);
    FillBar(90, 20, 340, 80);
    PutImage(101, 33, buffer);
    std::vector<uint8_t> after = Page(0);
    for (int y = 20; y <= 80; ++y)
        for (int x = 90; x <= 340; ++x) {
            const bool restored = x >= 101 && x <= 322 && y >= 33 && y <= 68;
            if (!restored) after[y * kScreenWidth + x] = before[y * kScreenWidth + x];
        }
    EXPECT_TRUE(before == after);
}

TEST(SavedImage, PutImageElsewhereOnAnotherPageAndClipped) {
    OpenSurface();
    Pattern();
    static uint8_t buffer[64];
    SaveRect(3, 4, 9, 8, buffer);  // 7 x 5, odd width
    SetActivePage(1);
    PutImage(635, 100, buffer);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PagePixels(1)[(100 + y) * kScreenWidth + 635 + x], PagePixels(0)[(4 + y) * kScreenWidth + 3 + x]);
    int set = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) set += PagePixels(1)[i] != 0;
    EXPECT_LE(set, 25) << "the part beyond the right edge is dropped, not wrapped";
}

TEST(SavedImage, ViewPortOffsetsBothSaveAndPut) {
    OpenSurface();
    Pattern();
    static uint8_t buffer[64];
    SaveRect(20, 30, 27, 33, buffer);
    static uint8_t shifted[64];
    SetViewPort(10, 10, 200, 200, true);
    SaveRect(10, 20, 17, 23, shifted);
    EXPECT_TRUE(std::equal(buffer, buffer + ImageSize(20, 30, 27, 33), shifted));
}

}  // namespace
