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

// The clock shown is the system's plus this offset, kept in whole seconds and nanoseconds: a
// single nanosecond count would overflow for starts beyond about 1678 to 2262.
int64_t gOffsetSeconds = 0;
int64_t gOffsetNanos = 0;  // 0 .. 999999999
int64_t gLastClockCall = 0;

timespec RealtimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

int64_t MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

}  // namespace

bool SdlSetClockStart(int64_t unixSeconds) {
    if (!ClockHoldsSecond(unixSeconds)) return false;
    const timespec now = RealtimeNow();
    gOffsetSeconds = unixSeconds - now.tv_sec;
    gOffsetNanos = -static_cast<int64_t>(now.tv_nsec);
    if (gOffsetNanos < 0) {
        gOffsetNanos += kNanosPerSecond;
        --gOffsetSeconds;
    }
    return true;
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
    const timespec system = RealtimeNow();
    int64_t seconds = system.tv_sec + gOffsetSeconds;
    int64_t nanos = system.tv_nsec + gOffsetNanos;
    if (nanos >= kNanosPerSecond) {
        nanos -= kNanosPerSecond;
        ++seconds;
    }
    return ClockReadingAt(seconds, nanos);
}
