// The position table: offsets and conjunction angles of the four moons, rows coloured by state.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/program_state.h"

struct RowColours {
    int background;
    int text;
};

void ShowPositionTable(const ProgramState& state, const int16_t (&markerX)[5]);
RowColours ChooseRowColours(const ProgramState& state, const int16_t (&markerX)[5], int moon);
// 8 x 8 cell text through the video services: cell (x div 8, y div 8), colour + 128 (XOR).
void WriteTextCell(int x, int y, int colour, std::string_view text);
