#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/backend_shared.h"
#include "platform/sdl_window.h"

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
// A loop that polls the clock gets it at most this often, so it cannot spin a core.
constexpr int64_t kClockPollNanos = 10000000;

int64_t gClockOffsetNanos = 0;
int64_t gLastClockCall = 0;

int64_t RealtimeNanos() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

int64_t MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

}  // namespace

void SdlSetClockStart(int64_t unixSeconds) {
    gClockOffsetNanos = unixSeconds * kNanosPerSecond - RealtimeNanos();
}

ClockReading ReadClock() {
    SdlPumpEvents();
    const int64_t now = MonotonicNanos();
    const int64_t sinceLast = now - gLastClockCall;
    if (sinceLast >= 0 && sinceLast < kClockPollNanos) {
        const int64_t rest = kClockPollNanos - sinceLast;
        timespec pause{0, static_cast<long>(rest)};
        nanosleep(&pause, nullptr);
    }
    gLastClockCall = MonotonicNanos();
    // Date and time both come from this one reading.
    const int64_t instant = RealtimeNanos() + gClockOffsetNanos;
    int64_t seconds = instant / kNanosPerSecond;
    int64_t nanos = instant % kNanosPerSecond;
    if (nanos < 0) {
        nanos += kNanosPerSecond;
        --seconds;
    }
    return ClockReadingAt(seconds, nanos);
}
