#pragma once

#include <cstdint>

#include "shell/program_state.h"

uint8_t NewCalculationCommand(ProgramState& state, uint8_t key);
