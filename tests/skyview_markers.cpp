// Jupiter's disk and the moon markers: transits, occultations, erasing, trails, the dial dots.
#include "skyview/markers.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "platform/graphics.h"
#include "shell/startup.h"
#include "skyview/panel.h"
#include "skyview/projection.h"

namespace {

constexpr double kNearSide = 0;                  // cos > 0: in front of Jupiter
constexpr double kFarSide = std::numbers::pi;    // cos < 0: behind it

class MarkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_unique<ProgramState>();
        OpenGraphics(*state);
        for (int i = 1; i <= 4; ++i) {
            state->markers.markerX[i] = -1;
            state->markers.markerY[i] = -1;
            // Far off to the west unless a test places the moon.
            state->ephemeris.westOffset[i] = 100;
        }
    }
    void TearDown() override { CloseSurface(); }

    void Place(int moon, double west, double north, double angle) {
        state->ephemeris.westOffset[moon] = west;
        state->ephemeris.northOffset[moon] = north;
        state->ephemeris.orbitAngle[moon] = angle;
    }
    void ProjectAndDraw() {
        ProjectMoons(*state, state->view.centreX, state->view.centreY);
        DrawMoons(*state);
    }
    std::unique_ptr<ProgramState> state;
};

TEST_F(MarkersTest, DiskHasTheScaleAndTheAspectCorrectedHeight) {
    for (int16_t scale : {10, 44}) {
        ClearDevice();
        state->view.scale = scale;
        DrawJupiterDisk(*state);
        const int radiusY = static_cast<int>(scale * state->layout.aspectX / static_cast<double>(state->layout.aspectY) + 0.5);
        EXPECT_EQ(GetPixel(320 - scale, 84), kCyan) << scale;
        EXPECT_EQ(GetPixel(320 + scale, 84), kCyan) << scale;
        EXPECT_EQ(GetPixel(320 - scale - 1, 84), kBlack) << scale;
        EXPECT_EQ(GetPixel(320 + scale + 1, 84), kBlack) << scale;
        EXPECT_EQ(GetPixel(320, 84 - radiusY), kCyan) << scale;
        EXPECT_EQ(GetPixel(320, 84 + radiusY), kCyan) << scale;
        EXPECT_EQ(GetPixel(320, 84 - radiusY - 1), kBlack) << scale;
        EXPECT_EQ(GetPixel(320, 84 + radiusY + 1), kBlack) << scale;
        EXPECT_LT(radiusY, scale) << "a pixel is taller than wide";
    }
}

TEST_F(MarkersTest, TransitShowsOnTheDiskAndOccultationHides) {
    state->view.scale = 44;
    DrawJupiterDisk(*state);
    Place(3, 0.2, 0, kNearSide);   // Ganymede in front: a plus of five pixels at scale 44
    Place(4, -0.3, 0, kFarSide);   // Callisto behind
    ProjectAndDraw();
    const int gx = state->markers.markerX[3], cx = state->markers.markerX[4];
    ASSERT_EQ(state->markers.markerSize[3], 3);
    for (auto [dx, dy] : {std::pair{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}})
        EXPECT_EQ(GetPixel(gx + dx, 84 + dy), 60 & 15) << "transit pixel " << dx << "," << dy;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(GetPixel(cx + dx, 84 + dy), kCyan) << "occulted " << dx << "," << dy;
}

TEST_F(MarkersTest, AMoonBehindTheLimbShowsOnlyOffTheDisk) {
    state->view.scale = 44;
    DrawJupiterDisk(*state);
    Place(3, 1.0, 0, kFarSide);  // centre pixel on the limb at x 364, the right arm off the disk
    ProjectAndDraw();
    const int x = state->markers.markerX[3];
    EXPECT_EQ(x, 364);
    EXPECT_EQ(GetPixel(x, 84), kCyan);
    EXPECT_EQ(GetPixel(x - 1, 84), kCyan);
    EXPECT_EQ(GetPixel(x + 1, 84), kLightRed);
}

TEST_F(MarkersTest, MarkersDrawOverLettersWhateverTheAngle) {
    PutPixel(400, 84, kWhite);
    Place(2, 8.0, 0, kFarSide);
    ProjectAndDraw();
    EXPECT_EQ(state->markers.markerX[2], 400);
    EXPECT_EQ(GetPixel(400, 84), kYellow);
}

TEST_F(MarkersTest, ErasingPutsBackWhatWasUnderTheMarker) {
    DrawJupiterDisk(*state);
    Place(1, 0.5, 0, kNearSide);
    ProjectAndDraw();
    EXPECT_EQ(GetPixel(325, 84), kWhite);
    Place(1, 5, 0, kNearSide);
    ProjectAndDraw();
    EXPECT_EQ(GetPixel(325, 84), kCyan) << "the disk pixel is back";
    EXPECT_EQ(GetPixel(370, 84), kWhite);
}

TEST_F(MarkersTest, TrackingLeavesTrailsOfMarkersAndDots) {
    state->trackingOn = true;
    for (int step = 0; step < 3; ++step) {
        Place(1, 3 + step, 0, step * 0.5);
        ProjectAndDraw();
    }
    for (int step = 0; step < 3; ++step) EXPECT_EQ(GetPixel(350 + 10 * step, 84), kWhite) << step;
    int dots = 0;
    for (int y = 159; y <= 344; ++y)
        for (int x = 333; x <= 636; ++x) dots += GetPixel(x, y) == kWhite;
    EXPECT_EQ(dots, 3);
}

TEST_F(MarkersTest, MarkersNeverTouchTheFrameButTheirDotsAreDrawn) {
    struct Case {
        double west;
        int16_t scale;
        bool drawn;
        const char* what;
    };
    // Binoculars at centre 320: x = 320 + west * scale.
    const Case cases[] = {
        {-31.7, 10, true, "x 3 is the leftmost pixel"},          {-31.8, 10, false, "x 2 is off limits"},
        {31.6, 10, true, "x 636 is the rightmost pixel"},        {31.7, 10, false, "x 637 is off limits"},
        {-317.0 / 44, 44, false, "a 2 by 2 block at x 3 would reach x 2"},
        {-316.0 / 44, 44, true, "a 2 by 2 block at x 4 reaches x 3"},
    };
    for (const Case& c : cases) {
        ClearDevice();
        state->view.scale = c.scale;
        Place(1, c.west, 0, 1.0);
        ProjectAndDraw();
        int lit = 0;
        for (int y = 80; y <= 88; ++y)
            for (int px = 0; px < 640; ++px) lit += GetPixel(px, y) != kBlack;
        EXPECT_EQ(lit > 0, c.drawn) << c.what;
        EXPECT_EQ(GetPixel(state->markers.dialX[1], state->markers.dialY[1]), kWhite) << c.what;
    }
}

// A full redraw of the view (zoom, pan, tracking off) starts the markers afresh: putting back
// what was saved under them before the redraw would leave bits of the old picture.
TEST_F(MarkersTest, AFullRedrawPutsNothingOldBack) {
    state->view.scale = 10;
    DrawJupiterDisk(*state);
    Place(1, 1.5, 0, kNearSide);  // at x 335 on the black sky beside the small disk
    ProjectAndDraw();
    ASSERT_EQ(GetPixel(335, 84), kWhite);
    state->view.scale = 44;  // the large disk now covers x 335; the moon moves to 386
    RedrawSkyView(*state);
    EXPECT_EQ(GetPixel(335, 84), kCyan) << "no black hole where the old marker stood";
    EXPECT_EQ(GetPixel(386, 84), kWhite);
    Place(1, 1.6, 0, kNearSide);
    ProjectAndDraw();
    EXPECT_EQ(GetPixel(386, 84), kBlack) << "the marker drawn by the redraw is erased as usual";
}

TEST_F(MarkersTest, DialDotsMoveWithTrackingOff) {
    Place(2, 3, 0, 0);
    ProjectAndDraw();
    const int x0 = state->markers.dialX[2], y0 = state->markers.dialY[2];
    EXPECT_EQ(GetPixel(x0, y0), kYellow);
    Place(2, 3, 0, std::numbers::pi / 2);
    ProjectAndDraw();
    EXPECT_EQ(GetPixel(x0, y0), kBlack);
    EXPECT_EQ(GetPixel(state->markers.dialX[2], state->markers.dialY[2]), kYellow);
}

}  // namespace
