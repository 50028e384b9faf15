// The panel's fixed layout, its value boxes, the dial and the redraw sequences.
#include "skyview/panel.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics.h"
#include "shell/picture_file.h"
#include "shell/startup.h"
#include "skyview/markers.h"
#include "skyview/projection.h"

namespace {

// Starts each test from the bare layout: frames, captions and empty boxes, with no values, compass
// letters or moons yet. Tests can therefore tell what a refresh or redraw adds.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_unique<ProgramState>();
        OpenGraphics(*state);
        SetDefaults(*state);  // no picture file: the 8 x 8 font at size 1
        // Moons are numbered from 1. At the starting scale of 10 pixels per Jupiter radius, Io
        // stands at x 320 + 3 * 10 = 350, the pixel that later tests look at.
        for (int i = 1; i <= 4; ++i) state->ephemeris.westOffset[i] = 3.0 * i;
        DrawPanelLayout(*state);
    }
    void TearDown() override { CloseSurface(); }
    std::unique_ptr<ProgramState> state;
};

TEST_F(PanelTest, RegionsHaveTheirFillsAndFrames) {
    struct Case {
        int x, y, colour;
        const char* what;
    };
    // Light falls from the top right. Raised boxes have bright top and right edges and dark left
    // and bottom ones; sunken boxes swap them, so a row box is white on the left and dark on the
    // right. Bright means white on grey, but light grey beside the black views. The ring is wider
    // in pixels than it is high: three pixels above and below the centre are on it, three to the
    // left is still inside.
    const Case cases[] = {
        {320, 100, kBlack, "sky view interior"},          {4, 26, kDarkGrey, "sky view frame corner"},
        {320, 23, kLightGrey, "sky view top edge, light on black"}, {1, 80, kDarkGrey, "sky view left edge"},
        {320, 147, kDarkGrey, "sky view bottom edge"},    {639, 80, kLightGrey, "sky view right edge"},
        {8, 163, kLightGrey, "date box interior"},         {100, 157, kWhite, "date box top edge, white on grey"},
        {1, 190, kDarkGrey, "date box left edge"},         {150, 300, kLightGrey, "table interior"},
        {400, 200, kBlack, "dial interior"},               {639, 200, kLightGrey, "dial right edge, three lines left"},
        {485 - 3, 253, kBlack, "inside the Jupiter ring"}, {485, 253 + 3, kGreen, "Jupiter ring bottom"},
        {485, 253 - 3, kGreen, "Jupiter ring top"},        {100, 278, kDarkGrey, "sunken row: top edge dark"},
        {9, 279, kLightGrey, "row box interior"},          {305, 283, kDarkGrey, "sunken row: right edge dark"}, {8, 283, kWhite, "sunken row: left edge white"},
        {60, 166, kWhite, "label box raised: right edge white"}, {12, 176, kDarkGrey, "label box: left edge dark"},
        {61, 170, kLightGrey, "the label boxes end at x 60"}, {67, 170, kWhite, "the sunken value boxes begin at x 67"}, {66, 170, kLightGrey, "nothing between the boxes"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPixel(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
}

TEST_F(PanelTest, CaptionsStandInBlack) {
    struct Case {
        int x, y;
        const char* what;
    };
    // Each point is the upper left corner of a caption, whose glyphs fill the eight pixel rows
    // from there down.
    const Case cases[] = {{18, 168, "Date:"}, {18, 184, "Time:"}, {18, 200, "View:"}, {122, 244, "Distances"},
                          {108, 264, "N-S"},  {178, 264, "E-W"},  {224, 244, "Angle from"},
                          {228, 254, "Inf.Conj."}, {224, 264, "(degrees)"}};
    for (const Case& c : cases) {
        int ink = 0;
        const int width = TextWidth(c.what);
        for (int y = c.y; y < c.y + 8; ++y)
            for (int x = c.x; x < c.x + width; ++x) ink += GetPixel(x, y) == kBlack;
        // The threshold grows with the text, at four black pixels per character: "Date:" needs
        // more than 20 of the 320 pixels in its 40 by 8 area.
        EXPECT_GT(ink, 4 * static_cast<int>(std::string_view(c.what).size())) << c.what;
    }
}

TEST_F(PanelTest, RefreshWritesTheBoxesAndTheTable) {
    state->texts.dateText.Assign("21/12/1995");
    state->texts.timeText.Assign("20:00:00");
    // Level 2 reaches the view box, which also draws the moons; the next test uses level 0, which
    // stops short of it.
    RefreshPanel(*state, 2);
    // The tops of the date, time and view values, level with their captions.
    for (int y : {168, 184, 200}) {
        int ink = 0;
        for (int py = y; py < y + 8; ++py)
            for (int x = 72; x < 150; ++x) ink += GetPixel(x, py) == kBlack;
        EXPECT_GT(ink, 40) << "value box at y " << y;
    }
    EXPECT_EQ(GetPixel(350, 84), kWhite) << "Io drawn by the view box refresh";
    int rowInk = 0;
    // One scan line is enough: the first row's text starts at y 280, so y 282 cuts through its
    // glyphs.
    for (int x = 9; x < 304; ++x) rowInk += GetPixel(x, 282) == kBlack;
    EXPECT_GT(rowInk, 10) << "the table's first row is written";
}

TEST_F(PanelTest, RefreshOfTheTimeLeavesTheViewBoxAlone) {
    RefreshPanel(*state, 0);
    // ASSERT stops at the first wrong pixel; EXPECT could report hundreds for one stray text.
    for (int y = 199; y <= 207; ++y)
        for (int x = 68; x <= 162; ++x) ASSERT_EQ(GetPixel(x, y), kLightGrey) << x << "," << y;
    for (int y = 27; y <= 53; ++y)
        for (int x = 7; x <= 29; ++x) ASSERT_EQ(GetPixel(x, y), kBlack) << "no compass letters yet";
}

TEST_F(PanelTest, RedrawBlackensTheInnerFrameLinesAndRedrawsTheView) {
    RedrawSkyView(*state);
    EXPECT_EQ(GetPixel(320, 25), kBlack);
    EXPECT_EQ(GetPixel(320, 26), kBlack);
    EXPECT_EQ(GetPixel(320, 24), kLightGrey);
    EXPECT_EQ(GetPixel(320, 23), kLightGrey);
    EXPECT_EQ(GetPixel(636, 80), kBlack);
    EXPECT_EQ(GetPixel(637, 80), kLightGrey);
    EXPECT_EQ(GetPixel(320, 84), kCyan) << "the disk";
    EXPECT_EQ(GetPixel(350, 84), kWhite) << "Io";
    EXPECT_EQ(GetPixel(4, 80), kDarkGrey) << "the left frame is outside the cleared area";
}

TEST_F(PanelTest, ResetDialClearsTrailsAndKeepsTheRing) {
    state->trackingOn = true;
    // Projection comes first because DrawMoons works from the positions it stores.
    ProjectMoons(*state, 320, 84);
    DrawMoons(*state);
    PutPixel(400, 200, kWhite);  // a trail dot
    // Tracking goes off before the reset, as when the user ends the trails. The dial must then
    // lose the old dot but show its ring and the moons' present dots again.
    state->trackingOn = false;
    ResetDial(*state);
    EXPECT_EQ(GetPixel(400, 200), kBlack);
    EXPECT_EQ(GetPixel(485, 256), kGreen);
    EXPECT_EQ(GetPixel(state->markers.dialX[1], state->markers.dialY[1]), kWhite);
    EXPECT_EQ(GetPixel(400, 159), kBlack) << "the dial frame's top line is blackened too";
}

TEST_F(PanelTest, FramedBoxOnGreyIsLitFromTheTopRight) {
    ClearDevice();
    // The corners are (100, 100) and (150, 130). Four lines per side step outward from there, so
    // the left edge takes x 100 down to 97 and x 96 is the first pixel beyond it.
    DrawFramedBox(100, 100, 50, 30, kLightGrey);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(GetPixel(120, 100 - k), kWhite) << "top " << k;
        EXPECT_EQ(GetPixel(150 + k, 115), kWhite) << "right " << k;
        EXPECT_EQ(GetPixel(100 - k, 115), kDarkGrey) << "left " << k;
        EXPECT_EQ(GetPixel(120, 130 + k), kDarkGrey) << "bottom " << k;
    }
    EXPECT_EQ(GetPixel(96, 115), kBlack);
    EXPECT_EQ(GetPixel(125, 115), kLightGrey);
}

}  // namespace
