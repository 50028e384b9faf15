// The View choice and the real-time mode that follows the clock second by second.
#include "modes/real_time.h"

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"
#include "platform/services.h"
#include "shell/menus.h"
#include "skyview/markers.h"
#include "skyview/panel.h"
#include "skyview/projection.h"

namespace {

// Time and date come from the one reading whose second changed: read apart, a second that
// ticks over midnight between the two readings would pair 23:59:59 with the next day's date.
ClockReading WaitForNextSecond(const ObservationInstant& instant) {
    uint16_t remembered = instant.second;
    for (;;) {
        ClockReading reading = ReadClock();
        if (reading.second != remembered) return reading;
    }
}

// A clock past the last instant the date text can show ends the mode as a key would, on the
// last second shown.
bool PastLastShown(const ClockReading& r) {
    return InstantAfter(ObservationInstant{r.day, r.month, r.year, r.hour, r.minute, r.second}, kLastShownInstant);
}

}  // namespace

void RunRealTimeMode(ProgramState& state) {
    ObservationInstant& t = state.instant;
    for (;;) {
        ClockReading reading = WaitForNextSecond(t);
        if (PastLastShown(reading)) return;
        t.hour = reading.hour;
        t.minute = reading.minute;
        t.second = reading.second;
        FormatTimeText(t, state.texts);
        t.year = reading.year;
        t.month = reading.month;
        t.day = reading.day;
        FormatDateText(t, state.texts);
        ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, state.ephemeris);
        for (int pass = 0; pass < 4; ++pass) {
            ProjectMoons(state, state.view.centreX, state.view.centreY);
            DrawMoons(state);
        }
        RefreshPanel(state, 0);
        if (KeyWaiting()) return;
    }
}

void MenuEnterAction(ProgramState& state, int16_t menu, int16_t item) {
    ClosePullDown(state, state.menu.currentMenu);
    state.menu.pullDownOpen = false;
    if (menu == 1) {
        state.view.currentView = item;
        RefreshPanel(state, 1);
    } else if (menu == 4) {
        RunRealTimeMode(state);
    }
}
