// korvel-positions: the moon positions and their events as numbers, for observers who script
// their planning. It streams: rows are made into buffers set up once per run (a few per
// thread), never allocated per row, so a table of millions of instants goes through a pipe in
// constant memory.
#include <sched.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "tools/positions/run.h"

namespace {

// The cores this process may run on (taskset and container limits included).
int AvailableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

}  // namespace

int main(int argc, char** argv) {
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    // A reader that went away shows as a failed write (EPIPE), and the run then ends quietly.
    std::signal(SIGPIPE, SIG_IGN);
    const ToolContext context{stdin, stdout, stderr, static_cast<int64_t>(std::time(nullptr)), AvailableCores()};
    return RunPositions(argc, argv, context);
}
