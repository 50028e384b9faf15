// Jupiter's disk, the moon markers with transits and occultations, and the dial dots.
#pragma once

#include "shell/program_state.h"

inline constexpr int moonColours[5] = {0, 63, 62, 60, 57};

void DrawJupiterDisk(const ProgramState& state);
void DrawMoons(ProgramState& state);
void DrawSkyMarkers(ProgramState& state);
void DrawDialDots(ProgramState& state);
void DrawMarker(const ProgramState& state, int moon, int size);
void PlotMarkerPixel(const ProgramState& state, int moon, int x, int y);
