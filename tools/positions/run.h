// korvel-positions as a function: the command line in, the rows out, the exit status back.
#pragma once

#include "tools/positions/command_line.h"

int RunPositions(int argc, char** argv, const ToolContext& context);
