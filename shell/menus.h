// The menu bar and what every pull-down shares: where titles and pull-downs stand, opening
// and closing over the saved screen area. The commands sit above this, the command loop above them.
#pragma once

#include <cstdint>

#include "shell/program_state.h"

inline constexpr const char* menuTitles[5] = {" Newcalc ", " View ", " Tracks ", " Animation ",
                                              " Realtime "};

int16_t MenuTitleX(const ProgramState& state, int menu);
// (pictureSpanY - (lineHeight + 1) * itemCount) div 2 - textBarShift, for pull-down m.
int16_t FirstLineTop(const ProgramState& state, int menu);

void DrawMenuTitle(const ProgramState& state, int menu, int textColour, int barColour);
void DrawViewItem(const ProgramState& state, int menu, int item, int textColour, int barColour);
void OpenPullDown(ProgramState& state, int menu);
void ClosePullDown(ProgramState& state, int menu);
