// The position table: its texts, its row colours and the exclusive-or cell text.
#include "skyview/position_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "platform/graphics.h"
#include "shell/startup.h"

namespace {

// The sign becomes a letter: negative north is S and negative west is E, while zero counts as N
// and W. Distances take six characters with two decimals, then a blank and the letter; angles go
// from radians to degrees in seven characters.
TEST(PositionTableTexts, NumbersAreFixedPointRightAligned) {
    struct Case {
        double west, north, angle;
        const char *northSouth, *eastWest, *angleText, *what;
    };
    const double pi = std::numbers::pi;
    // Rounding happens in the format alone. The fourth angle is about 359.995 degrees and prints
    // as 360.00; it is not wrapped round to 0.00.
    const Case cases[] = {
        {-5.9, 0.004, 3 * pi / 2, "  0.00 N", "  5.90 E", " 270.00", "Io west of centre, a hair north"},
        {12.3, -1.0, 1.0, "  1.00 S", " 12.30 W", "  57.30", "two decimals, one blank before 12.30"},
        {0.0, 0.0, 0.0, "  0.00 N", "  0.00 W", "   0.00", "exact zeros are north and west"},
        {1.004, -0.126, 2 * pi - 0.00008, "  0.13 S", "  1.00 W", " 360.00", "rounded by the format"},
        {-26.449, 123.456, pi, "123.46 N", " 26.45 E", " 180.00", "a wider number fills the field"},
    };
    for (const Case& c : cases) {
        MoonEphemeris e;
        e.westOffset[1] = c.west;
        e.northOffset[1] = c.north;
        e.orbitAngle[1] = c.angle;
        const PositionTexts t = FormatPositionTexts(e, 1);
        EXPECT_STREQ(t.northSouth, c.northSouth) << c.what;
        EXPECT_STREQ(t.eastWest, c.eastWest) << c.what;
        EXPECT_STREQ(t.angle, c.angleText) << c.what;
    }
}

TEST(PositionTableColours, RowsFlagOutsideTransitAndOccultation) {
    struct Case {
        int16_t markerX;
        double west, north, angle;
        int background, text;
        const char* what;
    };
    const double pi = std::numbers::pi;
    // A moon meets the disk when its distance from the centre is below one radius: 0.6 and 0.7
    // give about 0.92, 0.8 and 0.7 about 1.06. The angle then decides between behind (pi) and in
    // front (0.1). The view limits here are x 4 to 635 inclusive.
    const Case cases[] = {
        {4, 5, 0, 0, 7, 7, "x 4 is inside the view"},
        {635, 5, 0, 0, 7, 7, "x 635 is inside the view"},
        {3, 5, 0, 0, 4, 63, "x 3 is outside"},
        {636, 5, 0, 0, 4, 63, "x 636 is outside"},
        {-1000, 5, 0, 0, 4, 63, "far off to the left"},
        {320, 0.6, 0.7, pi, 62, 63, "behind the disk"},
        {320, 0.6, 0.7, 0.1, 1, 62, "in front of the disk"},
        {320, 0.8, 0.7, pi, 7, 7, "behind Jupiter but beyond one radius in the sky"},
        {636, 0.5, 0, 0.2, 1, 62, "a transit overrides the outside colour"},
    };
    auto state = std::make_unique<ProgramState>();
    for (const Case& c : cases) {
        // Row 2 is the one tested, so the other entries stay in mid-view and index 0 is unused.
        int16_t markerX[5] = {0, 320, 320, 320, 320};
        markerX[2] = c.markerX;
        state->ephemeris.westOffset[2] = c.west;
        state->ephemeris.northOffset[2] = c.north;
        state->ephemeris.orbitAngle[2] = c.angle;
        const RowColours colours = ChooseRowColours(*state, markerX, 2);
        EXPECT_EQ(colours.background, c.background) << c.what;
        EXPECT_EQ(colours.text, c.text) << c.what;
    }
}

class PositionTableScreen : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_unique<ProgramState>();
        OpenGraphics(*state);
    }
    void TearDown() override { CloseSurface(); }
    // The colours found inside row i's interior, by count.
    void CountRow(int moon, int (&counts)[16]) {
        // Rows are 16 pixels apart: row 1 has its text at y 280, row 4 at y 328. The count starts
        // one line above the text, at the top of the row's interior.
        const int y = 16 * moon + 264;
        // Callers reuse or leave the array unset, so it is cleared before counting.
        for (int& n : counts) n = 0;
        for (int py = y - 1; py <= y + 7; ++py)
            for (int x = 9; x <= 304; ++x) ++counts[GetPixel(x, py)];
    }
    std::unique_ptr<ProgramState> state;
};

// What the eye sees: the glyphs combine with the row's background by exclusive or.
TEST_F(PositionTableScreen, RowColoursAsSeen) {
    const double pi = std::numbers::pi;
    // Moon 2 is flagged as outside through this array, which ShowPositionTable receives separately
    // from the state.
    int16_t markerX[5] = {0, 320, 700, 320, 320};
    state->ephemeris.westOffset[1] = 5;      // in view
    state->ephemeris.westOffset[2] = 40;     // outside
    state->ephemeris.westOffset[3] = 0.3;    // behind
    state->ephemeris.orbitAngle[3] = pi;
    state->ephemeris.westOffset[4] = -0.3;   // in front
    ShowPositionTable(*state, markerX);
    struct Expect {
        int background, seen;
    };
    // The seen colour is background xor the low four bits of the text colour: 7 ^ 7 = 0, 4 ^ 15 =
    // 11, 14 ^ 15 = 1 and 1 ^ 14 = 15. Entry 0 is a filler, as rows count from 1.
    const Expect expect[5] = {{}, {kLightGrey, kBlack}, {kRed, kLightCyan}, {kYellow, kBlue}, {kBlue, kWhite}};
    for (int i = 1; i <= 4; ++i) {
        int counts[16];
        CountRow(i, counts);
        EXPECT_GT(counts[expect[i].background], 2000) << "row " << i;
        EXPECT_GT(counts[expect[i].seen], 50) << "row " << i;
        // The interior is 296 by 9, or 2664 pixels. If two colours account for them all, no third
        // one is present.
        EXPECT_EQ(counts[expect[i].background] + counts[expect[i].seen], 296 * 9) << "row " << i << " has two colours";
    }
}

TEST_F(PositionTableScreen, CellTextCombinesByExclusiveOr) {
    SetFillSolid(kRed);
    FillBar(0, 0, 63, 7);
    // Colour 63 acts as 15 on the screen, so set glyph pixels turn red (4) into light cyan (11).
    WriteTextCell(8, 0, 63, "#");
    int cyan = 0, red = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) {
            cyan += GetPixel(x, y) == kLightCyan;
            red += GetPixel(x, y) == kRed;
        }
    EXPECT_GT(cyan, 8);
    EXPECT_EQ(cyan + red, 64) << "clear glyph pixels leave the screen as it was";
    // Pixel (15, 7) rounds down to the cell at (8, 0). The same xor again gives 11 ^ 15 = 4, which
    // is red.
    WriteTextCell(15, 7, 63, "#");  // the same cell: x and y go to whole cells
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) EXPECT_EQ(GetPixel(x, y), kRed) << "a second write undoes the first";
}

}  // namespace
