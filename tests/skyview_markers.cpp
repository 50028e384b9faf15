// Jupiter's disk and the moon markers: transits, occultations, erasing, trails, the dial dots.
#include "skyview/markers.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "platform/graphics.h"
#include "shell/startup.h"
#include "skyview/panel.h"
#include "skyview/projection.h"
#include "support/headless_run.h"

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
        // On the 4:3 screen a pixel is (4 / 640) wide and (3 / 350) tall: the disk is round there
        // to within one pixel of its height.
        const double width = (2 * scale + 1) * 4.0 / kScreenWidth;
        const double height = (2 * radiusY + 1) * 3.0 / kScreenHeight;
        EXPECT_NEAR(height, width, 3.0 / kScreenHeight) << scale;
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

// Marker pixels show only inside the area a full redraw clears, x 5 to 636 and y 25 to 143; a
// marker whose rectangle reaches left of x 3 or right of x 636 is not drawn at all.
TEST_F(MarkersTest, MarkerPixelsShowOnlyInsideTheClearedAreaButTheirDotsAreDrawn) {
    struct Case {
        double west, north;
        int16_t scale;
        int lit;
        const char* what;
    };
    // Io, Binoculars at centre (320, 84): x = 320 + west * scale, y = 84 - north * scale; one
    // pixel at scale 10, a 2 by 2 block from (x, y) at scale 44.
    const Case cases[] = {
        {-31.7, 0, 10, 0, "x 3 is within the limits but on the frame"},
        {-31.6, 0, 10, 0, "x 4 is the frame's inner line"},
        {-31.5, 0, 10, 1, "x 5 is the leftmost pixel shown"},
        {31.6, 0, 10, 1, "x 636 is the rightmost pixel shown"},
        {31.7, 0, 10, 0, "x 637 is off limits"},
        {-316.0 / 44, 0, 44, 2, "a block at x 4 shows only its column at x 5"},
        {316.0 / 44, 0, 44, 0, "a block at x 636 would reach x 637: none of it is drawn"},
        {315.0 / 44, 0, 44, 4, "a block at x 635 shows whole"},
        {0.5, 60.0 / 44, 44, 2, "a block at y 24 shows only its row at y 25"},
        {0.5, 61.0 / 44, 44, 0, "a block at y 23 is wholly above the view"},
        {0.5, -59.0 / 44, 44, 2, "a block at y 143 shows only its row at y 143"},
        {0.5, -58.0 / 44, 44, 4, "a block at y 142 shows whole"},
    };
    for (const Case& c : cases) {
        ClearDevice();
        state->view.scale = c.scale;
        Place(1, c.west, c.north, 1.0);
        ProjectAndDraw();
        int lit = 0;
        for (int y = 0; y < 159; ++y)
            for (int px = 0; px < kScreenWidth; ++px) lit += GetPixel(px, y) != kBlack;
        EXPECT_EQ(lit, c.lit) << c.what;
        EXPECT_EQ(GetPixel(state->markers.dialX[1], state->markers.dialY[1]), kWhite) << c.what;
    }
}

// Erasing a marker that reached past the view puts back only what lies inside it: the frame
// keeps whatever stands there now.
TEST_F(MarkersTest, ErasingAMarkerAtTheEdgeLeavesTheFrameAlone) {
    state->view.scale = 44;
    Place(1, -316.0 / 44, 0, 1.0);  // a block at x 4..5, saved with the frame column x 4
    ProjectAndDraw();
    PutPixel(4, 84, kDarkGrey);
    Place(1, 0, 0, 1.0);
    ProjectAndDraw();
    EXPECT_EQ(GetPixel(4, 84), kDarkGrey);
    EXPECT_EQ(GetPixel(5, 84), kBlack) << "the part inside is erased";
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

namespace {

// Scripted sessions: after zooms, pans, View changes, trails on and off, the animation and the
// real-time mode, everything around the sky view's cleared area (from below the menu bar down
// to the panel) is as on the first screen: no marker or trail pixel is left on the frame or
// above or below the view.
struct AroundTheViewCase {
    const char* what;
    const char* clock;
    const char* keys;
};

const AroundTheViewCase kAroundTheViewCases[] = {
    {"Europa leaves the view over the left frame while panning", "04/01/2027 16:56:00", "50x4"},
    {"Callisto's plus above the view at scale 44, then a zoom out", "21/01/1994 00:00:00", "17x8 2 T T"},
    {"a trail across the left frame, then trails off", "04/01/2027 16:40:00",
     "50x4 T 3xRIGHT ENTER 0 0 0 1 0 0 ENTER WAIT:1 ESC T"},
    {"trails at scale 44 through an animation", "21/01/1994 00:00:00",
     "17x8 T 3xRIGHT ENTER 0 0 1 0 0 0 ENTER WAIT:1 ESC"},
    {"View changes and pans at scale 44", "21/01/1994 00:00:00",
     "17x8 RIGHT ENTER DOWN ENTER 10x4 ENTER DOWN DOWN ENTER 6x6 ENTER UP ENTER"},
    {"the real-time mode at scale 44", "21/01/1994 00:00:00", "17x8 LEFT ENTER WAIT:3 ESC"},
};

TEST(MarkerSessions, NothingAroundTheClearedAreaKeepsAMarker) {
    const ScreenArea& a = kSkyViewArea;
    for (const AroundTheViewCase& c : kAroundTheViewCases) {
        HeadlessRun run = RunHeadless(c.clock, std::string("SPACE ") + c.keys);
        HeadlessRun first = RunHeadless(c.clock, "SPACE");
        ASSERT_FALSE(run.shot.pixels.empty()) << c.what << "\n" << run.output;
        ASSERT_FALSE(first.shot.pixels.empty()) << c.what;
        EXPECT_FALSE(StateBool(run.state, "pullDownOpen")) << c.what;
        int differing = 0;
        for (int y = 15; y < 156; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (!a.Holds(x, y) && run.shot.At(x, y) != first.shot.At(x, y)) {
                    if (differing++ < 3) ADD_FAILURE() << c.what << ": pixel (" << x << ", " << y << ") is "
                                                       << run.shot.At(x, y) << ", not " << first.shot.At(x, y);
                }
        EXPECT_EQ(differing, 0) << c.what;
    }
}

}  // namespace
