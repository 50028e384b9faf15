// Projection of the moon model's offsets onto the sky view and the dial, and the compass.
#include "skyview/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/graphics.h"
#include "shell/startup.h"

namespace {

class ProjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_unique<ProgramState>();
        OpenGraphics(*state);
    }
    void TearDown() override { CloseSurface(); }
    std::unique_ptr<ProgramState> state;
};

TEST_F(ProjectionTest, OffsetsGoToTheScreenForEachInstrument) {
    struct Case {
        int16_t view;
        double west, north;
        int16_t scale, centreX;
        int expectX, expectY;
        const char* what;
    };
    const Case cases[] = {
        {0, 2.5, 0.3, 10, 320, 345, 81, "binoculars: west right, north up"},
        {1, 2.5, 0.3, 10, 320, 295, 87, "astro scope turned half round"},
        {2, 2.5, 0.3, 10, 320, 295, 81, "diagonal mirrored left to right"},
        {3, 2.5, 0.3, 10, 320, 345, 87, "other mirrored top to bottom"},
        {0, -0.05, 0, 10, 320, 320, 84, "a half pixel left rounds away from zero to the centre"},
        {0, 26, 0, 10, 320, 580, 84, "Callisto far west at scale 10 stays inside the view"},
        {0, 26, 0, 44, 320, 26 * 44 + 320, 84, "at scale 44 it lies far off the screen, still stored"},
        {0, 0, 1.5, 44, 320, 320, 18, "north 1.5 at scale 44 lies above the view"},
    };
    for (const Case& c : cases) {
        DrawCompassLabels(*state, c.view);
        state->view.scale = c.scale;
        state->ephemeris.westOffset[4] = c.west;
        state->ephemeris.northOffset[4] = c.north;
        ProjectMoons(*state, c.centreX, 84);
        EXPECT_EQ(state->markers.markerX[4], c.expectX) << c.what;
        EXPECT_EQ(state->markers.markerY[4], c.expectY) << c.what;
    }
}

TEST_F(ProjectionTest, PreviousValuesKeepTheLastProjection) {
    state->ephemeris.westOffset[2] = 3;
    ProjectMoons(*state, 320, 84);
    state->ephemeris.westOffset[2] = -3;
    ProjectMoons(*state, 320, 84);
    EXPECT_EQ(state->markers.prevMarkerX[2], 350);
    EXPECT_EQ(state->markers.markerX[2], 290);
    EXPECT_EQ(state->markers.prevMarkerSize[2], state->markers.markerSize[2]);
}

TEST_F(ProjectionTest, MarkerSizeClassesFollowTheScale) {
    struct Case {
        int16_t scale;
        int16_t sizes[4];
    };
    const Case cases[] = {
        {10, {1, 0, 1, 1}}, {12, {1, 1, 1, 1}}, {20, {1, 1, 1, 1}}, {22, {1, 1, 2, 1}}, {24, {1, 1, 2, 2}},
        {28, {1, 1, 2, 2}}, {30, {2, 1, 2, 2}}, {32, {2, 1, 2, 2}}, {34, {2, 1, 3, 2}}, {36, {2, 2, 3, 2}},
        {38, {2, 2, 3, 3}}, {44, {2, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        state->view.scale = c.scale;
        ProjectMoons(*state, 320, 84);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(state->markers.markerSize[i], c.sizes[i - 1]) << "scale " << c.scale << " moon " << i;
    }
    for (int16_t scale = 10; scale <= 44; scale += 2) {
        state->view.scale = scale;
        ProjectMoons(*state, 320, 84);
        for (int i = 1; i <= 4; ++i) EXPECT_LE(state->markers.markerSize[i], 3) << "scale " << scale;
    }
}

TEST_F(ProjectionTest, DialDotsStandAtTheOrbitAngle) {
    const double ratio = static_cast<double>(state->layout.aspectY) / state->layout.aspectX;
    for (int i = 1; i <= 4; ++i) state->ephemeris.orbitAngle[i] = 0;
    ProjectMoons(*state, 320, 84);
    EXPECT_EQ(state->markers.dialX[4], 485);
    EXPECT_EQ(state->markers.dialY[4], 340) << "Callisto at inferior conjunction straight below";
    EXPECT_EQ(state->markers.dialY[1], 253 + 19);
    for (int i = 1; i <= 4; ++i) state->ephemeris.orbitAngle[i] = std::numbers::pi / 2;
    ProjectMoons(*state, 320, 84);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(state->markers.dialX[i], 485 + static_cast<int>(std::lround(dialOrbitRadius[i] * ratio))) << i;
        EXPECT_EQ(state->markers.dialY[i], 253) << i;
    }
    state->ephemeris.orbitAngle[3] = std::numbers::pi;
    ProjectMoons(*state, 320, 84);
    EXPECT_EQ(state->markers.dialY[3], 253 - 49) << "Ganymede at superior conjunction above";
}

// On the 4:3 screen a pixel is (4 / 640) wide and (3 / 350) tall: each moon's circle on the dial
// is as wide as it is high there, to within a pixel.
TEST_F(ProjectionTest, DialOrbitsAreRoundOnTheScreen) {
    for (int i = 1; i <= 4; ++i) state->ephemeris.orbitAngle[i] = std::numbers::pi / 2;
    ProjectMoons(*state, 320, 84);
    int16_t across[5];
    for (int i = 1; i <= 4; ++i) across[i] = static_cast<int16_t>(state->markers.dialX[i] - kDialCentreX);
    for (int i = 1; i <= 4; ++i) state->ephemeris.orbitAngle[i] = 0;
    ProjectMoons(*state, 320, 84);
    for (int i = 1; i <= 4; ++i) {
        const double width = across[i] * 4.0 / kScreenWidth;
        const double height = (state->markers.dialY[i] - kDialCentreY) * 3.0 / kScreenHeight;
        EXPECT_NEAR(width, height, 4.0 / kScreenWidth) << moonNames[i];
    }
}

TEST_F(ProjectionTest, CompassLettersAndSignsPerInstrument) {
    struct Case {
        int16_t view, xSign, ySign;
        int northY, eastX;
    };
    const Case cases[] = {{0, 1, -1, 30, 7}, {1, -1, 1, 46, 21}, {2, -1, -1, 30, 21}, {3, 1, 1, 46, 7}};
    for (const Case& c : cases) {
        SetFillSolid(kRed);
        FillBar(0, 0, 60, 60);
        DrawCompassLabels(*state, c.view);
        EXPECT_EQ(state->view.xSign, c.xSign) << c.view;
        EXPECT_EQ(state->view.ySign, c.ySign) << c.view;
        int white = 0, red = 0;
        for (int y = 27; y <= 53; ++y)
            for (int x = 7; x <= 29; ++x) {
                white += GetPixel(x, y) == kWhite;
                red += GetPixel(x, y) == kRed;
            }
        EXPECT_GT(white, 20) << "the four letters are drawn in white";
        EXPECT_EQ(red, 0) << "the compass area is cleared to black";
        int northInk = 0;
        for (int y = c.northY; y < c.northY + 8; ++y)
            for (int x = 14; x < 20; ++x) northInk += GetPixel(x, y) == kWhite;
        EXPECT_GT(northInk, 3) << "N stands at y " << c.northY << " for view " << c.view;
    }
}

TEST_F(ProjectionTest, AnUnknownViewOnlyClearsTheCompass) {
    DrawCompassLabels(*state, 1);
    DrawCompassLabels(*state, 4);
    EXPECT_EQ(state->view.xSign, -1);
    EXPECT_EQ(state->view.ySign, 1);
    for (int y = 27; y <= 53; ++y)
        for (int x = 7; x <= 29; ++x) ASSERT_EQ(GetPixel(x, y), kBlack) << x << "," << y;
}

}  // namespace
