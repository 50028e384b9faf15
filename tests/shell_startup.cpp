// The whole program from the title screen to the exit, through korvel-headless: the first
// screen for fixed instants, the menu picture file's effect, the way out.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(Startup, WhatCannotBeOpenedIsPassedOverSayingWhyAndWhatWasUsed) {
    // Each case runs in a folder of its own; "timeout" keeps a program that would block on a
    // FIFO from holding the test up for ever.
    struct Case {
        const char* what;
        const char* setUp;      // shell commands run in the folder first
        const char* program;    // the program to run from the folder
        bool menus;             // whether a pull-down opens
        const char* line;       // what the one line on stderr says
        const char* used;       // and the copy it names as used instead, if any
    };
    const std::string headless = KORVEL_HEADLESS_PATH;
    const std::string besideIt = std::string(KORVEL_BUILD_DIR) + "/korvel.dta instead";
    const Case cases[] = {
        {"a FIFO in the current directory, the file beside the program", "mkfifo korvel.dta", headless.c_str(),
         true, "korvel: korvel.dta: not a regular file, taken as absent; using ", besideIt.c_str()},
        {"a folder in the current directory, the file beside the program", "mkdir korvel.dta", headless.c_str(),
         true, "korvel: korvel.dta: not a regular file, taken as absent; using ", besideIt.c_str()},
        // A loop of symbolic links cannot be opened by anyone, root included.
        {"a link that cannot be followed, the file beside the program", "ln -s korvel.dta korvel.dta",
         headless.c_str(), true,
         "korvel: korvel.dta: cannot open the menu picture file: Too many levels of symbolic links; using ",
         besideIt.c_str()},
        {"a link that cannot be followed and no other copy", "ln -s korvel.dta korvel.dta && cp \"$HEADLESS\" .",
         "./korvel-headless", false,
         "korvel: korvel.dta: cannot open the menu picture file: Too many levels of symbolic links; no other "
         "korvel.dta was found: running without pull-down menus", ""},
        {"no file anywhere", "cp \"$HEADLESS\" ./korvel-headless", "./korvel-headless", false,
         "running without pull-down menus", ""},
        // The folder's name is shown with its control bytes escaped, never sent to the terminal.
        {"a FIFO beside a program in a folder named with an escape sequence",
         "d=$(printf 'b\\033[2Jin') && mkdir \"$d\" && cp \"$HEADLESS\" \"$d/\" && mkfifo \"$d/korvel.dta\"",
         "\"$(printf 'b\\033[2Jin')/korvel-headless\"", false,
         "/b\\x1b[2Jin/korvel.dta: not a regular file, taken as absent; no other korvel.dta was found", ""},
    };
    for (const Case& c : cases) {
        char folder[] = "/tmp/korvel_search_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string command = std::string("cd ") + folder + " && HEADLESS='" + headless + "' && " + c.setUp +
                                    " && timeout 20 " + c.program + " --state --keys 'SPACE ENTER' 2>&1";
        const CommandRun run = RunCommand(command);
        RunCommand(std::string("rm -rf ") + folder);
        EXPECT_EQ(run.exitStatus, 0) << c.what << ": " << run.output;
        EXPECT_EQ(run.output.find("\"pullDownOpen\":true") != std::string::npos, c.menus) << c.what << ": " << run.output;
        const std::vector<std::string> lines = ProgramLines(run.output);
        ASSERT_EQ(lines.size(), 1u) << c.what << ": " << run.output;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.what << ": " << lines[0];
        EXPECT_NE(lines[0].find(c.used), std::string::npos) << c.what << ": " << lines[0];
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << c.what << ": a raw ESC";
    }
}

// A file the user may not read: as root everything is readable, so the program runs as nobody.
TEST(Startup, AnUnreadableFileIsSaidToBeUnreadableAndTheNextCopyIsUsed) {
    const bool root = geteuid() == 0;
    if (root && RunCommand("command -v setpriv >/dev/null").exitStatus != 0) GTEST_SKIP() << "no setpriv to drop root";
    const std::string asUser = root ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
    char folder[] = "/tmp/korvel_unreadable_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    // The program and its copy in a folder of their own, which the user may enter and read.
    const std::string setUp = "chmod 755 " + base + " && mkdir " + base + "/bin " + base + "/work && cp '" +
                              KORVEL_HEADLESS_PATH + "' '" + KORVEL_DTA_PATH + "' " + base +
                              "/bin/ && cp '" + KORVEL_DTA_PATH + "' " + base + "/work/ && chmod 000 " + base +
                              "/work/korvel.dta && chmod -R a+rX " + base + "/bin && chmod 755 " + base + "/work";
    ASSERT_EQ(RunCommand(setUp).exitStatus, 0);
    const CommandRun run = RunCommand("cd " + base + "/work && " + asUser + base +
                                      "/bin/korvel-headless --state --keys 'SPACE ENTER' 2>&1");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("\"pullDownOpen\":true"), std::string::npos) << run.output;
    const std::vector<std::string> lines = ProgramLines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_EQ(lines[0], "korvel: korvel.dta: cannot open the menu picture file: Permission denied; using " + base +
                            "/bin/korvel.dta instead");
    // Without the copy beside the program nothing else is found, and the line says so.
    ASSERT_EQ(RunCommand("rm " + base + "/bin/korvel.dta").exitStatus, 0);
    const CommandRun alone = RunCommand("cd " + base + "/work && " + asUser + base +
                                        "/bin/korvel-headless --state --keys 'SPACE ENTER' 2>&1");
    EXPECT_EQ(alone.exitStatus, 0) << alone.output;
    EXPECT_NE(alone.output.find("\"pullDownOpen\":false"), std::string::npos) << alone.output;
    const std::vector<std::string> said = ProgramLines(alone.output);
    ASSERT_EQ(said.size(), 1u) << alone.output;
    EXPECT_EQ(said[0], "korvel: korvel.dta: cannot open the menu picture file: Permission denied; no other korvel.dta "
                       "was found: running without pull-down menus");
    RunCommand("rm -rf " + base);
}

TEST(HeadlessTool, BadArgumentsGiveStatusTwoAndAWrongCommandLinePointsToHelp) {
    // A bad value is one line naming it; a command line of the wrong shape adds a line that
    // points to --help. They run in a folder of their own, with a FIFO and a folder in it.
    struct Case {
        std::string arguments;
        const char* named;  // in the first line
        bool usage;         // the second line points to --help
    };
    const std::string longName(4100, 'x');
    const Case cases[] = {
        {"--clock '32/01/2000 00:00:00'", "--clock: no such calendar date '32/01/2000 00:00:00'", false},
        {"--clock '01/01/2000 24:00:00'", "--clock: no such time of day", false},
        {"--clock 01/01/27", "--clock: the year needs all four digits", false},
        {"--clock '0000-01-01T00:30+01:00'", "--clock: outside the years 0000 to 9999", false},
        {"--clock \"$(printf '01/01/2000\\033[31m')\"", "'01/01/2000\\x1b[31m'", false},
        {"--keys 'NOT-A-KEY'", "--keys: not a key", false},
        {"--keys 'SPACE SHOT:page.gif'", "--keys: a screenshot needs a file name ending in .png 'SHOT:page.gif'", false},
        {"--keys SPACE --shot page.gif", "--shot: a screenshot needs a file name ending in .png 'page.gif'", false},
        {"--keys '1000000xWAIT:1000000'", "--keys: the waits add up to more than the 86400 seconds", false},
        {"--keys 'SPACE WAIT:50000 SPACE WAIT:50000'", "script may wait 'WAIT:50000'", false},
        {"--keys SPACE --data missing.dta", "--data: cannot be opened: No such file or directory 'missing.dta'", false},
        {"--keys SPACE --data fifo", "--data: not a regular file 'fifo'", false},
        {"--keys SPACE --data folder", "--data: not a regular file 'folder'", false},
        {"--keys SPACE --shot " + longName + ".png", "--shot: a file name longer than the system takes", false},
        {"--keys 'SPACE SHOT:" + longName + ".png'", "--keys: a file name longer than the system takes", false},
        {"--keys SPACE --data " + longName, "--data: a path longer than the system takes", false},
        {"--bogus", "unknown option '--bogus'", true},
        {"--shot", "missing value after '--shot'", true},
        {"--data x --no-data", "--data excludes --no-data", true},
        {"--keys SPACE extra", "unexpected argument 'extra'", true},
    };
    char folder[] = "/tmp/korvel_bad_arguments_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(RunCommand(std::string("cd ") + folder + " && mkfifo fifo && mkdir folder").exitStatus, 0);
    for (const Case& c : cases) {
        const std::string command = std::string("cd ") + folder + " && timeout 20 " + KORVEL_HEADLESS_PATH + " " +
                                    c.arguments + " 2>&1";
        const CommandRun run = RunCommand(command);
        const std::string shown = c.arguments.substr(0, 80);
        EXPECT_EQ(run.exitStatus, 2) << shown << ": " << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), c.usage ? 2 : 1) << shown << ": " << run.output;
        EXPECT_EQ(run.output.rfind("korvel-headless: ", 0), 0u) << shown << ": " << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << shown << ": " << run.output;
        if (c.usage) {
            EXPECT_NE(run.output.find("\nTry 'korvel-headless --help' for more information.\n"), std::string::npos)
                << shown << ": " << run.output;
        }
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << shown << ": a raw ESC";
    }
    RunCommand(std::string("rm -rf ") + folder);
}

// A path that fits is kept whole, however long: a --data path of over a thousand characters
// opens the file it names.
TEST(HeadlessTool, ALongDataPathOpensTheFileItNames) {
    char folder[] = "/tmp/korvel_long_path_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = folder;
    for (int k = 0; k < 6; ++k) path += "/" + std::string(200, static_cast<char>('a' + k));
    ASSERT_EQ(RunCommand("mkdir -p " + path + " && cp " + KORVEL_DTA_PATH + " " + path + "/").exitStatus, 0);
    path += "/korvel.dta";
    ASSERT_GT(path.size(), 1100u);
    const CommandRun run = RunCommand(std::string(KORVEL_HEADLESS_PATH) + " --state --keys 'SPACE ENTER' --data " +
                                      path + " 2>&1");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("\"pullDownOpen\":true"), std::string::npos) << run.output;
    RunCommand(std::string("rm -rf ") + folder);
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
    // a screenshot where none can be written: full.png leads to /dev/full, dir.png is a folder.
    struct Case {
        const char* what;
        const char* arguments;
        int status;
        const char* line;
        const char* limits = "";  // shell commands before the program
    };
    const Case cases[] = {
        {"the state into a full disk", "--keys SPACE --state >/dev/full", 1, "cannot write to standard output"},
        {"the help into a full disk", "--help >/dev/full", 1, "cannot write to standard output"},
        {"the version into a full disk", "--version >/dev/full", 1, "cannot write to standard output"},
        {"the version into a closed stdout", "--version >&-", 1, "cannot write to standard output"},
        {"the last line into a closed stdout", "--keys SPACE >&-", 1, "cannot write to standard output"},
        {"a screenshot into a full disk", "--keys 'SPACE SHOT:full.png ESC'", 1, "full.png: No space left"},
        {"a screenshot naming a folder", "--keys 'SPACE SHOT:dir.png ESC'", 1, "dir.png: Is a directory"},
        {"the final screenshot naming a folder", "--keys SPACE --shot dir.png", 1, "dir.png: Is a directory"},
        {"the final screenshot into a full disk", "--keys SPACE --shot full.png", 1, "full.png: No space left"},
        {"a screenshot past the size of file allowed", "--keys 'SPACE SHOT:cut.png ESC'", 1, "cut.png: File too large",
         "trap '' XFSZ; ulimit -f 0; "},
        {"the final screenshot past it", "--keys SPACE --shot cut.png", 1, "cut.png: File too large",
         "trap '' XFSZ; ulimit -f 0; "},
        {"an empty screenshot name", "--keys SPACE --shot ''", 2, "--shot: a screenshot needs a file name"},
        {"an empty picture file name", "--keys SPACE --data ''", 2, "--data: needs a file name"},
    };
    char folder[] = "/tmp/korvel_cannot_write_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(RunCommand(std::string("cd ") + folder + " && ln -s /dev/full full.png && mkdir dir.png").exitStatus, 0);
    for (const Case& c : cases) {
        const CommandRun run = RunCommand(std::string("cd ") + folder + " && " + c.limits + KORVEL_HEADLESS_PATH +
                                          " 2>&1 " + c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << c.what << ": " << run.output;
        std::vector<std::string> lines;
        for (std::size_t at = 0; (at = run.output.find("korvel-headless:", at)) != std::string::npos; ++at)
            lines.push_back(run.output.substr(at, run.output.find('\n', at) - at));
        ASSERT_EQ(lines.size(), 1u) << c.what << ": " << run.output;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.what << ": " << lines[0];
        // Nothing is left of a screenshot that failed: the folder holds what it held.
        EXPECT_EQ(RunCommand(std::string("cd ") + folder + " && ls -A | tr '\\n' ' '").output, "dir.png full.png ")
            << c.what;
    }
    RunCommand(std::string("rm -rf ") + folder);
}

TEST(HeadlessTool, VersionNamesTheProgram) {
    const CommandRun run = RunCommand(std::string(KORVEL_HEADLESS_PATH) + " --version");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "korvel-headless (KORVEL) 4.0");
}

}  // namespace
