// The standard streams of the programs: kept taken from the start, checked at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/services.h"

void HoldStandardStreams() {
    // A standard descriptor that was closed is the first number the next open() hands out: a
    // screenshot file opened later would then receive what the program prints. /dev/null,
    // opened for reading only, holds the number instead and still refuses every write.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != descriptor) close(held);
    }
}

bool FinishStandardOutput(const char* program) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program,
                 error != 0 ? std::strerror(error) : "write error");
    return false;
}
