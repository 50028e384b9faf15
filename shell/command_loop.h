// The main command loop: it hands the keys of an open pull-down to that menu's command.
#pragma once

#include <cstdint>

#include "shell/program_state.h"

// Runs until Alt+X.
void RunCommandLoop(ProgramState& state);
