// View orientation (the four instruments), compass letters and the screen projection.
#pragma once

#include <cstdint>

#include "shell/program_state.h"

inline constexpr const char* viewNames[4] = {"Binoculars ", "Astro Scope", "* Diagonal ",
                                             "Other      "};
inline constexpr double dialOrbitRadius[5] = {0, 19.48, 31, 49.43, 87};
inline constexpr int kDialCentreX = 485;
inline constexpr int kDialCentreY = 253;

// A rectangle of screen pixels, corners included.
struct ScreenArea {
    int x1, y1, x2, y2;
    constexpr bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
// What a full redraw of the sky view clears. Marker pixels stand only inside it: one drawn on
// the frame or above or below the view would never be removed again.
inline constexpr ScreenArea kSkyViewArea{5, 25, 636, 143};
// The compass letters' corner of the sky view.
inline constexpr ScreenArea kCompassArea{7, 27, 29, 53};

void ProjectMoons(ProgramState& state, int16_t centreX, int16_t centreY);
void DrawCompassLabels(ProgramState& state, int16_t view);
