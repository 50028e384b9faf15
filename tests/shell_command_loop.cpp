// The main command loop as scripted key sessions: zoom, pan, tracking, the menu bar, the keys
// an open pull-down takes, and the reduced key set without the picture file.
#include "shell/command_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "support/headless_run.h"

namespace {

// A fixed clock gives every session the same sky, so that screens from separate runs can be
// compared.
const char* kClock = "21/12/1995 20:00:00";

// The first key of every session dismisses the title screen.
HeadlessRun Session(const std::string& keys, const std::string& extra = "") {
    return RunHeadless(kClock, "SPACE " + keys, extra);
}

// One session and the number it must leave behind. A key may carry a repeat count, as in "10x4"
// for ten presses of '4'. The pan starts at 320 and the scale at 10, so ten presses of '4' give
// 320 - 50 = 270, and seventeen of '8' give 10 + 17 * 2 = 44.
struct LoopCase {
    const char* what;
    const char* keys;
    const char* extra;
    // Looked up by name in the state the run returns, so the text must match the program's own
    // spelling of the field.
    const char* field;
    int value;
    // Compared exactly, so 0 also asserts silence. A zoom refused at either end of the scale
    // beeps, while a pan refused at the margin does not.
    int beeps;
};

// Values are read from the state the program leaves when the keys run out.
const LoopCase kLoopCases[] = {
    {"'4' pans left in steps of 5", "10x4", "", "centreX", 270, 0},
    {"'4' stops after 50 presses at 70", "50x4", "", "centreX", 70, 0},
    {"a 51st '4' does nothing and is silent", "60x4", "", "centreX", 70, 0},
    {"'6' stops after 22 presses at 540", "22x6", "", "centreX", 540, 0},
    {"a 23rd '6' does nothing and is silent", "30x6", "", "centreX", 540, 0},
    {"the left margin grows with the scale", "17x8 60x4", "", "centreX", 100, 0},
    {"'8' seventeen times reaches 44", "17x8", "", "scale", 44, 0},
    {"an eighteenth '8' beeps", "18x8", "", "scale", 44, 1},
    {"'2' at 10 beeps", "2", "", "scale", 10, 1},
    {"'2' zooms out again", "8 8 8 2", "", "scale", 14, 0},
    {"Alt+M counts as its scan code, '2'", "8 8 ALT-M", "", "scale", 12, 0},
    {"Left on Newcalc highlights Realtime", "LEFT", "", "currentMenu", 4, 0},
    {"Right on Realtime highlights Newcalc", "LEFT RIGHT", "", "currentMenu", 0, 0},
    {"Right moves along the bar", "RIGHT RIGHT RIGHT", "", "currentMenu", 3, 0},
    {"the Newcalc pull-down takes the digits", "ENTER 8 8", "", "scale", 10, 0},
    {"the Newcalc pull-down takes the pan digits", "ENTER 4 4", "", "centreX", 320, 0},
    {"the Tracks pull-down takes the digits", "RIGHT RIGHT ENTER 8", "", "scale", 10, 0},
    {"the Animation pull-down takes the digits", "3xRIGHT ENTER 6", "", "centreX", 320, 0},
    {"with the View pull-down open '8' zooms", "RIGHT ENTER 8 8", "", "scale", 14, 0},
    {"with the View pull-down open '4' pans", "RIGHT ENTER 4", "", "centreX", 315, 0},
    {"without the file Left still works", "LEFT", "--no-data", "currentMenu", 4, 0},
    {"without the file Right still works", "RIGHT RIGHT", "--no-data", "currentMenu", 2, 0},
    {"without the file the digits are dropped", "8 8 4 2", "--no-data", "scale", 10, 0},
    {"without the file '4' is dropped", "4 4", "--no-data", "centreX", 320, 0},
};

TEST(CommandLoop, KeysChangeTheStateAsTheTableSays) {
    for (const LoopCase& c : kLoopCases) {
        HeadlessRun run = Session(c.keys, c.extra);
        // A fatal assertion leaves the whole test, so one bad exit also skips the cases after it;
        // the state of a failed run would say nothing about the keys.
        ASSERT_EQ(run.exitStatus, 0) << c.what << "\n" << run.output;
        EXPECT_EQ(StateInt(run.state, c.field), c.value) << c.what;
        EXPECT_EQ(run.beeps, c.beeps) << c.what;
    }
}

struct SwitchCase {
    const char* what;
    const char* keys;
    const char* extra;
    const char* field;
    bool value;
};

// The flag belongs to the menu bar, not to one menu. From Newcalc, Right, Left, Left ends on
// Realtime with the flag still set, and only Esc clears it there.
const SwitchCase kSwitchCases[] = {
    {"'t' switches tracking on", "t", "", "trackingOn", true},
    {"'T' switches it on too", "T", "", "trackingOn", true},
    {"'t' then 'T' switches it off", "t T", "", "trackingOn", false},
    {"Shift+F1 counts as 'T'", "SHIFT-F1", "", "trackingOn", true},
    {"Enter opens a pull-down", "ENTER", "", "pullDownOpen", true},
    {"Esc closes it", "ENTER ESC", "", "pullDownOpen", false},
    {"Left and Right keep it open", "ENTER RIGHT LEFT LEFT", "", "pullDownOpen", true},
    {"on Realtime with a pull-down open the flag stays", "ENTER LEFT", "", "pullDownOpen", true},
    {"Esc on Realtime clears the flag", "ENTER LEFT ESC", "", "pullDownOpen", false},
    {"without the file Enter is dropped", "ENTER", "--no-data", "pullDownOpen", false},
    {"without the file 'T' is dropped", "T", "--no-data", "trackingOn", false},
};

TEST(CommandLoop, SwitchesAndThePullDownFlagFollowTheKeys) {
    for (const SwitchCase& c : kSwitchCases) {
        HeadlessRun run = Session(c.keys, c.extra);
        ASSERT_EQ(run.exitStatus, 0) << c.what << "\n" << run.output;
        EXPECT_EQ(StateBool(run.state, c.field), c.value) << c.what;
    }
}

TEST(CommandLoop, AltXWithAPullDownOpenEndsTheLoopAtOnce) {
    // The '8' after Alt+X is read by the closing screen's wait for Enter, not by the loop.
    HeadlessRun run = Session("RIGHT ENTER ALT-X 8");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(StateBool(run.state, "pullDownOpen"));
    EXPECT_EQ(StateInt(run.state, "scale"), 10);
}

TEST(CommandLoop, WithoutTheFileAltXStillQuits) {
    HeadlessRun run = Session("ALT-X 8", "--no-data");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(StateInt(run.state, "scale"), 10);
}

// The View pull-down's highlight: Down leaves black on light grey and highlights white on dark
// grey; Up leaves white on blue and highlights yellow on black.
std::vector<int> ColoursThatChanged(const IndexedImage& before, const IndexedImage& after) {
    // Indexed by the colour a pixel has afterwards, so it tells what was painted and not what was
    // painted over. Pixel values must stay below 16.
    std::vector<int> seen(16, 0);
    // Stops at the shorter image, so a run that left no picture yields all zeros, which the checks
    // for more than zero then report.
    for (std::size_t i = 0; i < before.pixels.size() && i < after.pixels.size(); ++i)
        if (before.pixels[i] != after.pixels[i]) ++seen[after.pixels[i]];
    return seen;
}

TEST(CommandLoop, UpAndDownPaintTheirOwnColourPairs) {
    HeadlessRun open = Session("RIGHT ENTER");
    HeadlessRun down = Session("RIGHT ENTER DOWN");
    HeadlessRun up = Session("RIGHT ENTER UP");
    ASSERT_FALSE(open.shot.pixels.empty());
    EXPECT_EQ(StateInt(down.state, "highlightedItem"), 1);
    EXPECT_EQ(StateInt(up.state, "highlightedItem"), 3);
    EXPECT_EQ(StateInt(Session("RIGHT ENTER 5xDOWN").state, "highlightedItem"), 1);

    std::vector<int> afterDown = ColoursThatChanged(open.shot, down.shot);
    EXPECT_GT(afterDown[kLightGrey], 0);
    EXPECT_GT(afterDown[kDarkGrey], 0);
    // Black and white belong to both pairs and are allowed without being required. Any other
    // colour means that a key used the wrong pair or painted outside the two lines.
    for (int c = 0; c < 16; ++c) {
        if (c != kBlack && c != kLightGrey && c != kDarkGrey && c != kWhite) {
            EXPECT_EQ(afterDown[c], 0) << "Down painted colour " << c;
        }
    }

    // Compared with the freshly opened pull-down as well, not with the screen after Down, so each
    // key's colours are judged from the same start.
    std::vector<int> afterUp = ColoursThatChanged(open.shot, up.shot);
    EXPECT_GT(afterUp[kBlue], 0);
    EXPECT_GT(afterUp[kYellow], 0);
    for (int c = 0; c < 16; ++c) {
        if (c != kBlack && c != kBlue && c != kYellow && c != kWhite) {
            EXPECT_EQ(afterUp[c], 0) << "Up painted colour " << c;
        }
    }
}

// The position table after a pan or a change of instrument is the one a zoom out and in again
// draws for the same picture: a moon pushed out of the view gets its red row.
struct TableCase {
    const char* what;
    const char* keys;
};

const TableCase kTableCases[] = {
    {"panning left pushes Europa and Ganymede out on the left", "50x4"},
    {"panning right pushes Callisto out on the right", "22x6"},
    {"turning the picture half round sends Callisto out on the left", "50x4 RIGHT ENTER DOWN ENTER"},
};

// Cuts the position table out of a screen, row by row. Columns 4 to 309 make 306 and rows 233 to
// 345 make 113, both ends included, so the sizes and the loop bounds have to change together.
IndexedImage TableOf(const IndexedImage& shot) {
    IndexedImage table;
    table.width = 306;
    table.height = 113;
    for (int y = 233; y <= 345; ++y)
        for (int x = 4; x <= 309; ++x) table.pixels.push_back(static_cast<uint8_t>(shot.At(x, y)));
    return table;
}

TEST(CommandLoop, PansAndViewChangesLeaveTheTableColoursTrue) {
    const char* clock = "04/01/2027 17:10:00";
    // The plain screen at the same clock, with nothing panned, against which every case must show
    // a difference.
    HeadlessRun first = RunHeadless(clock, "SPACE");
    ASSERT_FALSE(first.shot.pixels.empty()) << first.output;
    for (const TableCase& c : kTableCases) {
        HeadlessRun run = RunHeadless(clock, std::string("SPACE ") + c.keys);
        // The '8' and '2' take the scale from 10 to 12 and back, which leaves the same picture but
        // draws it afresh. Any row the pan left in a stale colour then differs between the two
        // runs.
        HeadlessRun zoomed = RunHeadless(clock, std::string("SPACE ") + c.keys + " 8 2");
        ASSERT_FALSE(run.shot.pixels.empty()) << c.what << "\n" << run.output;
        EXPECT_TRUE(TableOf(run.shot).pixels == TableOf(zoomed.shot).pixels) << c.what;
        // Without this check the comparison above would also pass if the keys changed nothing in
        // the table.
        EXPECT_FALSE(TableOf(run.shot).pixels == TableOf(first.shot).pixels) << c.what << ": a row turns red";
    }
}

}  // namespace
