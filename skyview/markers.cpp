// Jupiter's disk, the moon markers (transits and occultations pixel by pixel) and the dial dots.
#include "skyview/markers.h"

#include <cmath>

#include "ephemeris/instant.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "skyview/projection.h"

namespace {

// A marker whose rectangle reaches left of x 3 or right of x 636 is not drawn at all (its row
// in the table turns red); within these limits only the pixels inside the view are drawn.
constexpr int kMarkerLeftLimit = 3;
constexpr int kMarkerRightLimit = 636;

struct Offset {
    int dx, dy;
};
constexpr Offset kOnePixel[] = {{0, 0}};
constexpr Offset kBlock[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr Offset kPlus[] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};

// A marker's rectangle may reach past the sky view, where nothing of it was drawn: only the
// part inside is put back, so the frame and what lies beyond are never written.
void EraseMarker(int left, int top, const uint8_t* background) {
    const ScreenArea& a = kSkyViewArea;
    SetViewPort(a.x1, a.y1, a.x2, a.y2, true);
    PutImage(left - a.x1, top - a.y1, background);
    SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
}

}  // namespace

void DrawJupiterDisk(const ProgramState& state) {
    const ViewSettings& v = state.view;
    SetColour(v.diskColour);
    SetFillSolid(v.diskColour);
    // The product in 32 bits, the quotient in reals; without aspect factors the disk is round.
    const int32_t product = int32_t{v.scale} * state.layout.aspectX;
    const int radiusY = state.layout.aspectY ? Round(static_cast<double>(product) / state.layout.aspectY) : v.scale;
    FillEllipse(v.centreX, v.centreY, v.scale, radiusY);
}

void PlotMarkerPixel(const ProgramState& state, int moon, int x, int y) {
    if (!kSkyViewArea.Holds(x, y)) return;
    const int colour = GetPixel(x, y);
    if (colour == kBlack) {
        VideoWritePixel(x, y, static_cast<uint8_t>(moonColours[moon] & 0x7F));
    } else if (colour == kCyan) {
        if (std::cos(state.ephemeris.orbitAngle[moon]) > 0) PutPixel(x, y, moonColours[moon]);
    } else {
        PutPixel(x, y, moonColours[moon]);
    }
}

void DrawMarker(const ProgramState& state, int moon, int size) {
    const Offset* shape = kOnePixel;
    int count = 1;
    if (size == 2) {
        shape = kBlock;
        count = 4;
    } else if (size == 3) {
        shape = kPlus;
        count = 5;
    }
    const int x = state.markers.markerX[moon], y = state.markers.markerY[moon];
    for (int k = 0; k < count; ++k) PlotMarkerPixel(state, moon, x + shape[k].dx, y + shape[k].dy);
}

void DrawSkyMarkers(ProgramState& state) {
    MoonMarkers& m = state.markers;
    for (int i = 1; i <= 4; ++i) {
        const int h = m.prevMarkerSize[i] / 2;
        const int left = m.prevMarkerX[i] - h;
        if (!state.trackingOn && left >= kMarkerLeftLimit && m.prevMarkerX[i] + h <= kMarkerRightLimit)
            EraseMarker(left, m.prevMarkerY[i] - h, m.markerBackground[i]);
    }
    for (int i = 1; i <= 4; ++i) {
        const int h = m.markerSize[i] / 2;
        const int left = m.markerX[i] - h, right = m.markerX[i] + h;
        if (left < kMarkerLeftLimit || right > kMarkerRightLimit) continue;
        if (!state.trackingOn) SaveRect(left, m.markerY[i] - h, right, m.markerY[i] + h, m.markerBackground[i]);
        DrawMarker(state, i, m.markerSize[i]);
    }
}

void DrawDialDots(ProgramState& state) {
    const MoonMarkers& m = state.markers;
    for (int i = 1; i <= 4; ++i) {
        if (!state.trackingOn) PutPixel(m.prevDialX[i], m.prevDialY[i], kBlack);
        PutPixel(m.dialX[i], m.dialY[i], moonColours[i]);
    }
}

void DrawMoons(ProgramState& state) {
    DrawSkyMarkers(state);
    DrawDialDots(state);
}
