#pragma once

#include <cstdint>

#include "shell/program_state.h"

uint8_t AnimationCommand(ProgramState& state, uint8_t key, uint16_t& incrementHours,
                         uint16_t& incrementMinutes, uint16_t& incrementSeconds);
void AdvanceInstant(ObservationInstant& instant, uint16_t incrementHours,
                    uint16_t incrementMinutes, uint16_t incrementSeconds);
