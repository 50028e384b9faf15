// The masked entry field, one key at a time, and the date and time entries driven by a script.
#include "modes/entry_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "shell/program_state.h"

namespace {

constexpr int kCharWidth = 8;
constexpr int kLineHeight = 8;

struct FieldFixture : ::testing::Test {
    ProgramState state;
    void SetUp() override {
        if (!SurfaceIsOpen()) OpenSurface();
        ClearDevice();
        HeadlessInit(HeadlessOptions{});
        state.layout.charWidth = kCharWidth;
        state.layout.lineHeight = kLineHeight;
        state.layout.menuX[0] = 0;
        state.layout.menuX[2] = 100;
        state.texts.dateMask.Assign("dd/mm/yyyy");
        state.texts.timeMask.Assign("hh:mm:ss");
    }
};

// Keys in a compact spelling: digits as themselves, 'b' Backspace, 'e' Enter, 'x' Esc,
// 'l' Left, 'r' Right, 'u' Up.
std::vector<uint8_t> Keys(const std::string& spelled) {
    std::vector<uint8_t> keys;
    for (char c : spelled) {
        switch (c) {
            case 'b': keys.push_back(keyBackspace); break;
            case 'e': keys.push_back(keyEnter); break;
            case 'x': keys.push_back(keyEsc); break;
            case 'l': keys.push_back(keyLeft); break;
            case 'r': keys.push_back(keyRight); break;
            case 'u': keys.push_back(keyUp); break;
            default: keys.push_back(static_cast<uint8_t>(c)); break;
        }
    }
    return keys;
}

struct FieldCase {
    const char* what;
    const char* start;
    const char* pattern;
    char separator;
    int16_t endPosition;
    int16_t startCursor;
    const char* keys;
    const char* text;
    int16_t cursor;
    int beeps;
};

const FieldCase kFieldCases[] = {
    {"a first digit goes into cell 1", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "0", "01/12/1995", 2, 0},
    {"the second digit leaves the cursor on the separator", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "03", "03/12/1995", 3, 0},
    {"a digit skips the separator", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "031", "03/12/1995", 5, 0},
    {"the digit after the separator fills cell 4", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "037", "03/72/1995", 5, 0},
    {"Backspace puts the template letter back", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "031b", "03/m2/1995", 4, 0},
    {"Backspace steps back over the separator", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "031bb", "0d/m2/1995", 2, 0},
    {"Backspace on cell 1 beeps", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "b", "21/12/1995", 1, 1},
    {"an eleventh digit only beeps", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "01021996777", "01/02/1996", 11, 3},
    {"Backspace from the end steps back into the text", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "01021996b", "01/02/199y", 10, 0},
    {"Esc restores the saved text and keeps the cursor", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "031x", "21/12/1995", 5, 0},
    {"Left restores the saved text", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "9l", "21/12/1995", 2, 0},
    {"Right restores the saved text", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "9r", "21/12/1995", 2, 0},
    {"a key with no meaning changes nothing", "21/12/1995", "dd/mm/yyyy", '/', 11, 1, "u", "21/12/1995", 1, 0},
    {"time: the separator is a colon", "12:00:00", "hh:mm:ss", ':', 9, 1, "2359", "23:59:00", 6, 0},
    {"time: a ninth digit beeps", "12:00:00", "hh:mm:ss", ':', 9, 1, "1234567", "12:34:56", 9, 1},
    {"days: the second cell from a first digit", "5 ", "  ", '\0', 3, 2, "3", "53", 3, 0},
    {"days: a third digit beeps", "5 ", "  ", '\0', 3, 2, "34", "53", 3, 1},
    {"days: Backspace blanks the cell", "53", "  ", '\0', 3, 3, "b", "5 ", 2, 0},
    {"a three-digit year leaves cell 10 beyond the text", "01/01/999", "dd/mm/yyyy", '/', 11, 10, "4", "01/01/999", 11, 0},
};

TEST_F(FieldFixture, KeysChangeTextCursorAndBeepAsTheTableSays) {
    for (const FieldCase& c : kFieldCases) {
        FieldText text(c.start);
        const FieldText saved(c.start);
        const FieldText pattern(c.pattern);
        int16_t cursor = c.startCursor;
        int before = HeadlessBeepCount();
        for (uint8_t key : Keys(c.keys)) {
            ApplyFieldKey(state, 0, 48, cursor, c.endPosition, key, c.separator, pattern, 58, 40,
                          text, saved);
        }
        EXPECT_EQ(std::string(text.View()), c.text) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
        EXPECT_EQ(HeadlessBeepCount() - before, c.beeps) << c.what;
    }
}

// Label width 48 and a space one cell wide put the erase bars two pixels left of the cells.
TEST_F(FieldFixture, DigitBlacksOutItsCellAndIsDrawnInYellow) {
    const int labelWidth = 48;
    const int spaceWidth = TextWidth(" ");
    const int x = state.layout.menuX[0] + kCharWidth + labelWidth + 2;
    const int y = 40;
    SetFillSolid(1);
    FillBar(0, 30, 200, 60);
    FieldText text("21/12/1995");
    const FieldText saved = text;
    int16_t cursor = 1;
    ApplyFieldKey(state, 0, labelWidth, cursor, 11, '8', '/', FieldText("dd/mm/yyyy"), x, y, text, saved);
    const int left = labelWidth + spaceWidth;
    EXPECT_EQ(GetPixel(left, y - 1), 0);
    EXPECT_EQ(GetPixel(left + kCharWidth, y + kLineHeight), 0);
    EXPECT_EQ(GetPixel(left + kCharWidth + 1, y - 1), 1) << "the bar ends at its corner";
    int yellow = 0;
    for (int py = y; py < y + kLineHeight; ++py)
        for (int px = x; px < x + 10 * kCharWidth; ++px) yellow += GetPixel(px, py) == 14;
    EXPECT_GT(yellow, 0);
}

TEST_F(FieldFixture, EscBlacksOutEveryCellOfTheField) {
    const int labelWidth = 48;
    const int left = labelWidth + TextWidth(" ");
    SetFillSolid(1);
    FillBar(0, 30, 200, 60);
    FieldText text("12:34:56");
    const FieldText saved("hh:mm:ss");
    int16_t cursor = 9;
    ApplyFieldKey(state, 0, labelWidth, cursor, 9, keyEsc, ':', FieldText("hh:mm:ss"),
                  kCharWidth + labelWidth + 2, 40, text, saved);
    EXPECT_EQ(std::string(text.View()), "hh:mm:ss");
    for (int cell = 0; cell < 8; ++cell) EXPECT_EQ(GetPixel(left + cell * kCharWidth, 39), 0) << cell;
    EXPECT_EQ(GetPixel(left + 8 * kCharWidth + 1, 39), 1) << "nothing past the last cell's bar";
}

struct NumberCase {
    const char* text;
    int first, last;
    int value;
};

TEST(ReadFieldNumber, ReadsDecimalsAndGivesZeroForAnythingElse) {
    const NumberCase cases[] = {
        {"21/12/1995", 1, 2, 21}, {"21/12/1995", 4, 5, 12}, {"21/12/1995", 7, 10, 1995},
        {"01/01/999", 7, 10, 999}, {" 7", 1, 2, 7}, {"5 ", 1, 2, 0}, {"5 ", 1, 1, 5},
        {"  ", 1, 2, 0}, {"1m", 1, 2, 0}, {"dd/mm/yyyy", 1, 2, 0}, {"", 1, 2, 0},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(ReadFieldNumber(FieldText(c.text), c.first, c.last), c.value)
            << c.text << " " << c.first << ".." << c.last;
    }
}

struct DateCase {
    uint8_t firstKey;
    const char* script;
    bool accepted;
    uint16_t day, month, year;
    int beeps;
};

// The first key starts the entry as it does from the pull-down; a refused date beeps and the
// entry goes on, so those scripts end with Esc and must leave the instant alone.
TEST_F(FieldFixture, DateEntryAcceptsOnlyRealCalendarDates) {
    const DateCase cases[] = {
        {'2', "9 0 2 1 9 9 6 ENTER", true, 29, 2, 1996, 0},
        {'2', "9 0 2 2 0 0 0 ENTER", true, 29, 2, 2000, 0},
        {'2', "9 0 2 1 9 0 0 ENTER ESC", false, 0, 0, 0, 1},
        {'2', "9 0 2 1 9 9 5 ENTER ESC", false, 0, 0, 0, 1},
        {'3', "1 0 4 1 9 9 5 ENTER ESC", false, 0, 0, 0, 1},
        {'0', "0 0 1 1 9 9 5 ENTER ESC", false, 0, 0, 0, 1},
        {'0', "1 1 3 1 9 9 5 ENTER ESC", false, 0, 0, 0, 1},
        {'3', "1 0 2 1 9 9 5 ENTER ESC", false, 0, 0, 0, 1},
        {'2', "9 0 9 0 9 9 9 ENTER", true, 29, 9, 999, 0},
        {'3', "1 BKSP ENTER 3 1 ENTER", true, 31, 12, 1995, 1},
        {'3', "1 1 2 1 9 9 9 ENTER", true, 31, 12, 1999, 0},
    };
    KeySet keys;
    keys.set();
    for (const DateCase& c : cases) {
        char error[128];
        ASSERT_TRUE(HeadlessLoadScript(c.script, error, sizeof error)) << error;
        HeadlessInit(HeadlessOptions{});
        state.texts.dateText.Assign("21/12/1995");
        uint16_t day = 21, month = 12, year = 1995;
        uint8_t end = EnterDate(state, day, month, year, c.firstKey, keys);
        EXPECT_EQ(end, c.accepted ? keyEnter : keyEsc) << c.script;
        if (c.accepted) {
            EXPECT_EQ(day, c.day) << c.script;
            EXPECT_EQ(month, c.month) << c.script;
            EXPECT_EQ(year, c.year) << c.script;
        } else {
            EXPECT_EQ(day, 21) << c.script;
            EXPECT_EQ(month, 12) << c.script;
            EXPECT_EQ(std::string(state.texts.dateText.View()), "21/12/1995") << c.script;
        }
        EXPECT_EQ(HeadlessBeepCount(), c.beeps) << c.script;
    }
}

TEST_F(FieldFixture, DateEntryStartedWithEnterAcceptsTheShownDateUnchecked) {
    state.texts.dateText.Assign("31/02/1995");
    uint16_t day = 7, month = 7, year = 7;
    EXPECT_EQ(EnterDate(state, day, month, year, keyEnter, KeySet{}), keyEnter);
    EXPECT_EQ(day, 7);
    EXPECT_EQ(std::string(state.texts.dateText.View()), "31/02/1995");
}

TEST_F(FieldFixture, TimeEntryRefusesImpossibleTimesSilently) {
    char error[128];
    ASSERT_TRUE(HeadlessLoadScript("2 4 0 0 0 0 ENTER BKSP BKSP BKSP BKSP BKSP BKSP "
                                   "2 3 5 9 5 9 ENTER", error, sizeof error)) << error;
    HeadlessInit(HeadlessOptions{});
    state.texts.timeText.Assign("12:00:00");
    uint16_t hour = 12, minute = 0, second = 0;
    KeySet keys;
    keys.set();
    EXPECT_EQ(EnterTime(state, hour, minute, second, keys), keyEnter);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 59);
    EXPECT_EQ(second, 59);
    EXPECT_EQ(HeadlessBeepCount(), 0) << "24:00:00 is refused without a beep";
}

TEST_F(FieldFixture, AbandonedTimeEntryRestoresTheTextAndKeepsTheInstant) {
    char error[128];
    ASSERT_TRUE(HeadlessLoadScript("1 1 UP LEFT", error, sizeof error)) << error;
    HeadlessInit(HeadlessOptions{});
    state.texts.timeText.Assign("12:34:56");
    uint16_t hour = 12, minute = 34, second = 56;
    KeySet keys;
    keys.set();
    EXPECT_EQ(EnterTime(state, hour, minute, second, keys), keyLeft);
    EXPECT_EQ(std::string(state.texts.timeText.View()), "12:34:56");
    EXPECT_EQ(hour, 12);
}

}  // namespace
