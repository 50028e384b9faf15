// The Tracks command: the days field and the moon tracks chart on display page 1.
#include "modes/tracks.h"

#include <cmath>
#include <cstdio>

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"
#include "modes/entry_field.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "shell/key_reader.h"
#include "shell/menus.h"
#include "skyview/markers.h"

namespace {

constexpr int kAxisLeft = 40;
constexpr int kAxisRight = 600;
constexpr int kBandTop = 167;
constexpr int kBandBottom = 173;
constexpr int kCentreLine = 170;

bool IsAbandonKey(uint8_t key) { return key == keyEsc || key == keyLeft || key == keyRight; }

FieldText DaysText(int16_t days) {
    char digits[8];
    std::snprintf(digits, sizeof digits, days < 10 ? " %d" : "%d", days);
    return FieldText(digits);
}

// Only the first cell counts when the second is blank: "5 " is not a number as it stands.
int16_t DaysFromText(const FieldText& text) {
    int last = text.length >= 2 && text[1] == ' ' ? 1 : 2;
    int days = ReadFieldNumber(text, 1, last);
    if (days == 0) days = 28;
    if (days > 32) days = 32;
    return static_cast<int16_t>(days);
}

// Runs the days field from a first digit; returns the key that ended it.
uint8_t EditDays(ProgramState& state, uint8_t key, FieldText& text) {
    KeySet keys = DigitKeys();
    keys.set(keyBackspace).set(keyEnter).set(keyEsc).set(keyLeft).set(keyRight);
    int labelWidth = TextWidth(" Days: ");
    int x = MenuTitleX(state, 2) + state.layout.charWidth + labelWidth + 2;
    int y = FirstLineTop(state, 2) + 14;
    text.Clear();
    text.Append(static_cast<char>(key));
    text.Append(' ');
    const FieldText savedText = text;
    int16_t cursor = 2;
    SetFillSolid(0);
    FillBar(x, y, x + 2 * state.layout.charWidth, y + state.layout.lineHeight);
    SetColour(62);
    DrawText(x, y, text.View());
    const FieldText blanks("  ");
    do {
        key = ReadCommandKey(keys);
        ApplyFieldKey(state, 2, labelWidth, cursor, 3, key, '\0', blanks, x, y, text, savedText);
    } while (key != keyEnter && !IsAbandonKey(key));
    return key;
}

void DrawTitle(uint16_t month) {
    const char* title = month >= 1 && month <= 12 ? monthNames[month] : "";
    SetColour(56);
    SetTextStyle(kSmallFont, 6);
    int w = TextWidth(title);
    for (int i = 1; i <= 3; ++i) DrawText((640 - w) / 2 - i, 14 - i, title);
    SetColour(63);
    DrawText((636 - w) / 2 - 3, 10, title);
}

// Where the chart stops: at its right end, or earlier at the last instant the program's dates
// can show (31/12/9999 23:59:59), so no day line or curve point stands beyond it.
struct ChartEnd {
    int lastLine;  // the last day line drawn, 0..days
    int lastX;     // the last pixel column of the band and the curves
};

ChartEnd ChartEndOf(int days, double jd0) {
    const ObservationInstant& e = kLastShownInstant;
    // Half a second's grace: the two day numbers are rounded reals.
    double left = JulianDayFromDate(e.day, e.month, e.year, e.hour, e.minute, e.second) - jd0 + 0.5 / 86400;
    if (left < 0) left = 0;
    if (left >= days) return ChartEnd{days, kAxisRight};
    return ChartEnd{static_cast<int>(std::floor(left)), kAxisLeft + static_cast<int>(std::floor(left * 560 / days))};
}

void DrawDayLines(int days, double jd0, int lastLine) {
    double pixelsPerDay = 560.0 / days;
    for (int d = 0; d <= lastLine; ++d) {
        int x = Round(d * pixelsPerDay + kAxisLeft);
        SetColour(56);
        DrawLine(x, 50, x, kBandTop);
        DrawLine(x, kBandBottom, x, 300);
        uint16_t day, month, year, hour, minute, second;
        DateFromJulianDay(jd0 + d, day, month, year, hour, minute, second);
        char label[8];
        std::snprintf(label, sizeof label, "%2u", static_cast<unsigned>(day % 100));
        SetColour(7);
        DrawText(x - TextWidth("8"), 36, label);
    }
}

// One point per pixel column of uniform circular motion from the computed angle; points behind
// the planet within one radius of the centre line are hidden by it.
void DrawMoonCurve(const ProgramState& state, int moon, int days, int lastX) {
    double span = days * TwoPi / moonPeriodDays[moon];
    double a = state.ephemeris.orbitAngle[moon];
    double aEnd = a + span;
    double step = span / 560;
    int x = kAxisLeft;
    for (int column = 0; column <= 2 * 560; ++column) {
        double s = std::sin(a) * trackAmplitude[moon];
        int y = Round(s * 3 + kCentreLine);
        if (!(std::cos(a) < 0 && std::fabs(s) < 1)) PutPixel(x, y, moonColours[moon]);
        ++x;
        a += step;
        if (a > aEnd || x > lastX) break;
    }
}

void WaitForOneKey() {
    if (ReadKeyByte() == 0 && KeyWaiting()) ReadKeyByte();
}

}  // namespace

void PlotMoonTracks(ProgramState& state, uint16_t day, uint16_t month, uint16_t year,
                    uint16_t hour, uint16_t minute, uint16_t second) {
    ComputeMoonPositions(day, month, year, hour, minute, second, state.ephemeris);
    // The plot's sizes are fixed sizes: the menu file's character scaling must not stretch them.
    SetUserCharSize(1, 1, 1, 1);
    DrawTitle(month);
    double jd0 = JulianDayFromDate(day, month, year, hour, minute, second);
    // The days are clamped by the command; a damaged value must not stall the curve loop.
    int days = state.tracks.trackDays;
    if (days < 1) days = 1;
    if (days > 32) days = 32;
    const ChartEnd end = ChartEndOf(days, jd0);
    SetColour(7);
    DrawLine(kAxisLeft, kBandTop, end.lastX, kBandTop);
    DrawLine(kAxisLeft, kBandBottom, end.lastX, kBandBottom);
    SetTextStyle(kSmallFont, 4);
    FixedText<40> message("Lines intersect tracks at ");
    message.Append(state.texts.timeText.View());
    DrawText(kAxisLeft, 310, message.View());
    DrawDayLines(days, jd0, end.lastLine);
    SetTextStyle(kDefaultFont, 1);
    for (int moon = 1; moon <= 4; ++moon) DrawMoonCurve(state, moon, days, end.lastX);
    SetColour(7);
    WaitForOneKey();
}

uint8_t TracksCommand(ProgramState& state, uint8_t key) {
    FieldText text = DaysText(state.tracks.trackDays);
    if (key == keyEnter) {
        int labelWidth = TextWidth(" Days: ");
        int x = MenuTitleX(state, 2) + state.layout.charWidth + labelWidth + 2;
        SetColour(62);
        DrawText(x, FirstLineTop(state, 2) + 14, text.View());
    } else {
        key = EditDays(state, key, text);
        ClosePullDown(state, state.menu.currentMenu);
        if (key == keyEnter) {
            key = 0;
            state.menu.pullDownOpen = false;
        }
    }
    state.tracks.trackDays = DaysFromText(text);
    SetActivePage(1);
    SetVisualPage(1);
    ClearDevice();
    const ObservationInstant& t = state.instant;
    // The main page comes back as it was, and so do the positions it shows: a later pan or
    // change of instrument must draw the moons that the Date and Time boxes name.
    const MoonEphemeris shown = state.ephemeris;
    PlotMoonTracks(state, t.day, t.month, t.year, t.hour, t.minute, t.second);
    state.ephemeris = shown;
    SetActivePage(0);
    SetVisualPage(0);
    return key;
}
