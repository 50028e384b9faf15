#include "shell/program_state.h"

ProgramState gProgram;
