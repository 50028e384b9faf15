#pragma once

#include <cstdint>

#include "shell/program_state.h"

void MenuEnterAction(ProgramState& state, int16_t menu, int16_t item);
void RunRealTimeMode(ProgramState& state);
