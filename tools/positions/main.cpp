// korvel-positions: the moon positions and their events as numbers, for observers who script
// their planning. It streams: one fixed row buffer, buffered stdout, no allocation per row,
// so a table of millions of instants goes through a pipe in constant memory.
#include <csignal>
#include <cstdio>
#include <ctime>

#include "tools/positions/run.h"

int main(int argc, char** argv) {
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    // A reader that went away shows as a failed write, reported like any other.
    std::signal(SIGPIPE, SIG_IGN);
    return RunPositions(argc, argv, ToolContext{stdin, stdout, stderr, static_cast<int64_t>(std::time(nullptr))});
}
