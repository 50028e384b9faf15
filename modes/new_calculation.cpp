// The Newcalc command: a typed date and time, then the moons for that instant.
#include "modes/new_calculation.h"

#include "ephemeris/moon_model.h"
#include "modes/entry_field.h"
#include "shell/key_reader.h"
#include "shell/menus.h"
#include "skyview/markers.h"
#include "skyview/panel.h"
#include "skyview/projection.h"

uint8_t NewCalculationCommand(ProgramState& state, uint8_t key) {
    KeySet keys = DigitKeys();
    keys.set(keyBackspace).set(keyEnter).set(keyEsc).set(keyQuit).set(keyUp).set(keyDown);
    keys.set(keyLeft).set(keyRight);
    state.acceptedKeys = keys;

    ObservationInstant& t = state.instant;
    key = EnterDate(state, t.day, t.month, t.year, key, state.acceptedKeys);
    if (key == keyEsc || key == keyLeft || key == keyRight) return key;
    key = EnterTime(state, t.hour, t.minute, t.second, state.acceptedKeys);
    ClosePullDown(state, state.menu.currentMenu);
    if (key == keyEnter) {
        state.menu.pullDownOpen = false;
        key = 0;
        ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, state.ephemeris);
        ProjectMoons(state, state.view.centreX, state.view.centreY);
        DrawMoons(state);
        RefreshPanel(state, 0);
    }
    return key;
}
