// korvel-positions' pictures: the chart of a range (--chart) and the view of one instant
// (--sky), as SVG, to standard output or to a file that appears whole or not at all.
#pragma once

#include "tools/positions/command_line.h"

// The exit status: 0, 2 when the file cannot be made where it is named (nothing is computed
// then), 1 when writing it failed (no part of it is left).
int RunPicture(const Options& options, const ToolContext& context);
