// Title and closing screens.
#pragma once

#include <string_view>

#include "shell/program_state.h"

void DrawTitleBox(int x, int y, int width, int height, std::string_view caption);
void ShowTitleScreen(ProgramState& state);
void ShowClosingScreen(ProgramState& state);
