// Where the moons stand on the screen for the chosen instrument, scale and centre.
#include "skyview/projection.h"

#include <cmath>

#include "ephemeris/instant.h"
#include "ephemeris/instrument_view.h"
#include "platform/graphics.h"

namespace {

struct CompassLayout {
    int16_t north[2], south[2], east[2], west[2];
};

// Where the letters stand for each instrument's axes (ephemeris/instrument_view.h).
constexpr CompassLayout kCompass[InstrumentCount] = {
    {{14, 30}, {14, 46}, {7, 38}, {21, 38}},
    {{14, 46}, {14, 30}, {21, 38}, {7, 38}},
    {{14, 30}, {14, 46}, {21, 38}, {7, 38}},
    {{14, 46}, {14, 30}, {7, 38}, {21, 38}},
};

}  // namespace

void ProjectMoons(ProgramState& state, int16_t centreX, int16_t centreY) {
    MoonMarkers& m = state.markers;
    const MoonEphemeris& e = state.ephemeris;
    const ViewSettings& v = state.view;
    const int p = v.xSign * v.scale;
    const int q = v.ySign * v.scale;
    // A state whose surface was never opened has no aspect factors: take square pixels then.
    const double aspectX = state.layout.aspectX ? state.layout.aspectX : 1.0;
    const double aspectY = state.layout.aspectX ? state.layout.aspectY : 1.0;
    for (int i = 1; i <= 4; ++i) {
        m.prevMarkerX[i] = m.markerX[i];
        m.markerX[i] = static_cast<int16_t>(Round(p * e.westOffset[i] + centreX));
        m.prevMarkerY[i] = m.markerY[i];
        m.markerY[i] = static_cast<int16_t>(Round(q * e.northOffset[i] + centreY));
        m.prevMarkerSize[i] = m.markerSize[i];
        m.markerSize[i] = static_cast<int16_t>(Round(v.scale * moonDiameterKm[i] / JupiterDiameterKm * 2));
        m.prevDialX[i] = m.dialX[i];
        m.dialX[i] = static_cast<int16_t>(
            Round(std::sin(e.orbitAngle[i]) * dialOrbitRadius[i] * aspectY / aspectX) +
            kDialCentreX);
        m.prevDialY[i] = m.dialY[i];
        m.dialY[i] = static_cast<int16_t>(Round(std::cos(e.orbitAngle[i]) * dialOrbitRadius[i]) + kDialCentreY);
    }
}

void DrawCompassLabels(ProgramState& state, int16_t view) {
    SetFillSolid(kBlack);
    FillBar(kCompassArea.x1, kCompassArea.y1, kCompassArea.x2, kCompassArea.y2);
    SetColour(63);
    SetTextStyle(kSmallFont, 1);
    SetUserCharSize(1, 1, 1, 1);
    if (view >= 0 && view <= 3) {
        const CompassLayout& c = kCompass[view];
        DrawText(c.north[0], c.north[1], "N");
        DrawText(c.south[0], c.south[1], "S");
        DrawText(c.east[0], c.east[1], "E");
        DrawText(c.west[0], c.west[1], "W");
        state.view.xSign = instrumentAxes[view].xSign;
        state.view.ySign = instrumentAxes[view].ySign;
    }
    SetTextStyle(LayoutWord(state, 2), 1);
}
