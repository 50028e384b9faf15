// The information panel: the four framed regions, the value boxes, the dial and the redraw
// sequences of the sky view.
#include "skyview/panel.h"

#include <cmath>

#include "ephemeris/instant.h"
#include "platform/graphics.h"
#include "skyview/markers.h"
#include "skyview/position_table.h"
#include "skyview/projection.h"

void DrawFramedBox(int x, int y, int w, int h, int fill) {
    SetColour(kDarkGrey);
    DrawRectangle(x, y, x + w, y + h);
    SetFillSolid(fill);
    FloodFill(x + 1, y + 1, kDarkGrey);
    // Lit from the top right; on a black box the light edge is only light grey.
    const int light = fill != kBlack ? kWhite : kLightGrey;
    for (int k = 0; k < 4; ++k) {
        SetColour(light);
        DrawLine(x - k, y - k, x + w + k, y - k);
        DrawLine(x + w + k, y - k, x + w + k, y + h + k);
        SetColour(kDarkGrey);
        DrawLine(x - k, y - k, x - k, y + h + k);
        DrawLine(x - k, y + h + k, x + w + k, y + h + k);
    }
}

void DrawBevelBox(int x, int y, int w, int h, int fill, bool raised) {
    SetColour(kDarkGrey);
    DrawRectangle(x, y, x + w, y + h);
    SetFillSolid(fill);
    FloodFill(x + 1, y + 1, kDarkGrey);
    const int first = raised ? kWhite : kDarkGrey;
    const int second = raised ? kDarkGrey : kWhite;
    SetColour(first);
    DrawLine(x, y, x + w, y);
    DrawLine(x + w, y, x + w, y + h);
    SetColour(second);
    DrawLine(x + w, y + h, x, y + h);
    DrawLine(x, y + h, x, y);
}

void DrawJupiterRing(const ProgramState& state) {
    const double aspectX = state.layout.aspectX ? state.layout.aspectX : 1.0;
    const double aspectY = state.layout.aspectX ? state.layout.aspectY : 1.0;
    for (int a = 0; a <= 360; ++a) {
        const double angle = a * RadiansPerDegree;
        // The dial centre's x is added before rounding, its y after.
        const int x = Round(std::sin(angle) * 3.4 * aspectY / aspectX + kDialCentreX);
        const int y = Round(std::cos(angle) * 3.4) + kDialCentreY;
        PutPixel(x, y, kGreen);
    }
}

void DrawPanelLayout(const ProgramState& state) {
    DrawFramedBox(4, 160, 166, 54, kLightGrey);
    const int w = TextWidth("Date:");
    for (int y = 166; y <= 198; y += 16) DrawBevelBox(12, y, w + 8, 10, kLightGrey, true);
    for (int y = 166; y <= 198; y += 16) DrawBevelBox(67, y, 96, 10, kLightGrey, false);
    SetColour(kBlack);
    DrawText(18, 168, "Date:");
    DrawText(18, 184, "Time:");
    DrawText(18, 200, "View:");
    DrawFramedBox(4, 26, 632, 118, kBlack);
    DrawFramedBox(4, 233, 305, 112, kLightGrey);
    for (int y = 278; y <= 326; y += 16) DrawBevelBox(8, y, 297, 10, kLightGrey, false);
    DrawBevelBox(94, 241, 120, 12, kLightGrey, true);
    DrawBevelBox(94, 261, 50, 12, kLightGrey, true);
    DrawBevelBox(164, 261, 50, 12, kLightGrey, true);
    DrawBevelBox(220, 241, 85, 32, kLightGrey, true);
    DrawFramedBox(332, 159, 305, 186, kBlack);
    SetColour(kBlack);
    DrawText(122, 244, "Distances");
    DrawText(108, 264, "N-S");
    DrawText(178, 264, "E-W");
    DrawText(224, 244, "Angle from");
    DrawText(228, 254, "Inf.Conj.");
    DrawText(224, 264, "(degrees)");
    DrawJupiterRing(state);
}

void ShowDateTimeBoxes(const ProgramState& state) {
    SetFillSolid(kLightGrey);
    SetColour(kBlack);
    FillBar(68, 167, 162, 175);
    DrawText(72, 168, state.texts.dateText.View());
    FillBar(68, 183, 162, 191);
    DrawText(72, 184, state.texts.timeText.View());
}

void ShowViewBox(ProgramState& state) {
    SetFillSolid(kLightGrey);
    SetColour(kBlack);
    FillBar(68, 199, 162, 207);
    const int16_t view = state.view.currentView;
    DrawText(72, 200, view >= 0 && view <= 3 ? viewNames[view] : "");
    DrawCompassLabels(state, state.view.currentView);
    ProjectMoons(state, state.view.centreX, state.view.centreY);
    DrawMoons(state);
}

// The table comes after the View box, so it judges visibility by the positions just projected:
// a turned or mirrored picture can move a moon into the view or out of it.
void RefreshPanel(ProgramState& state, int selector) {
    SetFillSolid(kBlack);
    if (selector == 0 || selector == 2) ShowDateTimeBoxes(state);
    if (selector == 1 || selector == 2) ShowViewBox(state);
    if (selector >= 0 && selector <= 2) ShowPositionTable(state, state.markers.markerX);
}

void RedrawSkyView(ProgramState& state) {
    SetViewPort(kSkyViewArea.x1, kSkyViewArea.y1, kSkyViewArea.x2, kSkyViewArea.y2, true);
    ClearViewPort();
    SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
    DrawCompassLabels(state, state.view.currentView);
    ProjectMoons(state, state.view.centreX, state.view.centreY);
    DrawJupiterDisk(state);
    // The backgrounds saved under the old markers belong to the picture just cleared: putting
    // them back would leave bits of it on the new one. The previous positions are made to fall
    // outside the view so that nothing is erased; the dial is not redrawn, so its dots are.
    for (int i = 1; i <= 4; ++i) state.markers.prevMarkerX[i] = -1;
    DrawMoons(state);
    if (state.menu.pictureShown) state.menu.skyViewRedrawnUnder = true;
}

void ResetDial(ProgramState& state) {
    SetFillSolid(kBlack);
    FillBar(333, 159, 636, 344);
    DrawJupiterRing(state);
    DrawDialDots(state);
}
