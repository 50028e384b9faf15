// The surface's basic operations: pages, settings, lines, bars, pixels and the view port.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

int Count(int page, int colour) {
    const uint8_t* pixels = PagePixels(page);
    int count = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) count += pixels[i] == colour;
    return count;
}

int At(int page, int x, int y) { return PagePixels(page)[y * kScreenWidth + x]; }

TEST(Surface, OpensBlackWithDocumentedDefaults) {
    OpenSurface();
    EXPECT_TRUE(SurfaceIsOpen());
    EXPECT_EQ(Count(0, 0), kScreenWidth * kScreenHeight);
    EXPECT_EQ(Count(1, 0), kScreenWidth * kScreenHeight);
    EXPECT_EQ(ActivePage(), 0);
    EXPECT_EQ(VisualPage(), 0);
    EXPECT_EQ(GetColour(), kWhite);
    FillBar(0, 0, 0, 0);
    EXPECT_EQ(At(0, 0, 0), kWhite) << "solid fill starts white";
    uint16_t ax = 0, ay = 0;
    GetAspectRatio(ax, ay);
    // The page is shown at 4:3: a pixel is (4 / 640) wide and (3 / 350) tall on the screen.
    const double pixelWidthOverHeight = (4.0 / kScreenWidth) / (3.0 / kScreenHeight);
    EXPECT_EQ(ay, 10000);
    EXPECT_EQ(ax, static_cast<int>(std::lround(ay * pixelWidthOverHeight)));
}

TEST(Surface, ColoursKeepTheirLowFourBits) {
    OpenSurface();
    const int passed[] = {56, 57, 60, 62, 63, 15 + 16 * 3};
    const int drawn[] = {8, 9, 12, 14, 15, 15};
    for (int i = 0; i < 6; ++i) {
        SetColour(passed[i]);
        EXPECT_EQ(GetColour(), drawn[i]);
        PutPixel(i, 0, passed[i]);
        EXPECT_EQ(GetPixel(i, 0), drawn[i]);
        SetFillSolid(passed[i]);
        FillBar(i, 1, i, 1);
        EXPECT_EQ(GetPixel(i, 1), drawn[i]);
    }
}

TEST(Surface, LinesIncludeBothEndsInEveryDirection) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2, pixels;
    };
    const Case cases[] = {
        {"horizontal, left to right", 10, 10, 20, 10, 11},
        {"horizontal, right to left", 20, 10, 10, 10, 11},
        {"vertical, upwards", 5, 40, 5, 30, 11},
        {"diagonal", 0, 0, 9, 9, 10},
        {"steep", 100, 100, 103, 120, 21},
        {"shallow, backwards", 300, 50, 260, 45, 41},
        {"a single point", 7, 7, 7, 7, 1},
    };
    for (const Case& c : cases) {
        OpenSurface();
        SetColour(kYellow);
        DrawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(At(0, c.x1, c.y1), kYellow) << c.what;
        EXPECT_EQ(At(0, c.x2, c.y2), kYellow) << c.what;
        EXPECT_EQ(Count(0, kYellow), c.pixels) << c.what;
    }
}

TEST(Surface, LinesFromTheSameEndsDrawTheSamePixelsBothWays) {
    OpenSurface();
    SetColour(kRed);
    DrawLine(13, 7, 251, 190);
    std::vector<uint8_t> forwards(PagePixels(0), PagePixels(0) + kScreenWidth * kScreenHeight);
    ClearDevice();
    DrawLine(251, 190, 13, 7);
    EXPECT_TRUE(std::equal(forwards.begin(), forwards.end(), PagePixels(0)));
}

TEST(Surface, RectangleIsAnOutlineAndBarIsFilledWithoutOutline) {
    OpenSurface();
    SetColour(kCyan);
    DrawRectangle(10, 20, 19, 29);
    EXPECT_EQ(Count(0, kCyan), 36);
    EXPECT_EQ(At(0, 10, 20), kCyan);
    EXPECT_EQ(At(0, 19, 29), kCyan);
    EXPECT_EQ(At(0, 15, 25), 0);
    SetFillSolid(kGreen);
    FillBar(40, 40, 30, 35);  // corners in either order
    EXPECT_EQ(Count(0, kGreen), 11 * 6);
    EXPECT_EQ(At(0, 30, 35), kGreen);
    EXPECT_EQ(At(0, 40, 40), kGreen);
}

TEST(Surface, DrawingOffTheScreenIsClippedNotWrapped) {
    OpenSurface();
    SetColour(kWhite);
    DrawLine(-100, 5, 700, 5);
    EXPECT_EQ(Count(0, kWhite), kScreenWidth);
    DrawLine(-30000, -30000, -20000, 30000);  // far away: nothing, and quickly
    PutPixel(640, 0, kRed);
    PutPixel(-1, 0, kRed);
    PutPixel(0, 350, kRed);
    EXPECT_EQ(Count(0, kRed), 0);
    SetFillSolid(kBlue);
    FillBar(630, 340, 700, 400);
    EXPECT_EQ(Count(0, kBlue), 10 * 10);
    EXPECT_EQ(GetPixel(-1, -1), 0);
    EXPECT_EQ(GetPixel(640, 349), 0);
}

TEST(Surface, ViewPortShiftsAndClipsDrawing) {
    OpenSurface();
    SetViewPort(100, 50, 199, 99, true);
    SetColour(kLightGreen);
    PutPixel(0, 0, kLightGreen);
    EXPECT_EQ(At(0, 100, 50), kLightGreen) << "coordinates are relative to the view port";
    DrawLine(-50, 10, 500, 10);
    EXPECT_EQ(Count(0, kLightGreen), 1 + 100) << "the line is cut at the view port's sides";
    EXPECT_EQ(At(0, 99, 60), 0);
    EXPECT_EQ(At(0, 200, 60), 0);
    EXPECT_EQ(GetPixel(5, 10), kLightGreen);
    EXPECT_EQ(GetPixel(100, 10), 0) << "outside the view port reads 0";
    SetFillSolid(kRed);
    FillBar(90, 40, 200, 200);
    EXPECT_EQ(Count(0, kRed), 10 * 10);
}

TEST(Surface, ViewPortWithoutClippingOnlyShifts) {
    OpenSurface();
    SetViewPort(100, 50, 199, 99, false);
    SetColour(kWhite);
    DrawLine(-100, 0, 300, 0);
    EXPECT_EQ(At(0, 0, 50), kWhite);
    EXPECT_EQ(At(0, 400, 50), kWhite);
    EXPECT_EQ(Count(0, kWhite), 401);
}

TEST(Surface, ClearViewPortBlacksOnlyTheViewPort) {
    OpenSurface();
    SetFillSolid(kWhite);
    FillBar(0, 0, 639, 349);
    SetViewPort(10, 20, 29, 39, true);
    ClearViewPort();
    EXPECT_EQ(Count(0, 0), 20 * 20);
    EXPECT_EQ(At(0, 10, 20), 0);
    EXPECT_EQ(At(0, 29, 39), 0);
    EXPECT_EQ(At(0, 30, 39), kWhite);
}

TEST(Surface, ClearDeviceBlacksTheActivePageAndResetsTheViewPort) {
    OpenSurface();
    SetFillSolid(kWhite);
    FillBar(0, 0, 639, 349);
    SetActivePage(1);
    FillBar(0, 0, 639, 349);
    SetViewPort(10, 10, 20, 20, true);
    ClearDevice();
    EXPECT_EQ(Count(1, 0), kScreenWidth * kScreenHeight);
    EXPECT_EQ(Count(0, kWhite), kScreenWidth * kScreenHeight) << "page 0 is not the active page";
    PutPixel(600, 300, kRed);
    EXPECT_EQ(At(1, 600, 300), kRed) << "the view port is the whole screen again";
}

TEST(Surface, PagesAreIndependent) {
    OpenSurface();
    SetActivePage(1);
    SetColour(kMagenta);
    DrawLine(0, 0, 639, 349);
    EXPECT_EQ(Count(0, kMagenta), 0);
    EXPECT_GT(Count(1, kMagenta), 600);
    EXPECT_EQ(VisualPage(), 0);
    EXPECT_EQ(VisiblePagePixels(), PagePixels(0));
    SetVisualPage(1);
    EXPECT_EQ(VisiblePagePixels(), PagePixels(1));
    EXPECT_EQ(GetPixel(0, 0), kMagenta) << "reads come from the active page";
    SetActivePage(0);
    EXPECT_EQ(GetPixel(0, 0), 0);
    SetActivePage(7);  // no such page: ignored
    EXPECT_EQ(ActivePage(), 0);
}

TEST(SurfaceDeathTest, DrawingBeforeOpeningEndsWithStatusOne) {
    struct Case {
        const char* what;
        void (*call)();
    };
    const Case cases[] = {
        {"line", [] { DrawLine(0, 0, 1, 1); }},
        {"pixel", [] { PutPixel(0, 0, 1); }},
        {"text", [] { DrawText(0, 0, "x"); }},
        {"flood fill", [] { FloodFill(0, 0, 1); }},
        {"colour", [] { SetColour(1); }},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                CloseSurface();
                c.call();
            },
            testing::ExitedWithCode(1), "not open")
            << c.what;
    }
}

}  // namespace
