// The moon tracks chart on display page 1.
#pragma once

#include <cstdint>

#include "ephemeris/civil_days.h"
#include "shell/program_state.h"

inline constexpr double moonPeriodDays[5] = {0, 1.769, 3.551, 7.155, 16.689};
inline constexpr double trackAmplitude[5] = {0, 5.9061, 9.3972, 14.9894, 26.3649};

uint8_t TracksCommand(ProgramState& state, uint8_t key);
void PlotMoonTracks(ProgramState& state, uint16_t day, uint16_t month, uint16_t year,
                    uint16_t hour, uint16_t minute, uint16_t second);
