#pragma once

#include <cstdint>

#include "shell/program_state.h"

uint8_t AnimationCommand(ProgramState& state, uint8_t key, uint16_t& incrementHours,
                         uint16_t& incrementMinutes, uint16_t& incrementSeconds);
// One pass of the animation for the current instant: compute, four project-and-draws, then the
// date, time and table of that same instant.
void DrawAnimationPass(ProgramState& state);
void AdvanceInstant(ObservationInstant& instant, uint16_t incrementHours,
                    uint16_t incrementMinutes, uint16_t incrementSeconds);
