// The pull-downs: exact restoration of the saved screen, the values they show, the View highlight.
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "shell/picture_file.h"
#include "shell/startup.h"
#include "skyview/projection.h"
#include "support/headless_run.h"

namespace {

const char* kClock = "21/12/1995 20:00:00";

HeadlessRun Session(const std::string& keys) { return RunHeadless(kClock, "SPACE " + keys); }

// Two key sequences that must end on the same screen, pixel for pixel. The second reaches the same
// place on the menu bar by a shorter way, in most cases without opening a pull-down.
struct SameScreenCase {
    const char* what;
    const char* keys;
    const char* sameAs;
};

// There are five places on the bar, so five Rights come back to the start. Each step closes one
// pull-down before the next opens, and a pixel wrongly restored on the way would remain visible at
// the end.
const SameScreenCase kSameScreenCases[] = {
    {"Esc closes Newcalc", "ENTER ESC", ""},
    {"Esc closes View", "RIGHT ENTER ESC", "RIGHT"},
    {"Esc closes Tracks", "RIGHT RIGHT ENTER ESC", "RIGHT RIGHT"},
    {"Esc closes Animation", "3xRIGHT ENTER ESC", "3xRIGHT"},
    {"Right closes before the next opens", "ENTER RIGHT ESC", "RIGHT"},
    {"Left from Animation back to Newcalc", "3xRIGHT ENTER 3xLEFT ESC", ""},
    {"a full round trip opens only Newcalc's", "ENTER 5xRIGHT", "ENTER"},
    {"Esc on Realtime with the flag set draws nothing", "ENTER LEFT ESC", "LEFT"},
    {"a View line moved and closed leaves nothing", "RIGHT ENTER DOWN DOWN UP ESC", "RIGHT"},
};

TEST(PullDowns, ClosingPutsBackExactlyThePixelsSavedAtOpening) {
    for (const SameScreenCase& c : kSameScreenCases) {
        HeadlessRun run = Session(c.keys);
        HeadlessRun reference = Session(c.sameAs);
        ASSERT_FALSE(run.shot.pixels.empty()) << c.what << "\n" << run.output;
        EXPECT_TRUE(run.shot.pixels == reference.shot.pixels) << c.what;
    }
    // If Enter drew nothing, every comparison above would hold for no reason, so the open
    // pull-down must be seen to differ from the plain screen.
    EXPECT_FALSE(Session("ENTER").shot.pixels == Session("").shot.pixels) << "a pull-down shows";
}

// The sky view redrawn under an open pull-down (zoom, pan, trails off) is what shows once the
// pull-down closes: the screen is the one the same keys give with no pull-down opened. Around
// the sky view the saved pixels go back as they were.
struct RedrawnUnderCase {
    const char* what;
    const char* clock;
    const char* keys;
    const char* sameAs;
};

// The third pair opens the pull-down in both runs, but the reference does so only after zooming
// and panning, so nothing is redrawn beneath it. In the last pair the second 'T' falls while
// Newcalc is open and switches the trails off there; Enter then takes the date and Esc drops the
// time.
const RedrawnUnderCase kRedrawnUnderCases[] = {
    {"zooms under View, then Esc: no half of the old disk", "02/01/2027 04:20:00", "43x4 RIGHT ENTER 8x8 ESC",
     "43x4 RIGHT 8x8"},
    {"zooms under View, then Right opens Tracks over the new view", "21/12/1995 20:00:00",
     "RIGHT ENTER 8 8 8 RIGHT ESC", "RIGHT 8 8 8 RIGHT"},
    {"pans under View, then the instrument chosen", "21/12/1995 20:00:00", "RIGHT ENTER 8 8 6x6 DOWN ENTER",
     "RIGHT 8 8 6x6 ENTER DOWN ENTER"},
    {"trails off under Newcalc, a date accepted and the time abandoned", "21/12/1995 20:00:00",
     "T ENTER T ENTER ESC", "T T"},
};

TEST(PullDowns, AfterARedrawUnderAPullDownClosingShowsTheCurrentView) {
    for (const RedrawnUnderCase& c : kRedrawnUnderCases) {
        HeadlessRun run = RunHeadless(c.clock, std::string("SPACE ") + c.keys);
        HeadlessRun reference = RunHeadless(c.clock, std::string("SPACE ") + c.sameAs);
        ASSERT_FALSE(run.shot.pixels.empty()) << c.what << "\n" << run.output;
        // If the open pull-down had swallowed the digits, the scales would differ. Checking them
        // first gives a plainer message than a list of wrong pixels.
        EXPECT_EQ(StateInt(run.state, "scale"), StateInt(reference.state, "scale")) << c.what;
        // Every differing pixel is counted, but only the first three are printed. The increment
        // stands after the comparison in the condition, so equal pixels do not advance it.
        int differing = 0;
        for (int y = 0; y < run.shot.height; ++y)
            for (int x = 0; x < run.shot.width; ++x)
                if (run.shot.At(x, y) != reference.shot.At(x, y) && differing++ < 3)
                    ADD_FAILURE() << c.what << ": pixel (" << x << ", " << y << ") is " << run.shot.At(x, y)
                                  << ", not " << reference.shot.At(x, y);
        EXPECT_EQ(differing, 0) << c.what;
    }
}

// The rectangle a pull-down covers: every pixel that opening it changed.
struct Box {
    // The corners start the wrong way round, so an untouched box holds no point and the first
    // changed pixel sets all four. Both edges belong to the box.
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool Has(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Takes the smallest rectangle round all differences. A pixel inside that happens to keep its
// colour still counts as covered.
Box ChangedBox(const IndexedImage& a, const IndexedImage& b) {
    Box box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                box.x1 = std::min(box.x1, x);
                box.y1 = std::min(box.y1, y);
                box.x2 = std::max(box.x2, x);
                box.y2 = std::max(box.y2, y);
            }
    return box;
}

// The pixels of one compass letter drawn alone as the compass draws it.
std::vector<std::pair<int, int>> LetterPixels(const char* letter, int x, int y) {
    // Draws on the surface shared by the whole test process and clears it first, so that whatever
    // is not black afterwards belongs to the letter. Anything drawn there before is lost.
    if (!SurfaceIsOpen()) OpenSurface();
    SetActivePage(0);
    ClearDevice();
    SetColour(kWhite);
    SetTextStyle(kSmallFont, 1);
    SetUserCharSize(1, 1, 1, 1);
    DrawText(x, y, letter);
    std::vector<std::pair<int, int>> pixels;
    for (int py = 0; py < kScreenHeight; ++py)
        for (int px = 0; px < kScreenWidth; ++px)
            if (GetPixel(px, py) != kBlack) pixels.push_back({px, py});
    return pixels;
}

// An open pull-down covers each compass letter wholly or not at all, at each place the four
// instruments put the letters.
TEST(PullDowns, NoCompassLetterIsLeftHalfCovered) {
    struct Letter {
        const char* text;
        int x, y;
    };
    const Letter letters[] = {{"N", 14, 30}, {"N", 14, 46}, {"S", 14, 46}, {"S", 14, 30},
                              {"E", 7, 38},  {"E", 21, 38}, {"W", 21, 38}, {"W", 7, 38}};
    // Keys that lead from Newcalc to each menu, indexed by the menu's number.
    const char* toMenu[4] = {"", "RIGHT", "RIGHT RIGHT", "3xRIGHT"};
    for (int menu = 0; menu < 4; ++menu) {
        HeadlessRun closed = Session(toMenu[menu]);
        HeadlessRun open = Session(std::string(toMenu[menu]) + " ENTER");
        const Box box = ChangedBox(closed.shot, open.shot);
        // Fails when opening changed no pixel, since the box then still has its right edge at -1.
        // An empty box would cover no letter and let every check below pass.
        ASSERT_GE(box.x2, box.x1) << "menu " << menu << " opens";
        for (const Letter& letter : letters) {
            const auto pixels = LetterPixels(letter.text, letter.x, letter.y);
            ASSERT_FALSE(pixels.empty()) << letter.text;
            std::size_t covered = 0;
            for (auto [x, y] : pixels) {
                EXPECT_TRUE(kCompassArea.Holds(x, y)) << letter.text << " stays in the compass area";
                // Has gives a bool, which adds 1 for a covered pixel and 0 otherwise.
                covered += box.Has(x, y);
            }
            EXPECT_TRUE(covered == 0 || covered == pixels.size())
                << "menu " << menu << ": " << letter.text << " at (" << letter.x << ", " << letter.y << ") has "
                << covered << " of " << pixels.size() << " pixels covered";
        }
    }
}

TEST(PullDowns, ViewOpensOnTheCurrentInstrument) {
    EXPECT_EQ(StateInt(Session("RIGHT ENTER DOWN ESC ENTER").state, "highlightedItem"), 0);
    HeadlessRun chosen = Session("RIGHT ENTER DOWN DOWN ENTER ENTER");
    EXPECT_EQ(StateInt(chosen.state, "currentView"), 2);
    EXPECT_EQ(StateInt(chosen.state, "highlightedItem"), 2);
    EXPECT_TRUE(StateBool(chosen.state, "pullDownOpen"));
}

// In-process, on the program's own menu file: the values the pull-downs draw.
struct MenuFixture : ::testing::Test {
    ProgramState state;
    void SetUp() override {
        char error[64];
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on with
        // a half-prepared state.
        ASSERT_TRUE(HeadlessLoadScript("", error, sizeof error));
        HeadlessInit(HeadlessOptions{});
        // The path has to be set before the load that uses it.
        SetMenuPictureFile(KORVEL_DTA_PATH);
        LoadMenuPictureFile(state);
        ASSERT_TRUE(state.pictures.pictureFileLoaded);
        // The surface may still be open from an earlier test and is then kept, which is why the
        // page is cleared below before anything is measured.
        if (!SurfaceIsOpen()) OpenSurface();
        SetActivePage(0);
        SetVisualPage(0);
        ClearDevice();
        SetDefaults(state);
    }
    // The yellow columns of one text line of a pull-down, from x on.
    int FirstYellowColumn(int x, int y) const {
        // Goes column by column and not row by row, so the first hit is the leftmost yellow pixel
        // of the line. Returns -1 when there is none.
        for (int px = x; px < kScreenWidth; ++px)
            for (int py = y; py < y + state.layout.lineHeight; ++py)
                if (GetPixel(px, py) == kYellow) return px;
        return -1;
    }
};

TEST_F(MenuFixture, TrackDaysBelowTenStandOneSpaceRight) {
    // The place where the number starts: one character in from the title's left edge, past the
    // label and two pixels on. It is worked out from the layout, so it follows the width of the
    // font.
    const int x = MenuTitleX(state, 2) + state.layout.charWidth + TextWidth(" Days: ") + 2;
    const int y = FirstLineTop(state, 2) + 14;
    state.tracks.trackDays = 28;
    OpenPullDown(state, 2);
    const int twoDigits = FirstYellowColumn(x, y);
    // Closing puts the plain screen back, so the yellow of the 28 cannot be found again when the 7
    // is measured.
    ClosePullDown(state, 2);
    state.tracks.trackDays = 7;
    OpenPullDown(state, 2);
    const int oneDigit = FirstYellowColumn(x, y);
    ClosePullDown(state, 2);
    // Also catches the -1 of a line without yellow, which would otherwise pass the upper bound
    // that follows.
    ASSERT_GE(twoDigits, x);
    EXPECT_LT(twoDigits, x + state.layout.charWidth);
    EXPECT_GE(oneDigit, x + state.layout.charWidth) << "a space stands before the 7";
    EXPECT_LT(oneDigit, x + 2 * state.layout.charWidth);
}

TEST_F(MenuFixture, AnimationShowsTheTrackingSwitchOnItsBar) {
    const int top = FirstLineTop(state, 3);
    const int x3 = MenuTitleX(state, 3) + state.layout.charWidth + TextWidth(" Tracking : ") - 3;
    // Counts black pixels in a box of 25 columns by 9 rows, where the word for the switch stands.
    // Comparing the amount of ink tells the two words apart without reading any letters.
    auto blackOnBar = [&] {
        int black = 0;
        for (int y = top + 25; y <= top + 33; ++y)
            for (int x = x3; x <= x3 + 24; ++x) black += GetPixel(x, y) == kBlack;
        return black;
    };
    OpenPullDown(state, 3);
    const int off = blackOnBar();
    // The bottom right corner of the counted box must show the bar's own colour, which confirms
    // that the box lies on the bar.
    EXPECT_EQ(GetPixel(x3 + 24, top + 33), kLightGrey);
    ClosePullDown(state, 3);
    // The switch is set in the state while the pull-down is closed, so the second opening has to
    // read it anew.
    state.trackingOn = true;
    OpenPullDown(state, 3);
    const int on = blackOnBar();
    ClosePullDown(state, 3);
    EXPECT_GT(off, 0);
    EXPECT_GT(on, 0);
    EXPECT_GT(off, on) << "\"OFF\" has more ink than \"ON \"";
}

TEST_F(MenuFixture, MenuTitleBarsUseTheirColourPairs) {
    DrawMenuTitle(state, 2, 0, 7);
    const int shift = TextBarShift(state);
    // One point near the bar's left end and one low down at the next title's left edge show that
    // the grey spans the whole title.
    EXPECT_EQ(GetPixel(state.layout.menuX[2], shift + 2), kLightGrey);
    EXPECT_EQ(GetPixel(state.layout.menuX[3], state.layout.lineHeight + 4 + shift), kLightGrey);
    // Draws the same title again in another pair. No light grey may be left in the top 14 rows
    // between the two title positions, so the new bar must cover the old one completely.
    DrawMenuTitle(state, 2, 62, 0);
    int yellow = 0, grey = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = state.layout.menuX[2]; x <= state.layout.menuX[3]; ++x) {
            yellow += GetPixel(x, y) == kYellow;
            grey += GetPixel(x, y) == kLightGrey;
        }
    EXPECT_GT(yellow, 0);
    EXPECT_EQ(grey, 0);
}

}  // namespace
