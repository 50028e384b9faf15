// The whole program from the title screen to the exit, through korvel-headless: the first
// screen for fixed instants, the menu picture file's effect, the way out.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ephemeris/moon_model.h"
#include "platform/graphics.h"
#include "skyview/projection.h"
#include "support/headless_run.h"

namespace {

constexpr int kMoonColour[5] = {0, 15, 14, 12, 9};
constexpr int kCyanDisk = 3;

// The first column in x1..x2 of rows y1..y2 holding the colour, or -1.
int FirstColumnOf(const IndexedImage& shot, int colour, int x1, int x2, int y1, int y2) {
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            if (shot.At(x, y) == colour) return x;
    return -1;
}

bool RegionHas(const IndexedImage& shot, int colour, int x1, int x2, int y1, int y2) {
    return FirstColumnOf(shot, colour, x1, x2, y1, y2) >= 0;
}

TEST(Startup, FirstScreenShowsTheClockInstantAndTheStartValues) {
    const HeadlessRun run = RunHeadless("21/12/1995 20:00:00", "SPACE");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    ASSERT_EQ(run.shot.width, 640);
    EXPECT_EQ(StateText(run.state, "dateText"), "21/12/1995");
    EXPECT_EQ(StateText(run.state, "timeText"), "20:00:00");
    EXPECT_EQ(StateInt(run.state, "scale"), 10);
    EXPECT_EQ(StateInt(run.state, "centreX"), 320);
    EXPECT_EQ(StateInt(run.state, "currentView"), 0);
    EXPECT_FALSE(StateBool(run.state, "trackingOn"));
    EXPECT_EQ(StateInt(run.state, "trackDays"), 28);
    EXPECT_EQ(StateText(run.state, "incrementText"), "hh:mm:ss");
    EXPECT_EQ(run.beeps, 0);
}

// A clock already past 31/12/9999 23:59:59 when the first screen is drawn (here the title
// screen waited five seconds) gives that last instant, never a year cut to four digits.
TEST(Startup, AClockPastTheLastShowableInstantStartsOnIt) {
    const HeadlessRun run = RunHeadless("31/12/9999 23:59:58", "WAIT:5 SPACE");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(StateText(run.state, "dateText"), "31/12/9999");
    EXPECT_EQ(StateText(run.state, "timeText"), "23:59:59");
    EXPECT_EQ(StateInt(run.state, "year"), 9999);
}

TEST(Startup, MenuBarHighlightsNewcalcAndTheTitlesTouch) {
    const HeadlessRun run = RunHeadless("21/12/1995 20:00:00", "SPACE");
    const IndexedImage& shot = run.shot;
    ASSERT_EQ(shot.width, 640) << run.output;
    // " Newcalc ": black on a light grey bar from x 1 to the next title's x (73).
    EXPECT_EQ(shot.At(1, 1), 7);
    EXPECT_EQ(shot.At(73, 1), 7);
    EXPECT_EQ(shot.At(0, 1), 0);
    EXPECT_EQ(shot.At(74, 1), 0) << "the other titles have no bar";
    EXPECT_TRUE(RegionHas(shot, 0, 9, 64, 2, 9)) << "black letters on the bar";
    // The other titles in yellow, each from its menuX plus one leading space.
    const int starts[4] = {73, 121, 185, 273};
    for (int i = 0; i < 4; ++i) {
        const int first = FirstColumnOf(shot, 14, starts[i], starts[i] + 20, 2, 9);
        EXPECT_GE(first, starts[i] + 8) << "title " << i + 1;
        EXPECT_LE(first, starts[i] + 10) << "title " << i + 1;
    }
    EXPECT_FALSE(RegionHas(shot, 14, 345, 639, 0, 13)) << "\" Realtime \" ends at 353";
}

TEST(Startup, DiskMoonsAndDialForAFixedInstant) {
    if (!SurfaceIsOpen()) OpenSurface();
    uint16_t aspectX = 0, aspectY = 0;
    GetAspectRatio(aspectX, aspectY);
    for (const char* keys : {"SPACE", "SPACE 17x8"}) {
        const HeadlessRun run = RunHeadless("21/12/1995 20:00:00", keys);
        ASSERT_EQ(run.shot.width, 640) << run.output;
        const int scale = StateInt(run.state, "scale");
        const int radiusY = static_cast<int>(std::lround(scale * static_cast<double>(aspectX) / aspectY));
        MoonEphemeris e;
        ComputeMoonPositions(21, 12, 1995, 20, 0, 0, e);
        // The disk's extent along its axes, where no moon stands.
        EXPECT_EQ(run.shot.At(320, 84 - radiusY), kCyanDisk) << keys;
        EXPECT_EQ(run.shot.At(320, 84 - radiusY - 1), 0) << keys;
        EXPECT_EQ(run.shot.At(320, 84 + radiusY + 1), 0) << keys;
        for (int i = 1; i <= 4; ++i) {
            const int x = MoonInt(run.state, i, "markerX"), y = MoonInt(run.state, i, "markerY");
            const double d = std::hypot(e.westOffset[i], e.northOffset[i]);
            EXPECT_EQ(x, static_cast<int>(std::lround(320 + scale * e.westOffset[i]))) << keys << " moon " << i;
            if (kSkyViewArea.Holds(x, y) && d > 1.2) {
                EXPECT_EQ(run.shot.At(x, y), kMoonColour[i]) << keys << " moon " << i;
            }
            EXPECT_EQ(run.shot.At(MoonInt(run.state, i, "dialX"), MoonInt(run.state, i, "dialY")), kMoonColour[i])
                << keys << " dial dot " << i;
        }
    }
}

// Instants found by stepping the model: a moon in front of the disk, one behind it.
struct Event {
    int moon = 0;
    int day = 0, month = 0, year = 0, hour = 0;
};
Event FindEvent(bool inFront) {
    for (int day = 1; day <= 28; ++day)
        for (int hour = 0; hour < 24; ++hour) {
            MoonEphemeris e;
            ComputeMoonPositions(static_cast<uint16_t>(day), 2, 2010, static_cast<uint16_t>(hour), 0, 0, e);
            for (int i = 1; i <= 4; ++i) {
                // Well inside the disk, so the one-pixel marker lies wholly on it.
                const bool onDisk = std::fabs(e.westOffset[i]) < 0.6 && std::fabs(e.northOffset[i]) < 0.3;
                if (onDisk && (std::cos(e.orbitAngle[i]) > 0.2) == inFront && std::fabs(std::cos(e.orbitAngle[i])) > 0.2)
                    return Event{i, day, 2, 2010, hour};
            }
        }
    return Event{};
}

std::string ClockOf(const Event& e) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:00:00", e.day, e.month, e.year, e.hour);
    return text;
}

int RowBackground(const IndexedImage& shot, int moon) { return shot.At(10, 16 * moon + 264 + 3); }

TEST(Startup, ATransitIsDrawnOnTheDiskWithABlueRow) {
    const Event event = FindEvent(true);
    ASSERT_GT(event.moon, 0) << "no transit found in February 2010";
    const HeadlessRun run = RunHeadless(ClockOf(event), "SPACE 17x8");
    const int x = MoonInt(run.state, event.moon, "markerX"), y = MoonInt(run.state, event.moon, "markerY");
    EXPECT_EQ(run.shot.At(x, y), kMoonColour[event.moon]) << ClockOf(event) << " moon " << event.moon;
    EXPECT_EQ(RowBackground(run.shot, event.moon), 1) << "transit row blue";
}

TEST(Startup, AnOccultedMoonIsHiddenWithAYellowRow) {
    const Event event = FindEvent(false);
    ASSERT_GT(event.moon, 0) << "no occultation found in February 2010";
    const HeadlessRun run = RunHeadless(ClockOf(event), "SPACE 17x8");
    const int x = MoonInt(run.state, event.moon, "markerX"), y = MoonInt(run.state, event.moon, "markerY");
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(run.shot.At(x + dx, y + dy), kCyanDisk) << ClockOf(event) << " moon " << event.moon;
    EXPECT_EQ(RowBackground(run.shot, event.moon), 14) << "occultation row yellow";
}

TEST(Startup, RowsOutsideTheViewAreRed) {
    const HeadlessRun run = RunHeadless("21/12/1995 20:00:00", "SPACE 17x8");
    MoonEphemeris e;
    ComputeMoonPositions(21, 12, 1995, 20, 0, 0, e);
    int outside = 0;
    for (int i = 1; i <= 4; ++i) {
        const int x = MoonInt(run.state, i, "markerX");
        const double d = std::hypot(e.westOffset[i], e.northOffset[i]);
        if (d < 1) continue;
        const bool inView = x > 3 && x < 636;
        outside += !inView;
        EXPECT_EQ(RowBackground(run.shot, i), inView ? 7 : 4) << "moon " << i << " at x " << x;
    }
    EXPECT_GT(outside, 0) << "at scale 44 some moon lies beyond the view";
}

TEST(Startup, WithoutTheFileNoPullDownOpensButTheScreenIsThere) {
    const HeadlessRun without = RunHeadless("21/12/1995 20:00:00", "SPACE ENTER T 8", "--no-data");
    EXPECT_EQ(without.exitStatus, 0);
    EXPECT_FALSE(StateBool(without.state, "pullDownOpen"));
    EXPECT_FALSE(StateBool(without.state, "trackingOn"));
    EXPECT_EQ(StateInt(without.state, "scale"), 10);
    EXPECT_EQ(without.shot.At(320, 84), kCyanDisk);
    // Without the file the layout words are zero: the title bar runs from y 2 to y 12.
    EXPECT_EQ(without.shot.At(1, 1), 0);
    EXPECT_EQ(without.shot.At(1, 2), 7);
    EXPECT_EQ(without.shot.At(1, 12), 7);
    EXPECT_EQ(without.shot.At(1, 13), 0);
    const HeadlessRun with = RunHeadless("21/12/1995 20:00:00", "SPACE ENTER");
    EXPECT_TRUE(StateBool(with.state, "pullDownOpen"));
}

TEST(Startup, QuitShowsTheClosingScreenAndEnterEndsWithZero) {
    const HeadlessRun run = RunHeadless("21/12/1995 20:00:00", "SPACE ALT-X ENTER");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.output.find("beeps 0, exit 0"), std::string::npos) << run.output;
    EXPECT_EQ(run.shot.At(300, 200), 7) << "the closing box";
}

TEST(Startup, TheExecutablesFolderHoldsTheFile) {
    // Started from an empty folder without --data, the file beside the executable is found.
    const std::string command = std::string("cd ") + ::testing::TempDir() + " && " + KORVEL_HEADLESS_PATH +
                                " --state --keys 'SPACE ENTER' 2>&1";
    const CommandRun run = RunCommand(command);
    EXPECT_NE(run.output.find("\"pullDownOpen\":true"), std::string::npos) << run.output;
}

// The lines of a run's output that the program wrote about itself.
std::vector<std::string> ProgramLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (output.compare(start, 7, "korvel:") == 0) lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(Startup, WhatIsNotAPictureFileIsPassedOverAndNoFileIsSaidOnce) {
    // Each case runs in a folder of its own; "timeout" keeps a program that would block on a
    // FIFO from holding the test up for ever.
    struct Case {
        const char* what;
        const char* setUp;      // shell commands run in the folder first
        const char* program;    // the program to run from the folder
        const char* arguments;
        bool menus;             // whether a pull-down opens
        const char* line;       // what the one line on stderr says
    };
    const std::string headless = KORVEL_HEADLESS_PATH;
    const Case cases[] = {
        {"a FIFO in the current directory, the file beside the program", "mkfifo korvel.dta", headless.c_str(), "",
         true, "korvel.dta: not a regular file, taken as absent"},
        {"a folder in the current directory, the file beside the program", "mkdir korvel.dta", headless.c_str(), "",
         true, "korvel.dta: not a regular file, taken as absent"},
        {"a FIFO named with --data", "mkfifo pictures", headless.c_str(), "--data pictures", false,
         "pictures: not a regular file, taken as absent"},
        {"no file anywhere", "cp \"$HEADLESS\" ./korvel-headless", "./korvel-headless", "", false,
         "running without pull-down menus"},
    };
    for (const Case& c : cases) {
        char folder[] = "/tmp/korvel_search_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string command = std::string("cd ") + folder + " && HEADLESS='" + headless + "' && " + c.setUp +
                                    " && timeout 20 " + c.program + " --state --keys 'SPACE ENTER' " + c.arguments +
                                    " 2>&1";
        const CommandRun run = RunCommand(command);
        RunCommand(std::string("rm -rf ") + folder);
        EXPECT_EQ(run.exitStatus, 0) << c.what << ": " << run.output;
        EXPECT_EQ(run.output.find("\"pullDownOpen\":true") != std::string::npos, c.menus) << c.what << ": " << run.output;
        const std::vector<std::string> lines = ProgramLines(run.output);
        ASSERT_EQ(lines.size(), 1u) << c.what << ": " << run.output;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.what << ": " << lines[0];
    }
}

TEST(HeadlessTool, BadArgumentsGiveOneLineAndStatusTwo) {
    const char* cases[] = {"--clock '32/01/2000 00:00:00'", "--clock '01/01/2000 24:00:00'", "--clock 01/01/27",
                           "--clock '0000-01-01T00:30+01:00'", "--clock \"$(printf '01/01/2000\\033[31m')\"",
                           "--bogus", "--keys 'NOT-A-KEY'", "--shot", "--data x --no-data"};
    for (const char* args : cases) {
        const std::string command = std::string(KORVEL_HEADLESS_PATH) + " " + args + " 2>&1";
        const CommandRun run = RunCommand(command);
        EXPECT_EQ(run.exitStatus, 2) << args << ": " << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << args << ": " << run.output;
    }
}

TEST(HeadlessTool, ClockTakesEveryFormOfTheInstantReader) {
    // The same instant in each form: the state printed at the end is the same.
    const char* forms[] = {"'15/06/1995 21:30:00'", "'15/06/1995 21:30'", "1995-06-15T21:30:00Z",
                           "'1995-06-15 23:30+02:00'", "1995-06-15T16:30-05:00"};
    std::string first;
    for (const char* form : forms) {
        const CommandRun run = RunCommand(std::string(KORVEL_HEADLESS_PATH) + " --state --keys SPACE --clock " + form);
        EXPECT_EQ(run.exitStatus, 0) << form << ": " << run.output;
        EXPECT_NE(run.output.find("\"day\":15,\"month\":6,\"year\":1995,\"hour\":21,\"minute\":30"), std::string::npos)
            << form << ": " << run.output;
        if (first.empty()) first = run.output;
        EXPECT_EQ(run.output, first) << form;
    }
    const CommandRun bad = RunCommand(std::string(KORVEL_HEADLESS_PATH) + " --clock \"$(printf '01/01/2000\\033[31m')\" 2>&1");
    EXPECT_EQ(bad.output.find('\x1b'), std::string::npos) << "the ESC is shown escaped: " << bad.output;
    EXPECT_NE(bad.output.find("\\x1b"), std::string::npos) << bad.output;
}

TEST(HeadlessTool, WhatCannotBeWrittenEndsWithOneLineAndANonZeroStatus) {
    // stderr comes back through the pipe; each case sends stdout where it fails, or asks for
    // a screenshot where none can be written.
    struct Case {
        const char* what;
        const char* arguments;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {"the state into a full disk", "--keys SPACE --state >/dev/full", 1, "cannot write to standard output"},
        {"the help into a full disk", "--help >/dev/full", 1, "cannot write to standard output"},
        {"the version into a full disk", "--version >/dev/full", 1, "cannot write to standard output"},
        {"the version into a closed stdout", "--version >&-", 1, "cannot write to standard output"},
        {"the last line into a closed stdout", "--keys SPACE >&-", 1, "cannot write to standard output"},
        {"a screenshot into a full disk", "--keys 'SPACE SHOT:/dev/full ESC'", 1, "/dev/full: No space left"},
        {"a screenshot naming a folder", "--keys 'SPACE SHOT:/tmp ESC'", 1, "/tmp: Is a directory"},
        {"the final screenshot naming a folder", "--keys SPACE --shot /tmp", 1, "/tmp: Is a directory"},
        {"the final screenshot into a full disk", "--keys SPACE --shot /dev/full", 1, "/dev/full: No space left"},
        {"an empty screenshot name", "--keys SPACE --shot ''", 2, "--shot needs a file name"},
        {"an empty picture file name", "--keys SPACE --data ''", 2, "--data needs a file name"},
    };
    for (const Case& c : cases) {
        const CommandRun run = RunCommand(std::string(KORVEL_HEADLESS_PATH) + " 2>&1 " + c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << c.what << ": " << run.output;
        std::vector<std::string> lines;
        for (std::size_t at = 0; (at = run.output.find("korvel-headless:", at)) != std::string::npos; ++at)
            lines.push_back(run.output.substr(at, run.output.find('\n', at) - at));
        ASSERT_EQ(lines.size(), 1u) << c.what << ": " << run.output;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.what << ": " << lines[0];
    }
}

TEST(HeadlessTool, VersionNamesTheProgram) {
    const CommandRun run = RunCommand(std::string(KORVEL_HEADLESS_PATH) + " --version");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, "KORVEL 4.0\n");
}

}  // namespace
