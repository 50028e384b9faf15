#include "tools/positions/messages.h"

#include "ephemeris/instant_reader.h"
#include "tools/positions/command_line.h"

int Fail(std::FILE* err, const char* what, std::string_view text, long line) {
    char shown[400];
    ShowForMessage(text, shown, sizeof shown, 80);
    if (line > 0) {
        std::fprintf(err, "korvel-positions: standard input line %ld: %s '%s'\n", line, what, shown);
    } else {
        std::fprintf(err, "korvel-positions: %s '%s'\n", what, shown);
    }
    return BadInput;
}
