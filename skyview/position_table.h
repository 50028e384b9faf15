// The position table: offsets and conjunction angles of the four moons, rows coloured by state.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/program_state.h"

struct RowColours {
    int background;
    int text;
};

// The three texts of a row: "  0.00 N", "  5.90 E", " 270.00".
struct PositionTexts {
    char northSouth[16];
    char eastWest[16];
    char angle[16];
};
PositionTexts FormatPositionTexts(const MoonEphemeris& ephemeris, int moon);

void ShowPositionTable(const ProgramState& state, const int16_t (&markerX)[5]);
RowColours ChooseRowColours(const ProgramState& state, const int16_t (&markerX)[5], int moon);
// 8 x 8 cell text through the video services: cell (x div 8, y div 8), colour + 128 (XOR).
void WriteTextCell(int x, int y, int colour, std::string_view text);
