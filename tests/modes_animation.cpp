// The animation step: carries of seconds, minutes, hours, days, months and years.
#include "modes/animation.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless_run.h"

namespace {

struct StepCase {
    const char* what;
    ObservationInstant from;
    uint16_t hours, minutes, seconds;
    ObservationInstant to;
};

// ObservationInstant is {day, month, year, hour, minute, second}.
const StepCase kStepCases[] = {
    {"seconds carry into minutes", {1, 1, 2000, 10, 20, 50}, 0, 0, 15, {1, 1, 2000, 10, 21, 5}},
    {"minutes carry into hours", {1, 1, 2000, 10, 50, 0}, 0, 10, 0, {1, 1, 2000, 11, 0, 0}},
    {"a chain of carries from the seconds", {1, 1, 2000, 23, 59, 59}, 0, 0, 1, {2, 1, 2000, 0, 0, 0}},
    {"the largest step", {15, 6, 2000, 0, 0, 1}, 23, 59, 59, {16, 6, 2000, 0, 0, 0}},
    {"year end", {31, 12, 1999, 23, 30, 0}, 1, 0, 0, {1, 1, 2000, 0, 30, 0}},
    {"31 January", {31, 1, 1995, 23, 0, 0}, 1, 0, 0, {1, 2, 1995, 0, 0, 0}},
    {"28 February, common year", {28, 2, 1995, 23, 0, 0}, 1, 0, 0, {1, 3, 1995, 0, 0, 0}},
    {"28 February, leap year", {28, 2, 1996, 23, 0, 0}, 1, 0, 0, {29, 2, 1996, 0, 0, 0}},
    {"29 February, leap year", {29, 2, 1996, 23, 0, 0}, 1, 0, 0, {1, 3, 1996, 0, 0, 0}},
    {"2000 is a leap year", {28, 2, 2000, 12, 0, 0}, 12, 0, 0, {29, 2, 2000, 0, 0, 0}},
    {"1900 is not a leap year", {28, 2, 1900, 12, 0, 0}, 12, 0, 0, {1, 3, 1900, 0, 0, 0}},
    {"31 March", {31, 3, 1995, 23, 0, 0}, 1, 0, 0, {1, 4, 1995, 0, 0, 0}},
    {"30 April", {30, 4, 1995, 23, 0, 0}, 1, 0, 0, {1, 5, 1995, 0, 0, 0}},
    {"31 May", {31, 5, 1995, 23, 0, 0}, 1, 0, 0, {1, 6, 1995, 0, 0, 0}},
    {"30 June", {30, 6, 1995, 23, 0, 0}, 1, 0, 0, {1, 7, 1995, 0, 0, 0}},
    {"31 July", {31, 7, 1995, 23, 0, 0}, 1, 0, 0, {1, 8, 1995, 0, 0, 0}},
    {"31 August", {31, 8, 1995, 23, 0, 0}, 1, 0, 0, {1, 9, 1995, 0, 0, 0}},
    {"30 September", {30, 9, 1995, 23, 0, 0}, 1, 0, 0, {1, 10, 1995, 0, 0, 0}},
    {"31 October", {31, 10, 1995, 23, 0, 0}, 1, 0, 0, {1, 11, 1995, 0, 0, 0}},
    {"30 November", {30, 11, 1995, 23, 0, 0}, 1, 0, 0, {1, 12, 1995, 0, 0, 0}},
    {"30 April stays in April before the day ends", {30, 4, 1995, 22, 0, 0}, 1, 0, 0, {30, 4, 1995, 23, 0, 0}},
    {"30 January is not a month end", {30, 1, 1995, 23, 0, 0}, 1, 0, 0, {31, 1, 1995, 0, 0, 0}},
    {"zero step changes nothing", {5, 5, 2005, 5, 5, 5}, 0, 0, 0, {5, 5, 2005, 5, 5, 5}},
};

TEST(AdvanceInstant, CarriesAsTheCalendarRequires) {
    for (const StepCase& c : kStepCases) {
        ObservationInstant t = c.from;
        AdvanceInstant(t, c.hours, c.minutes, c.seconds);
        EXPECT_EQ(t.day, c.to.day) << c.what;
        EXPECT_EQ(t.month, c.to.month) << c.what;
        EXPECT_EQ(t.year, c.to.year) << c.what;
        EXPECT_EQ(t.hour, c.to.hour) << c.what;
        EXPECT_EQ(t.minute, c.to.minute) << c.what;
        EXPECT_EQ(t.second, c.to.second) << c.what;
    }
}

const char* kClock = "21/12/1995 20:00:00";

HeadlessRun Session(const std::string& keys, const char* clock = kClock) {
    return RunHeadless(clock, "SPACE " + keys);
}

// The instant a state names, as the clock text korvel-headless takes.
std::string ClockOf(const std::string& state) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", StateInt(state, "day"),
                  StateInt(state, "month"), StateInt(state, "year"), StateInt(state, "hour"),
                  StateInt(state, "minute"), StateInt(state, "second"));
    return text;
}

// Stopped at any moment, the boxes and the markers name one instant: the one left in the state.
void ExpectShowsItsInstant(const HeadlessRun& run, const char* what) {
    std::string clock = ClockOf(run.state);
    EXPECT_EQ(StateText(run.state, "dateText") + " " + StateText(run.state, "timeText"), clock) << what;
    HeadlessRun fresh = RunHeadless(clock, "SPACE");
    for (int moon = 1; moon <= 4; ++moon)
        for (const char* field : {"markerX", "markerY", "dialX", "dialY"})
            EXPECT_EQ(MoonInt(run.state, moon, field), MoonInt(fresh.state, moon, field))
                << what << ": moon " << moon << " " << field << " at " << clock;
}

const char* kTenMinutes = "3xRIGHT ENTER 0 0 1 0 0 0 ENTER";

TEST(AnimationCommand, ZeroStepDoesNothingAndKeepsThePullDownOpen) {
    HeadlessRun run = Session("3xRIGHT ENTER ENTER");
    EXPECT_TRUE(StateBool(run.state, "pullDownOpen"));
    EXPECT_EQ(StateText(run.state, "incrementText"), "hh:mm:ss");
    EXPECT_EQ(StateText(run.state, "timeText"), "20:00:00");
}

TEST(AnimationCommand, ATypedStepStartsTheAnimationAndTheStopShowsTheInstantKept) {
    for (int wait : {0, 1, 2}) {
        std::string keys = std::string(kTenMinutes) + (wait > 0 ? " WAIT:" + std::to_string(wait) : "") + " ESC";
        HeadlessRun run = Session(keys);
        std::string what = "WAIT:" + std::to_string(wait);
        EXPECT_EQ(StateInt(run.state, "incrementMinutes"), 10) << what;
        EXPECT_EQ(StateText(run.state, "incrementText"), "00:10:00") << what;
        EXPECT_FALSE(StateBool(run.state, "pullDownOpen")) << what;
        EXPECT_EQ(StateInt(run.state, "currentMenu"), 3) << what;
        EXPECT_EQ(StateInt(run.state, "minute") % 10, 0) << what;
        ExpectShowsItsInstant(run, what.c_str());
        EXPECT_NE(ClockOf(run.state), "21/12/1995 20:00:00") << what << " must have stepped";
    }
}

// The chain of steps repeats until a key is waiting: a key typed ahead lets one step run, and
// the screen ends as after one step with no key waiting, on the instant it shows.
TEST(AnimationCommand, AKeyTypedAheadStillLetsOneStepRun) {
    struct Case {
        const char* what;
        const char* clock;
        const char* keys;
        const char* shown;  // the instant it stops on
    };
    const Case cases[] = {
        {"a step of ten minutes, Esc typed ahead", kClock, "3xRIGHT ENTER 0 0 1 0 0 0 ENTER ESC", "21/12/1995 20:10:00"},
        {"an hour's step over the new year, a letter typed ahead", "31/12/1999 23:30:00",
         "3xRIGHT ENTER 0 1 0 0 0 0 ENTER a", "01/01/2000 00:30:00"},
        {"Right typed ahead goes on to the loop", kClock, "3xRIGHT ENTER 0 0 0 0 3 0 ENTER RIGHT",
         "21/12/1995 20:00:30"},
        {"a step accepted earlier, Enter and Esc typed ahead", kClock,
         "3xRIGHT ENTER 0 0 1 0 0 0 ENTER ESC ENTER ENTER ESC", "21/12/1995 20:20:00"},
    };
    for (const Case& c : cases) {
        HeadlessRun run = Session(c.keys, c.clock);
        ASSERT_EQ(run.exitStatus, 0) << c.what << "\n" << run.output;
        EXPECT_EQ(ClockOf(run.state), c.shown) << c.what;
        ExpectShowsItsInstant(run, c.what);
        // The date and time boxes as the program draws them for that instant.
        HeadlessRun fresh = RunHeadless(c.shown, "SPACE 3xRIGHT");
        for (int y = 167; y <= 191; ++y)
            for (int x = 68; x <= 162; ++x)
                ASSERT_EQ(run.shot.At(x, y), fresh.shot.At(x, y)) << c.what << ": the boxes at (" << x << ", " << y << ")";
    }
    HeadlessRun right = Session("3xRIGHT ENTER 0 0 0 0 3 0 ENTER RIGHT");
    EXPECT_EQ(StateInt(right.state, "currentMenu"), 4) << "the key typed ahead is left for the loop";
}

TEST(AnimationCommand, TheStoppingKeyIsLeftForTheLoop) {
    HeadlessRun run = Session(std::string(kTenMinutes) + " WAIT:1 RIGHT");
    EXPECT_EQ(StateInt(run.state, "currentMenu"), 4);
    ExpectShowsItsInstant(run, "stopped with Right");
}

TEST(AnimationCommand, LeftOrRightInTheFieldStartTheAnimationWithTheKeptStep) {
    for (const char* key : {"LEFT", "RIGHT"}) {
        std::string keys = std::string(kTenMinutes) + " WAIT:1 ESC ENTER 5 " + key + " WAIT:1 ESC";
        HeadlessRun once = Session(std::string(kTenMinutes) + " WAIT:1 ESC");
        HeadlessRun run = Session(keys);
        EXPECT_EQ(StateInt(run.state, "currentMenu"), 3) << key << ": the loop does not move";
        EXPECT_EQ(StateText(run.state, "incrementText"), "00:10:00") << key;
        EXPECT_NE(ClockOf(run.state), ClockOf(once.state)) << key << " animated again";
        ExpectShowsItsInstant(run, key);
    }
}

TEST(AnimationCommand, EscWithAStepClosesWithoutAnimating) {
    HeadlessRun once = Session(std::string(kTenMinutes) + " WAIT:1 ESC");
    HeadlessRun run = Session(std::string(kTenMinutes) + " WAIT:1 ESC ENTER 5 ESC");
    EXPECT_EQ(ClockOf(run.state), ClockOf(once.state));
    EXPECT_FALSE(StateBool(run.state, "pullDownOpen"));
    EXPECT_EQ(StateText(run.state, "incrementText"), "00:10:00");
}

TEST(AnimationCommand, EnterStartsAgainWithTheStepAcceptedEarlier) {
    HeadlessRun once = Session(std::string(kTenMinutes) + " WAIT:1 ESC");
    HeadlessRun run = Session(std::string(kTenMinutes) + " WAIT:1 ESC ENTER ENTER WAIT:1 ESC");
    EXPECT_NE(ClockOf(run.state), ClockOf(once.state));
    ExpectShowsItsInstant(run, "started with Enter");
}

TEST(AnimationCommand, ImpossibleStepsAreRefusedSilently) {
    for (const char* keys : {"3xRIGHT ENTER 2 4 0 0 0 0 ENTER", "3xRIGHT ENTER 0 0 6 0 0 0 ENTER",
                             "3xRIGHT ENTER 0 0 1 ENTER"}) {
        HeadlessRun run = Session(keys);
        EXPECT_EQ(run.beeps, 0) << keys;
        EXPECT_TRUE(StateBool(run.state, "pullDownOpen")) << keys << ": still in the field";
        EXPECT_EQ(StateInt(run.state, "incrementHours") + StateInt(run.state, "incrementMinutes"), 0) << keys;
    }
}

// The date text has ten cells: the animation never steps past 31/12/9999 23:59:59, and stops
// on the last instant of its steps before it as if a key had been pressed.
struct CalendarEndCase {
    const char* what;
    const char* clock;
    const char* step;
    const char* shown;  // the instant the animation stops on
};

const CalendarEndCase kCalendarEndCases[] = {
    {"an hour's step stops on the last whole step", "31/12/9999 22:30:00", "0 1 0 0 0 0", "31/12/9999 23:30:00"},
    {"a second's step reaches the very last second", "31/12/9999 23:59:55", "0 0 0 0 0 1", "31/12/9999 23:59:59"},
    {"a step from the last second does not move", "31/12/9999 23:59:59", "0 0 1 0 0 0", "31/12/9999 23:59:59"},
};

TEST(AnimationCommand, StopsAtTheLastInstantTheDateTextCanShow) {
    for (const CalendarEndCase& c : kCalendarEndCases) {
        // The keys run out while the animation would go on: only the calendar's end stops it.
        HeadlessRun run = Session(std::string("3xRIGHT ENTER ") + c.step + " ENTER WAIT:5 RIGHT", c.clock);
        ASSERT_EQ(run.exitStatus, 0) << c.what << "\n" << run.output;
        EXPECT_EQ(ClockOf(run.state), c.shown) << c.what;
        EXPECT_EQ(StateInt(run.state, "currentMenu"), 4) << c.what << ": the next key goes to the loop";
        ExpectShowsItsInstant(run, c.what);
        HeadlessRun fresh = RunHeadless(c.shown, "SPACE 3xRIGHT");
        for (int y = 167; y <= 191; ++y)
            for (int x = 68; x <= 162; ++x)
                ASSERT_EQ(run.shot.At(x, y), fresh.shot.At(x, y)) << c.what << ": the boxes at (" << x << ", " << y << ")";
    }
}

}  // namespace
