// The tracks chart: day lines, their labels, the band and the gaps behind the planet.
#include "modes/tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ephemeris/instant.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "skyview/markers.h"
#include "support/headless_run.h"
#include "support/letters_on_screen.h"

namespace {

struct TracksFixture : ::testing::Test {
    ProgramState state;
    void SetUp() override {
        if (!SurfaceIsOpen()) OpenSurface();
        SetActivePage(1);
        SetVisualPage(1);
        ClearDevice();
        char error[64];
        ASSERT_TRUE(HeadlessLoadScript("ENTER", error, sizeof error)) << error;
        HeadlessInit(HeadlessOptions{});
        state.texts.timeText.Assign("12:00:00");
    }
    void TearDown() override {
        SetActivePage(0);
        SetVisualPage(0);
    }
    void Plot(int16_t days, ObservationInstant t) {
        state.tracks.trackDays = days;
        PlotMoonTracks(state, t.day, t.month, t.year, t.hour, t.minute, t.second);
    }
};

// A day line is a dark grey column from y 50 to 167 (curves may cover a few of its pixels).
std::set<int> DayLineColumns() {
    std::set<int> columns;
    for (int x = 0; x < kScreenWidth; ++x) {
        int grey = 0;
        for (int y = 50; y <= 166; ++y) grey += GetPixel(x, y) == kDarkGrey;
        if (grey > 90) columns.insert(x);
    }
    return columns;
}

struct DayLineCase {
    int16_t days;
    std::vector<int> firstColumns;  // the first few expected, plus the last
    std::size_t count;
};

TEST_F(TracksFixture, DayLinesStandWhereTheSpanPutsThem) {
    const DayLineCase cases[] = {
        {1, {40, 600}, 2},
        {28, {40, 60, 80, 100, 600}, 29},
        {32, {40, 58, 75, 93, 110, 128, 600}, 33},
    };
    for (const DayLineCase& c : cases) {
        ClearDevice();
        char error[64];
        ASSERT_TRUE(HeadlessLoadScript("ENTER", error, sizeof error));
        Plot(c.days, ObservationInstant{1, 3, 2000, 12, 0, 0});
        std::set<int> columns = DayLineColumns();
        EXPECT_EQ(columns.size(), c.count) << c.days << " days";
        for (int x : c.firstColumns) EXPECT_TRUE(columns.count(x)) << c.days << " days, x " << x;
        for (int y : {50, 167, 173, 300}) EXPECT_NE(GetPixel(600, y), 0) << y;
        EXPECT_EQ(GetPixel(600, 301), 0) << "day lines end at y 300";
    }
}

// The labels are the day of the month, right-aligned in two characters, one width of "8" left
// of each line; only they are light grey in the rows above the lines.
std::vector<uint8_t> LabelRows() {
    std::vector<uint8_t> mask;
    for (int y = 36; y < 50; ++y)
        for (int x = 0; x < kScreenWidth; ++x) mask.push_back(GetPixel(x, y) == kLightGrey);
    return mask;
}

TEST_F(TracksFixture, LabelsFollowTheCalendarAcrossAMonthEnd) {
    Plot(5, ObservationInstant{30, 1, 1995, 12, 0, 0});
    std::vector<uint8_t> plotted = LabelRows();

    ClearDevice();
    SetTextStyle(kSmallFont, 4);
    SetUserCharSize(1, 1, 1, 1);
    SetColour(kLightGrey);
    const char* labels[] = {"30", "31", " 1", " 2", " 3", " 4"};
    for (int d = 0; d <= 5; ++d) DrawText(Round(d * 112.0 + 40) - TextWidth("8"), 36, labels[d]);
    std::vector<uint8_t> expected = LabelRows();
    EXPECT_EQ(plotted, expected);
    int lit = 0;
    for (uint8_t on : expected) lit += on;
    EXPECT_GT(lit, 0);
}

TEST_F(TracksFixture, BandIsOpenAndEachCurveHasGapsOnlyBehindThePlanet) {
    Plot(28, ObservationInstant{1, 3, 2000, 12, 0, 0});
    for (int x = 40; x <= 600; x += 7) {
        EXPECT_NE(GetPixel(x, 167), 0) << x;
        EXPECT_NE(GetPixel(x, 173), 0) << x;
    }
    // The chart leaves the ephemeris of its start: the curves are uniform motion from there.
    for (int moon = 1; moon <= 4; ++moon) {
        double step = 28 * TwoPi / moonPeriodDays[moon] / 560;
        int behindHidden = 0, frontDrawn = 0;
        for (int x = 41; x < 600; ++x) {
            double a = state.ephemeris.orbitAngle[moon] + (x - 40) * step;
            double s = std::sin(a) * trackAmplitude[moon];
            if (std::fabs(s) >= 0.5) continue;  // only columns where the curve is in the band
            bool any = false;
            for (int y = 168; y <= 172; ++y) any = any || GetPixel(x, y) == (moonColours[moon] & 15);
            if (std::cos(a) < 0) {
                EXPECT_FALSE(any) << moonNames[moon] << " behind the planet at x " << x;
                behindHidden += !any;
            } else {
                frontDrawn += any;
            }
        }
        EXPECT_GT(behindHidden, 0) << moonNames[moon];
        EXPECT_GT(frontDrawn, 0) << moonNames[moon];
    }
}

TEST_F(TracksFixture, TitleNamesTheMonthAndTheMessageLineIsDrawn) {
    Plot(28, ObservationInstant{30, 1, 1995, 12, 0, 0});
    int white = 0, shadow = 0, message = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            white += GetPixel(x, y) == kWhite;
            shadow += GetPixel(x, y) == kDarkGrey;
        }
    for (int y = 305; y < 335; ++y)
        for (int x = 40; x < kScreenWidth; ++x) message += GetPixel(x, y) == kLightGrey;
    EXPECT_GT(white, 20);
    EXPECT_GT(shadow, 20);
    EXPECT_GT(message, 50);
}

const char* kClock = "21/12/1995 20:00:00";

HeadlessRun Session(const std::string& keys) { return RunHeadless(kClock, "SPACE " + keys); }

struct DaysCase {
    const char* what;
    const char* keys;
    int days;
    bool pullDownOpen;
};

// SPACE at the end is the key that takes the chart away again.
const DaysCase kDaysCases[] = {
    {"4 then 5 is clamped to 32", "2xRIGHT ENTER 4 5 ENTER SPACE", 32, false},
    {"0 then Enter becomes 28", "2xRIGHT ENTER 0 ENTER SPACE", 28, false},
    {"7 then Enter stays 7", "2xRIGHT ENTER 7 ENTER SPACE", 7, false},
    {"a blanked field becomes 28", "2xRIGHT ENTER 7 BKSP ENTER SPACE", 28, false},
    {"a third digit is ignored", "2xRIGHT ENTER 1 2 3 ENTER SPACE", 12, false},
    {"Esc plots the first digit typed", "2xRIGHT ENTER 5 3 ESC SPACE", 5, false},
    {"Enter plots the days unchanged", "2xRIGHT ENTER ENTER SPACE", 28, false},
    {"Left plots, then the loop moves on with the pull-down", "2xRIGHT ENTER 9 LEFT SPACE", 9, true},
};

TEST(TracksCommand, TheDaysFieldGivesTheDaysAsTheTableSays) {
    for (const DaysCase& c : kDaysCases) {
        HeadlessRun run = Session(c.keys);
        ASSERT_EQ(run.exitStatus, 0) << c.what << "\n" << run.output;
        EXPECT_EQ(StateInt(run.state, "trackDays"), c.days) << c.what;
        EXPECT_EQ(StateBool(run.state, "pullDownOpen"), c.pullDownOpen) << c.what;
    }
    EXPECT_EQ(StateInt(Session("2xRIGHT ENTER 9 LEFT SPACE").state, "currentMenu"), 1);
    EXPECT_EQ(Session("2xRIGHT ENTER 1 2 3 ENTER SPACE").beeps, 1);
}

TEST(TracksCommand, TheChartIsShownOnPageOneAndPageZeroComesBackUnchanged) {
    HeadlessRun during = Session("2xRIGHT ENTER 7 ENTER SHOT:" + std::string(KORVEL_BUILD_DIR) +
                                 "/tracks_during.png SPACE");
    IndexedImage chart;
    ASSERT_TRUE(ReadIndexedPng((std::string(KORVEL_BUILD_DIR) + "/tracks_during.png").c_str(), chart));
    std::remove((std::string(KORVEL_BUILD_DIR) + "/tracks_during.png").c_str());
    int band = 0;
    for (int x = 40; x <= 600; ++x) band += chart.At(x, 167) == kLightGrey && chart.At(x, 173) == kLightGrey;
    EXPECT_GT(band, 500) << "the band of the chart";
    EXPECT_EQ(chart.At(40, 100), kDarkGrey) << "the first day line";
    EXPECT_EQ(chart.At(360, 250), kDarkGrey) << "day line 4 of 7, 80 pixels a day";

    HeadlessRun before = Session("2xRIGHT");
    EXPECT_TRUE(during.shot.pixels == before.shot.pixels) << "the main screen, without the pull-down";
}

TEST(TracksCommand, AnExtendedKeyEndingTheChartIsConsumedWhole) {
    HeadlessRun run = Session("2xRIGHT ENTER 7 ENTER RIGHT");
    EXPECT_EQ(StateInt(run.state, "currentMenu"), 2);
    HeadlessRun plain = Session("2xRIGHT ENTER 7 ENTER SHIFT-F1");
    EXPECT_FALSE(StateBool(plain.state, "trackingOn"));
}

TEST(TracksCommand, ThePullDownShowsTheDaysKept) {
    HeadlessRun seven = Session("2xRIGHT ENTER 7 ENTER SPACE ENTER");
    HeadlessRun twentyEight = Session("2xRIGHT ENTER");
    EXPECT_TRUE(StateBool(seven.state, "pullDownOpen"));
    EXPECT_FALSE(seven.shot.pixels == twentyEight.shot.pixels);
}

// The chart ends at 31/12/9999 23:59:59, the last instant the program's dates can show: no day
// line, band or curve point stands right of it; before it the chart is drawn as usual.
TEST_F(TracksFixture, TheChartEndsAtTheLastInstantTheDatesCanShow) {
    const ObservationInstant start{20, 12, 9999, 12, 0, 0};
    Plot(28, start);
    const ObservationInstant& e = kLastShownInstant;
    const double left = JulianDayFromDate(e.day, e.month, e.year, e.hour, e.minute, e.second) -
                        JulianDayFromDate(start.day, start.month, start.year, start.hour, start.minute, start.second);
    const int lastLine = static_cast<int>(std::floor(left));
    const int lastX = 40 + static_cast<int>(std::floor(left * 20));  // 20 pixels a day
    ASSERT_LT(lastX, 600);
    std::set<int> columns = DayLineColumns();
    EXPECT_EQ(columns.size(), static_cast<std::size_t>(lastLine + 1));
    EXPECT_TRUE(columns.count(Round(lastLine * 20.0 + 40)));
    int beyond = 0, curves = 0, lastColumn = 0;
    for (int y = 36; y <= 300; ++y)
        for (int x = 40; x <= 600; ++x) {
            const int c = GetPixel(x, y);
            const bool curve = c != kBlack && c != kDarkGrey && c != kLightGrey;
            if (x > lastX + 1 && c != kBlack) ++beyond;
            if (x <= lastX && curve) ++curves;
            if (x == lastX && curve) ++lastColumn;
        }
    EXPECT_EQ(beyond, 0);
    EXPECT_GT(curves, 3 * (lastX - 40)) << "the four curves up to the end";
    EXPECT_GT(lastColumn, 0) << "the curves reach the last column";
    EXPECT_NE(GetPixel(lastX, 167), kBlack) << "the band reaches the end";
}

// --- the chart's texts, read letter by letter -------------------------------------------------

// The chart for 32 days from 15 June 1995 21:30: labels 15 to 30, then 1 to 17.
IndexedImage ChartOf32Days() {
    const std::string path = headless_run_detail::UniqueTempPath("_tracks_32_days.png");
    RunHeadless("15/06/1995 21:30:00", "SPACE 2xRIGHT ENTER 3 2 ENTER SHOT:" + path + " SPACE");
    IndexedImage chart;
    EXPECT_TRUE(ReadIndexedPng(path.c_str(), chart));
    std::remove(path.c_str());
    return chart;
}

void TracksTextStyle() {
    OpenSurface();
    SetTextStyle(kSmallFont, 4);
    SetUserCharSize(1, 1, 1, 1);
}

TEST(TracksTexts, TheMessageLineReadsLetterByLetterWithColonsOfTwoDots) {
    const IndexedImage chart = ChartOf32Days();
    ASSERT_GT(chart.width, 0);
    TracksTextStyle();
    const std::string message = "Lines intersect tracks at 21:30:00";
    const std::vector<Letter> letters = LettersOf(message, 40, 310, 14);
    CloseSurface();
    for (const std::string& fault : LettersThatTouch(chart, {30, 304, 639, 335}, kLightGrey, letters))
        ADD_FAILURE() << fault;
    int colons = 0;
    for (const Letter& l : letters) {
        if (l.letter != ':') continue;
        ++colons;
        const std::vector<InkPiece> dots = InkOf(chart, l.box, kLightGrey).Pieces();
        ASSERT_EQ(dots.size(), 2u) << "a colon is two dots, at x " << l.box.left;
        for (const InkPiece& dot : dots) {
            EXPECT_LE(dot.box.Width(), 2);
            EXPECT_LE(dot.box.Height(), 2);
        }
        EXPECT_EQ(dots[0].box.left, dots[1].box.left) << "one above the other";
        EXPECT_GT(dots[1].box.top, dots[0].box.bottom + 1);
    }
    EXPECT_EQ(colons, 2);
}

// Labels stand where the day lines put them (one width of "8" left of the line); at 17.5 pixels
// apart the space between two labels is still clearly wider than the space inside one.
TEST(TracksTexts, DayLabelsAt32DaysStandClearlyApart) {
    const IndexedImage chart = ChartOf32Days();
    ASSERT_GT(chart.width, 0);
    TracksTextStyle();
    const int eight = TextWidth("8"), height = TextHeight("8");
    struct Label {
        InkBox ink;
        int innerGap;  // between its two digits; -1 for a one-digit day
    };
    std::vector<Label> labels;
    for (int d = 0; d <= 32; ++d) {
        const int x = static_cast<int>(std::floor(d * 17.5 + 40 + 0.5));
        const int day = (14 + d) % 30 + 1;
        char text[4];
        std::snprintf(text, sizeof text, "%2d", day);
        const std::vector<Letter> digits = LettersOf(text, x - eight, 36, height);
        const InkBox tens = InkOf(chart, digits[0].box, kLightGrey).Bounds();
        const InkBox units = InkOf(chart, digits[1].box, kLightGrey).Bounds();
        ASSERT_LE(units.left, units.right) << "day " << day << " has its units digit";
        const bool twoDigits = day >= 10;
        EXPECT_EQ(tens.left <= tens.right, twoDigits) << "day " << day;
        labels.push_back(Label{twoDigits ? InkBox{tens.left, 36, units.right, 36 + height - 1} : units,
                               twoDigits ? units.left - tens.right - 1 : -1});
    }
    CloseSurface();
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].innerGap >= 0) {
            EXPECT_GE(labels[i].innerGap, 1) << "label " << i << ": its digits do not touch";
        }
        if (i == 0) continue;
        const int between = labels[i].ink.left - labels[i - 1].ink.right - 1;
        EXPECT_GE(between, std::max(labels[i - 1].innerGap, labels[i].innerGap) + 3)
            << "labels " << i - 1 << " and " << i << ": " << between << " pixels between, " << labels[i - 1].innerGap
            << " and " << labels[i].innerGap << " inside";
    }
}

}  // namespace
