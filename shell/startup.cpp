// Start-up, defaults and shutdown: the program's one way in and one way out.
#include "shell/startup.h"

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "shell/command_loop.h"
#include "shell/menus.h"
#include "shell/picture_file.h"
#include "shell/title_screens.h"
#include "skyview/markers.h"
#include "skyview/panel.h"

namespace {

// Without the picture file the words are zero: a zero factor of the character size counts as 1.
int FactorOrOne(int16_t word) { return word != 0 ? word : 1; }

void DrawMenuBar(const ProgramState& state) {
    DrawMenuTitle(state, state.menu.currentMenu, kBlack, kLightGrey);
    for (int i = 0; i < 5; ++i) {
        SetColour(i == 0 ? kBlack : 62);
        DrawText(state.layout.menuX[i], 2, menuTitles[i]);
    }
}

void ReadInstantFromClock(ProgramState& state) {
    // One reading for both: the date and the time always belong to the same instant.
    const ClockReading clock = ReadClock();
    state.instant.hour = clock.hour;
    state.instant.minute = clock.minute;
    state.instant.second = clock.second;
    state.instant.year = clock.year;
    state.instant.month = clock.month;
    state.instant.day = clock.day;
    // A clock beyond the year 9999 would give a date the ten cells cannot show.
    if (InstantAfter(state.instant, kLastShownInstant)) state.instant = kLastShownInstant;
    FormatTimeText(state.instant, state.texts);
    FormatDateText(state.instant, state.texts);
}

}  // namespace

void SetMenuTextStyle(const ProgramState& state) {
    SetTextStyle(LayoutWord(state, kWordMenuFont), 1);
    SetUserCharSize(FactorOrOne(LayoutWord(state, kWordCharMultX)), FactorOrOne(LayoutWord(state, kWordCharDivX)),
                    FactorOrOne(LayoutWord(state, kWordCharMultY)), FactorOrOne(LayoutWord(state, kWordCharDivY)));
}

void OpenGraphics(ProgramState& state) {
    OpenSurface();
    SelectBiosFont8x8();
    GetAspectRatio(state.layout.aspectX, state.layout.aspectY);
}

void SetDefaults(ProgramState& state) {
    SetMenuTextStyle(state);
    for (int i = 1; i <= 4; ++i) {
        state.markers.markerX[i] = -1;
        state.markers.markerY[i] = -1;
    }
    state.menu.currentMenu = 0;
    state.view.currentView = 0;
    state.view.xSign = 1;
    state.view.ySign = -1;
    state.view.scale = 10;
    state.layout.lineHeight = static_cast<int16_t>(TextHeight("Tg"));
    state.layout.charWidth = static_cast<int16_t>(TextWidth("G"));
    state.layout.menuX[0] = 1;
    state.animation.incrementText.Assign("hh:mm:ss");
    state.animation.incrementMask.Assign("hh:mm:ss");
    state.animation.incrementHours = 0;
    state.animation.incrementMinutes = 0;
    state.animation.incrementSeconds = 0;
    for (int i = 1; i <= 5; ++i)
        state.layout.menuX[i] = static_cast<int16_t>(state.layout.menuX[i - 1] + TextWidth(menuTitles[i - 1]));
    state.tracks.trackDays = 28;
    state.view.maxScale = 44;
    state.view.diskColour = kCyan;
    state.view.centreX = 320;
    state.view.centreY = 84;
    ReadInstantFromClock(state);
    state.trackingOn = false;
}

int RunProgram(ProgramState& state) {
    ClearTextScreen();
    LoadMenuPictureFile(state);
    OpenGraphics(state);
    ShowTitleScreen(state);
    SetDefaults(state);
    DrawMenuBar(state);
    DrawPanelLayout(state);
    const ObservationInstant& t = state.instant;
    ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, state.ephemeris);
    DrawJupiterDisk(state);
    RefreshPanel(state, 2);
    RunCommandLoop(state);
    ShowClosingScreen(state);
    ReadLine();
    CloseSurface();
    return 0;
}
