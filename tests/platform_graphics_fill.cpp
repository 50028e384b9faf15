// Flood fill and filled ellipse.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics.h"

namespace {

int At(int x, int y) { return PagePixels(ActivePage())[y * kScreenWidth + x]; }

int Count(int colour) {
    int count = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) count += PagePixels(ActivePage())[i] == colour;
    return count;
}

TEST(FloodFill, FillsInsideAnOutlineAndStopsAtIt) {
    OpenSurface();
    SetColour(kYellow);
    DrawRectangle(10, 10, 30, 20);
    SetFillSolid(kBlue);
    FloodFill(15, 15, kYellow);
    EXPECT_EQ(Count(kBlue), 19 * 9);
    EXPECT_EQ(At(11, 11), kBlue);
    EXPECT_EQ(At(29, 19), kBlue);
    EXPECT_EQ(At(10, 15), kYellow) << "the border keeps its colour";
    EXPECT_EQ(At(9, 15), 0) << "nothing outside";
}

TEST(FloodFill, LeaksThroughAGapAndFillsAroundOtherColours) {
    OpenSurface();
    SetColour(kYellow);
    DrawRectangle(100, 100, 120, 110);
    PutPixel(120, 105, kRed);  // a gap in the border colour
    SetFillSolid(kBlue);
    FloodFill(0, 0, kYellow);
    EXPECT_EQ(At(110, 105), kBlue) << "the fill got in through the gap";
    EXPECT_EQ(At(120, 105), kBlue) << "a pixel of another colour is filled over";
    EXPECT_EQ(Count(0), 0);
}

// With 4-connectivity a diagonal staircase is a closed wall.
TEST(FloodFill, DoesNotCrossADiagonalOnlyOutline) {
    OpenSurface();
    SetColour(kWhite);
    DrawLine(50, 0, 0, 50);  // closes the corner triangle against the screen edges
    SetFillSolid(kGreen);
    FloodFill(5, 5, kWhite);
    for (int y = 0; y <= 50; ++y)
        for (int x = 0; x <= 50; ++x) {
            const int expected = x + y < 50 ? kGreen : x + y == 50 ? kWhite : 0;
            ASSERT_EQ(At(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(At(300, 300), 0);
}

TEST(FloodFill, SeedOnTheBorderFillsNothing) {
    OpenSurface();
    SetColour(kRed);
    DrawLine(0, 10, 639, 10);
    SetFillSolid(kBlue);
    FloodFill(20, 10, kRed);
    EXPECT_EQ(Count(kBlue), 0);
}

TEST(FloodFill, EndsWhenTheFillColourIsTheBorderColourOrTheRegionsColour) {
    OpenSurface();
    SetColour(kRed);
    DrawRectangle(0, 0, 40, 40);
    SetFillSolid(kRed);
    FloodFill(20, 20, kRed);
    EXPECT_EQ(Count(kRed), 41 * 41);
    SetFillSolid(0);
    FloodFill(100, 100, kRed);  // black over black, region bounded only by the screen
    EXPECT_EQ(Count(kRed), 41 * 41);
}

TEST(FloodFill, StaysInsideTheViewPort) {
    OpenSurface();
    SetViewPort(200, 100, 299, 149, true);
    SetFillSolid(kCyan);
    FloodFill(10, 10, kWhite);
    EXPECT_EQ(Count(kCyan), 100 * 50);
    EXPECT_EQ(At(200, 100), kCyan);
    EXPECT_EQ(At(199, 100), 0);
}

// A grid of single border dots at odd (x, y): every open row spawns a pending run at each gap
// of the rows beside it, far more than a small stack holds, and a screen-wide fill covers the
// largest area: neither may lose a pixel.
TEST(FloodFill, LargeAndManyBranchedRegionsAreFilledCompletely) {
    OpenSurface();
    for (int y = 1; y < kScreenHeight; y += 2)
        for (int x = 1; x < kScreenWidth; x += 2) PutPixel(x, y, kWhite);
    SetFillSolid(kBlue);
    FloodFill(0, 0, kWhite);
    EXPECT_EQ(Count(0), 0) << "every non-border pixel is reachable and must be filled";
    EXPECT_EQ(Count(kWhite), 320 * 175);

    OpenSurface();
    SetFillSolid(kLightRed);
    FloodFill(320, 175, kWhite);
    EXPECT_EQ(Count(kLightRed), kScreenWidth * kScreenHeight);
}

TEST(FloodFill, SpiralMazeIsFilledCompletely) {
    OpenSurface();
    SetColour(kWhite);
    // Concentric rectangles each with a gap in a different corner make a long winding path.
    for (int i = 0, k = 0; 2 * i + 4 < kScreenHeight; i += 3, ++k) {
        DrawRectangle(i, i, kScreenWidth - 1 - i, kScreenHeight - 1 - i);
        const int gx = (k % 2 == 0) ? i + 1 : kScreenWidth - 2 - i;
        PutPixel(gx, i, 0);
    }
    const int border = Count(kWhite);
    SetFillSolid(kGreen);
    FloodFill(kScreenWidth / 2, kScreenHeight / 2, kWhite);
    EXPECT_EQ(Count(kGreen) + border, kScreenWidth * kScreenHeight);
}

struct Bounds {
    int left = 10000, right = -1, top = 10000, bottom = -1;
};

Bounds NonBlackBounds() {
    Bounds b;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (At(x, y) != 0) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST(FillEllipse, HasExactRadiiAndIsSymmetric) {
    struct Case {
        int rx, ry;
    };
    const Case cases[] = {{10, 10}, {40, 31}, {3, 12}, {25, 2}, {1, 1}};
    for (const Case& c : cases) {
        OpenSurface();
        SetColour(kWhite);
        SetFillSolid(kBlue);
        const int cx = 300, cy = 170;
        FillEllipse(cx, cy, c.rx, c.ry);
        const Bounds b = NonBlackBounds();
        EXPECT_EQ(b.left, cx - c.rx) << c.rx << "x" << c.ry;
        EXPECT_EQ(b.right, cx + c.rx) << c.rx << "x" << c.ry;
        EXPECT_EQ(b.top, cy - c.ry) << c.rx << "x" << c.ry;
        EXPECT_EQ(b.bottom, cy + c.ry) << c.rx << "x" << c.ry;
        for (int dy = -c.ry; dy <= c.ry; ++dy)
            for (int dx = -c.rx; dx <= c.rx; ++dx) {
                const int here = At(cx + dx, cy + dy);
                ASSERT_EQ(here, At(cx - dx, cy + dy)) << "mirror in x at " << dx << "," << dy;
                ASSERT_EQ(here, At(cx + dx, cy - dy)) << "mirror in y at " << dx << "," << dy;
            }
        EXPECT_EQ(At(cx - c.rx, cy), kWhite);
        EXPECT_EQ(At(cx, cy - c.ry), kWhite);
    }
}

// The outline closes the shape: a flood fill from outside never reaches the interior.
TEST(FillEllipse, InteriorInFillColourInsideAClosedOutline) {
    OpenSurface();
    SetColour(kWhite);
    SetFillSolid(kBlue);
    FillEllipse(200, 150, 60, 40);
    EXPECT_EQ(At(200, 150), kBlue);
    EXPECT_EQ(At(200 + 55, 150), kBlue);
    const int interior = Count(kBlue);
    EXPECT_GT(interior, 0);
    SetFillSolid(kRed);
    FloodFill(0, 0, kWhite);
    EXPECT_EQ(Count(kBlue), interior);
    EXPECT_EQ(Count(0), 0);
}

TEST(FillEllipse, ZeroRadiiDrawLinesOrAPoint) {
    OpenSurface();
    SetColour(kWhite);
    SetFillSolid(kBlue);
    FillEllipse(100, 100, 0, 0);
    EXPECT_EQ(Count(kWhite), 1);
    EXPECT_EQ(At(100, 100), kWhite);
    FillEllipse(200, 100, 5, 0);
    EXPECT_EQ(Count(kWhite), 1 + 11);
    FillEllipse(300, 100, 0, 4);
    EXPECT_EQ(Count(kWhite), 1 + 11 + 9);
    EXPECT_EQ(Count(kBlue), 0);
}

TEST(FillEllipse, IsClippedToTheViewPort) {
    OpenSurface();
    SetViewPort(0, 0, 99, 99, true);
    SetColour(kWhite);
    SetFillSolid(kBlue);
    FillEllipse(100, 50, 30, 30);
    const Bounds b = NonBlackBounds();
    EXPECT_EQ(b.left, 70);
    EXPECT_EQ(b.right, 99);
}

}  // namespace
