// The menu picture file korvel.dta: 54 layout words and the four pull-down pictures.
#pragma once

#include "shell/program_state.h"

// Reads korvel.dta from the current directory, else from beside the executable (or the file
// chosen with SetMenuPictureFile). A file that is too short or whose words do not fit is
// treated as absent, with one line on stderr.
void LoadMenuPictureFile(ProgramState& state);

// Overrides the file to load: a path, or nullptr to run without any file.
void SetMenuPictureFile(const char* path);
