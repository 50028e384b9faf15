// View orientation (the four instruments), compass letters and the screen projection.
#pragma once

#include <cstdint>

#include "shell/program_state.h"

inline constexpr const char* viewNames[4] = {"Binoculars ", "Astro Scope", "* Diagonal ",
                                             "Other      "};
inline constexpr double moonDiameterKm[5] = {0, 3632, 3126, 5276, 4820};
inline constexpr double JupiterDiameterKm = 142800;
inline constexpr double dialOrbitRadius[5] = {0, 19.48, 31, 49.43, 87};
inline constexpr int kDialCentreX = 485;
inline constexpr int kDialCentreY = 253;

void ProjectMoons(ProgramState& state, int16_t centreX, int16_t centreY);
void DrawCompassLabels(ProgramState& state, int16_t view);
