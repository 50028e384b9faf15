// The View choice and the real-time mode as key sessions on the simulated clock.
#include "modes/real_time.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless_run.h"

namespace {

HeadlessRun Session(const char* clock, const std::string& keys) { return RunHeadless(clock, "SPACE " + keys); }

int SecondsOfDay(const std::string& state) {
    return (StateInt(state, "hour") * 60 + StateInt(state, "minute")) * 60 + StateInt(state, "second");
}

// WAIT:N keeps the keyboard quiet for N simulated seconds from the first poll, which follows the
// first update at the clock's next second; after the wait the next update is the last.
TEST(RealTime, FollowsTheClockOncePerSecond) {
    const int start = (20 * 60 + 0) * 60 + 0;
    for (int wait : {1, 3, 10}) {
        HeadlessRun run = Session("21/12/1995 20:00:00", "LEFT ENTER WAIT:" + std::to_string(wait) + " ALT-X");
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        int shown = SecondsOfDay(run.state);
        EXPECT_GE(shown - start, wait + 1) << "WAIT:" << wait;
        EXPECT_LE(shown - start, wait + 2) << "WAIT:" << wait;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", shown / 3600, shown / 60 % 60, shown % 60);
        EXPECT_EQ(StateText(run.state, "timeText"), expected);
        HeadlessRun fresh = RunHeadless(std::string("21/12/1995 ") + expected, "SPACE");
        for (int moon = 1; moon <= 4; ++moon)
            EXPECT_EQ(MoonInt(run.state, moon, "markerX"), MoonInt(fresh.state, moon, "markerX")) << moon;
    }
}

TEST(RealTime, TakesTheDateFromTheSameReadingAcrossMidnight) {
    HeadlessRun run = Session("31/12/1999 23:59:58", "LEFT ENTER WAIT:4 ALT-X");
    EXPECT_EQ(StateText(run.state, "dateText"), "01/01/2000");
    EXPECT_EQ(StateInt(run.state, "year"), 2000);
    EXPECT_EQ(StateInt(run.state, "hour"), 0);
    EXPECT_GE(StateInt(run.state, "second"), 3);
    EXPECT_LE(StateInt(run.state, "second"), 4);
}

TEST(RealTime, LeavesItsEndingKeyToTheLoop) {
    HeadlessRun left = Session("21/12/1995 20:00:00", "LEFT ENTER WAIT:2 LEFT");
    EXPECT_EQ(StateInt(left.state, "currentMenu"), 3);
    EXPECT_FALSE(StateBool(left.state, "pullDownOpen"));
    HeadlessRun right = Session("21/12/1995 20:00:00", "LEFT ENTER WAIT:2 RIGHT");
    EXPECT_EQ(StateInt(right.state, "currentMenu"), 0);
    // Enter starts the mode again at once: the second wait adds its seconds too.
    HeadlessRun again = Session("21/12/1995 20:00:00", "LEFT ENTER WAIT:2 ENTER WAIT:3 ALT-X");
    int shown = SecondsOfDay(again.state) - 20 * 3600;
    EXPECT_GE(shown, 2 + 3 + 2);
    EXPECT_LE(shown, 2 + 3 + 4);
    HeadlessRun esc = Session("21/12/1995 20:00:00", "LEFT ENTER WAIT:2 ESC");
    EXPECT_EQ(StateInt(esc.state, "currentMenu"), 4);
}

TEST(ViewChoice, TheHighlightedInstrumentBecomesTheViewAndIsRedrawn) {
    HeadlessRun start = Session("21/12/1995 20:00:00", "");
    HeadlessRun run = Session("21/12/1995 20:00:00", "RIGHT ENTER DOWN DOWN ENTER");
    EXPECT_EQ(StateInt(run.state, "currentView"), 2);
    EXPECT_FALSE(StateBool(run.state, "pullDownOpen"));
    bool moved = false;
    for (int moon = 1; moon <= 4; ++moon)
        moved = moved || MoonInt(run.state, moon, "markerX") != MoonInt(start.state, moon, "markerX") ||
                MoonInt(run.state, moon, "markerY") != MoonInt(start.state, moon, "markerY");
    EXPECT_TRUE(moved) << "the diagonal mirrors the picture";
    // The compass letters stand in the sky view's top-left corner.
    int changed = 0;
    for (int y = 24; y < 60; ++y)
        for (int x = 4; x < 40; ++x) changed += run.shot.At(x, y) != start.shot.At(x, y);
    EXPECT_GT(changed, 0);
    HeadlessRun back = Session("21/12/1995 20:00:00", "RIGHT ENTER DOWN DOWN ENTER ENTER UP UP ENTER");
    EXPECT_EQ(StateInt(back.state, "currentView"), 0);
    EXPECT_TRUE(back.shot.pixels == Session("21/12/1995 20:00:00", "RIGHT").shot.pixels)
        << "back to binoculars, the same screen";
}

// The clock running past 31/12/9999 23:59:59 ends the mode on that last second, as a key would:
// a five-digit year never reaches the ten-cell date text.
TEST(RealTime, StopsOnTheLastSecondTheDateTextCanShow) {
    HeadlessRun run = Session("31/12/9999 23:59:56", "LEFT ENTER WAIT:8 RIGHT");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(StateText(run.state, "dateText"), "31/12/9999");
    EXPECT_EQ(StateText(run.state, "timeText"), "23:59:59");
    EXPECT_EQ(StateInt(run.state, "year"), 9999);
    EXPECT_EQ(StateInt(run.state, "currentMenu"), 0) << "Right was read by the loop";
    HeadlessRun fresh = RunHeadless("31/12/9999 23:59:59", "SPACE");
    for (int moon = 1; moon <= 4; ++moon)
        EXPECT_EQ(MoonInt(run.state, moon, "markerX"), MoonInt(fresh.state, moon, "markerX")) << moon;
}

}  // namespace
