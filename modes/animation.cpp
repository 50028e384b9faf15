// The Animation command: the increment field and the stepping loop.
#include "modes/animation.h"

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"
#include "modes/entry_field.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "shell/key_reader.h"
#include "shell/menus.h"
#include "skyview/markers.h"
#include "skyview/panel.h"
#include "skyview/projection.h"

namespace {

bool IsAbandonKey(uint8_t key) { return key == keyEsc || key == keyLeft || key == keyRight; }

// Reads the typed step; false (nothing stored) while the field is incomplete or impossible.
bool ReadIncrement(const AnimationSettings& animation, uint16_t& hours, uint16_t& minutes,
                   uint16_t& seconds) {
    const FieldText& text = animation.incrementText;
    const FieldText& mask = animation.incrementMask;
    for (std::size_t i = 0; i < text.length; ++i) {
        if (text[i] != ':' && i < mask.length && text[i] == mask[i]) return false;
    }
    int h = ReadFieldNumber(text, 1, 2);
    int m = ReadFieldNumber(text, 4, 5);
    int s = ReadFieldNumber(text, 7, 8);
    if (h > 23 || m > 59 || s > 59) return false;
    hours = static_cast<uint16_t>(h);
    minutes = static_cast<uint16_t>(m);
    seconds = static_cast<uint16_t>(s);
    return true;
}

// Runs the field from the starting key; returns the key that ended it.
uint8_t EditIncrement(ProgramState& state, uint8_t key, uint16_t& hours, uint16_t& minutes,
                      uint16_t& seconds) {
    KeySet keys = DigitKeys();
    keys.set(keyBackspace).set(keyEnter).set(keyEsc).set(keyLeft).set(keyRight);
    SetFillSolid(0);
    SetColour(62);
    FieldText& text = state.animation.incrementText;
    const FieldText savedText = text;
    int16_t cursor = 1;
    int menu = state.menu.currentMenu;
    int labelWidth = TextWidth(" Increment: ");
    int x = MenuTitleX(state, 3) + state.layout.charWidth + labelWidth + 2;
    int y = FirstLineTop(state, 3) + 14;
    const FieldText& mask = state.texts.timeMask;
    ApplyFieldKey(state, menu, labelWidth, cursor, 9, key, ':', mask, x, y, text, savedText);
    if (key == keyEnter) return key;
    for (;;) {
        key = ReadCommandKey(keys);
        ApplyFieldKey(state, menu, labelWidth, cursor, 9, key, ':', mask, x, y, text, savedText);
        if (IsAbandonKey(key)) return key;
        if (key == keyEnter && ReadIncrement(state.animation, hours, minutes, seconds)) return key;
    }
}

// Each pass shows one instant throughout: the boxes name the instant whose positions are on
// the screen, so a stop at a transit leaves the instant that is shown. The chain of steps
// repeats until a key is waiting, so one step is taken even when a key was typed ahead. The
// screen is made to show the starting instant first, since a date accepted without its time
// is not drawn yet. A step past the last instant the date text can show ends the animation as
// a key would.
void RunAnimation(ProgramState& state, uint16_t hours, uint16_t minutes, uint16_t seconds) {
    DrawAnimationPass(state);
    for (;;) {
        ObservationInstant next = state.instant;
        AdvanceInstant(next, hours, minutes, seconds);
        if (InstantAfter(next, kLastShownInstant)) return;
        state.instant = next;
        DrawAnimationPass(state);
        if (KeyWaiting()) return;
    }
}

}  // namespace

void DrawAnimationPass(ProgramState& state) {
    const ObservationInstant& t = state.instant;
    ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, state.ephemeris);
    for (int pass = 0; pass < 4; ++pass) {
        ProjectMoons(state, state.view.centreX, state.view.centreY);
        DrawMoons(state);
    }
    FormatTimeText(t, state.texts);
    FormatDateText(t, state.texts);
    RefreshPanel(state, 0);
}

void AdvanceInstant(ObservationInstant& instant, uint16_t incrementHours,
                    uint16_t incrementMinutes, uint16_t incrementSeconds) {
    ObservationInstant& t = instant;
    t.second = static_cast<uint16_t>(t.second + incrementSeconds);
    t.minute = static_cast<uint16_t>(t.minute + incrementMinutes + t.second / 60);
    t.second = static_cast<uint16_t>(t.second % 60);
    t.hour = static_cast<uint16_t>(t.hour + incrementHours + t.minute / 60);
    t.minute = static_cast<uint16_t>(t.minute % 60);
    if (t.hour > 23) {
        t.hour = static_cast<uint16_t>(t.hour % 24);
        t.day = static_cast<uint16_t>(t.day + 1);
    }
    bool leap = IsLeapYear(t.year);
    bool longMonth = t.month == 1 || t.month == 3 || t.month == 5 || t.month == 7 ||
                     t.month == 8 || t.month == 10 || t.month == 12;
    bool shortMonth = t.month == 4 || t.month == 6 || t.month == 9 || t.month == 11;
    if (longMonth && t.day > 31) {
        t.day = 1;
        t.month = static_cast<uint16_t>(t.month % 12 + 1);
        if (t.month == 1) t.year = static_cast<uint16_t>(t.year + 1);
    } else if (shortMonth && t.day > 30) {
        t.day = 1;
        t.month = static_cast<uint16_t>(t.month + 1);
    } else if (t.month == 2 && t.day > 28 + (leap ? 1 : 0)) {
        t.day = 1;
        t.month = 3;
    }
}

uint8_t AnimationCommand(ProgramState& state, uint8_t key, uint16_t& incrementHours,
                         uint16_t& incrementMinutes, uint16_t& incrementSeconds) {
    key = EditIncrement(state, key, incrementHours, incrementMinutes, incrementSeconds);
    if (incrementHours + incrementMinutes + incrementSeconds == 0) return 0;
    state.menu.pullDownOpen = false;
    ClosePullDown(state, state.menu.currentMenu);
    FormatTimeText(state.instant, state.texts);
    FormatDateText(state.instant, state.texts);
    if (key == keyEsc) return 0;
    RunAnimation(state, incrementHours, incrementMinutes, incrementSeconds);
    return 0;
}
