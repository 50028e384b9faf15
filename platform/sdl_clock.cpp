// The window's clock: the system's, in Universal Time, or running on from a start of the
// user's choosing (KORVEL_CLOCK).
#include <cstdint>
#include <ctime>

#include "platform/backend_shared.h"
#include "platform/sdl_window.h"

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
// Woken this far into the next second, so that it has surely begun.
constexpr int64_t kPastTheSecondNanos = 1000000;

// The clock shown is the system's plus this offset, kept in whole seconds and nanoseconds: a
// single nanosecond count would overflow for starts beyond about 1678 to 2262.
int64_t gOffsetSeconds = 0;
int64_t gOffsetNanos = 0;  // 0 .. 999999999
int64_t gLastSecondRead = INT64_MIN;

timespec RealtimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// The clock as shown: the system's plus the offset.
void Now(int64_t& seconds, int64_t& nanos) {
    const timespec system = RealtimeNow();
    seconds = system.tv_sec + gOffsetSeconds;
    nanos = system.tv_nsec + gOffsetNanos;
    if (nanos >= kNanosPerSecond) {
        nanos -= kNanosPerSecond;
        ++seconds;
    }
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
    int64_t seconds = 0, nanos = 0;
    Now(seconds, nanos);
    // The clock is polled to see its second change: within the second already read, sleep
    // until the next one begins (window events are still handled), instead of reading it
    // over and over.
    while (seconds == gLastSecondRead) {
        SdlPresentIfChanged();
        if (SdlWaitForInput(kNanosPerSecond - nanos + kPastTheSecondNanos)) SdlPumpEvents();
        Now(seconds, nanos);
    }
    gLastSecondRead = seconds;
    return ClockReadingAt(seconds, nanos);
}
