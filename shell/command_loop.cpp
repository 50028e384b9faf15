// The main command loop and the table that hands an open pull-down's keys to its command.
#include "shell/command_loop.h"

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"
#include "modes/animation.h"
#include "modes/new_calculation.h"
#include "modes/real_time.h"
#include "modes/tracks.h"
#include "platform/services.h"
#include "shell/key_reader.h"
#include "shell/menus.h"
#include "skyview/panel.h"
#include "skyview/position_table.h"

namespace {

// The open pull-down's command takes the key and gives back the one to dispatch next.
uint8_t DispatchMenuKey(ProgramState& state, int menu, uint8_t key) {
    AnimationSettings& animation = state.animation;
    switch (menu) {
        case 0: return NewCalculationCommand(state, key);
        case 2: return TracksCommand(state, key);
        case 3:
            return AnimationCommand(state, key, animation.incrementHours,
                                    animation.incrementMinutes, animation.incrementSeconds);
        default: return key;
    }
}

KeySet LoopKeys(const ProgramState& state) {
    KeySet keys;
    keys.set(keyQuit).set(keyLeft).set(keyRight);
    if (state.pictures.pictureFileLoaded) {
        keys |= DigitKeys();
        keys.set(keyEnter).set(keyEsc).set('T').set(keyUp).set(keyDown);
    }
    return keys;
}

void MoveAlongMenuBar(ProgramState& state, int step) {
    MenuState& menu = state.menu;
    DrawMenuTitle(state, menu.currentMenu, 62, 0);
    if (menu.pullDownOpen) ClosePullDown(state, menu.currentMenu);
    menu.currentMenu = static_cast<int16_t>((menu.currentMenu + step) % 5);
    DrawMenuTitle(state, menu.currentMenu, 0, 7);
    if (menu.pullDownOpen) OpenPullDown(state, menu.currentMenu);
}

// Up and Down repaint the line they leave and the one they reach with different colour pairs.
void MoveViewHighlight(ProgramState& state, bool up) {
    MenuState& menu = state.menu;
    if (menu.currentMenu != 1 || !menu.pullDownOpen) return;
    int n = LayoutWord(state, 20);
    if (n < 1) return;  // a file with no View lines would divide by zero
    int item = menu.highlightedItem;
    if (up) {
        DrawViewItem(state, 1, item, 63, 1);
        item = (n - 1 + item) % n;
        menu.highlightedItem = static_cast<int16_t>(item);
        DrawViewItem(state, 1, item, 62, 0);
    } else {
        DrawViewItem(state, 1, item, 0, 7);
        item = (item + 1) % n;
        menu.highlightedItem = static_cast<int16_t>(item);
        DrawViewItem(state, 1, item, 63, 56);
    }
}

void Zoom(ProgramState& state, int step) {
    ViewSettings& view = state.view;
    bool allowed = step > 0 ? view.scale < view.maxScale : view.scale > 10;
    if (!allowed) {
        Beep();
        return;
    }
    view.scale = static_cast<int16_t>(view.scale + step);
    const ObservationInstant& t = state.instant;
    ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, state.ephemeris);
    RedrawSkyView(state);
    // The instant may hold a date accepted in an abandoned entry: the boxes name the instant
    // whose moons now stand in the view.
    FormatDateText(t, state.texts);
    FormatTimeText(t, state.texts);
    RefreshPanel(state, 0);
}

// A pan can push a moon out of the view or bring it back: the table's colours follow it.
void Pan(ProgramState& state, int step) {
    state.view.centreX = static_cast<int16_t>(state.view.centreX + step);
    RedrawSkyView(state);
    ShowPositionTable(state, state.markers.markerX);
}

void PanLeft(ProgramState& state) {
    if (state.view.scale + 60 < state.view.centreX) Pan(state, -5);
}

void PanRight(ProgramState& state) {
    if (639 - (state.view.maxScale + 60) > state.view.centreX) Pan(state, 10);
}

void ToggleTracking(ProgramState& state) {
    if (!state.trackingOn) {
        state.trackingOn = true;
        return;
    }
    state.trackingOn = false;
    RedrawSkyView(state);
    ResetDial(state);
}

void EnterKey(ProgramState& state) {
    MenuState& menu = state.menu;
    if (!menu.pullDownOpen && menu.currentMenu != 4) {
        menu.pullDownOpen = true;
        OpenPullDown(state, menu.currentMenu);
    } else {
        MenuEnterAction(state, menu.currentMenu, menu.highlightedItem);
    }
}

void DispatchLoopKey(ProgramState& state, uint8_t key) {
    switch (key) {
        case keyLeft: MoveAlongMenuBar(state, 4); break;
        case keyRight: MoveAlongMenuBar(state, 1); break;
        case keyUp: MoveViewHighlight(state, true); break;
        case keyDown: MoveViewHighlight(state, false); break;
        case '8': Zoom(state, 2); break;
        case '2': Zoom(state, -2); break;
        case '4': PanLeft(state); break;
        case '6': PanRight(state); break;
        case 'T': ToggleTracking(state); break;
        case keyEnter: EnterKey(state); break;
        case keyEsc:
            if (state.menu.pullDownOpen) {
                state.menu.pullDownOpen = false;
                ClosePullDown(state, state.menu.currentMenu);
            }
            break;
        default: break;
    }
}

}  // namespace

void RunCommandLoop(ProgramState& state) {
    state.menu.highlightedItem = 0;
    state.menu.pullDownOpen = false;
    for (;;) {
        state.acceptedKeys = LoopKeys(state);
        uint8_t key = ReadCommandKey(state.acceptedKeys);
        bool digit = key >= '0' && key <= '9';
        if (state.menu.pullDownOpen && (key == keyEnter || digit)) {
            key = DispatchMenuKey(state, state.menu.currentMenu, key);
        }
        if (key == keyQuit) return;
        DispatchLoopKey(state, key);
    }
}
