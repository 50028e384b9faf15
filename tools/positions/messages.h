// korvel-positions' one-line messages: what is wrong and the text it was found in, shown with
// its control bytes escaped so that nothing typed or piped in can act on the terminal.
#pragma once

#include <cstdio>
#include <string_view>

// "korvel-positions: [standard input line N: ]what 'text'"; returns the status for bad input.
int Fail(std::FILE* err, const char* what, std::string_view text, long line = 0);
