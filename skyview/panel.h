// The information panel: framed regions, value boxes, the conjunction-angle dial and the
// redraw sequences of the sky view.
#pragma once

#include "shell/program_state.h"

void DrawFramedBox(int x, int y, int w, int h, int fill);
void DrawBevelBox(int x, int y, int w, int h, int fill, bool raised);
void DrawPanelLayout(const ProgramState& state);
void DrawJupiterRing(const ProgramState& state);
void ShowDateTimeBoxes(const ProgramState& state);
void ShowViewBox(ProgramState& state);
void RefreshPanel(ProgramState& state, int selector);
void RedrawSkyView(ProgramState& state);
void ResetDial(ProgramState& state);
