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

// Reads exactly `digits` decimal digits at text[at].
bool ReadDigits(const char* text, int at, int digits, int& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool ParseClockStart(const char* text, int64_t& unixSeconds) {
    // DD/MM/YYYY HH:MM:SS
    static constexpr char kShape[] = "00/00/0000 00:00:00";
    if (text == nullptr || std::strlen(text) != sizeof kShape - 1) {
        return false;
    }
    for (std::size_t i = 0; i < sizeof kShape - 1; ++i) {
        if (kShape[i] != '0' && text[i] != kShape[i]) {
            return false;
        }
    }
    int day, month, year, hour, minute, second;
    if (!ReadDigits(text, 0, 2, day) || !ReadDigits(text, 3, 2, month) ||
        !ReadDigits(text, 6, 4, year) || !ReadDigits(text, 11, 2, hour) ||
        !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second)) {
        return false;
    }
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month),
                                       static_cast<unsigned>(day));
    unixSeconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

bool SdlConfigureClockFromEnvironment(char* error, std::size_t errorSize) {
    const char* text = std::getenv("KORVEL_CLOCK");
    if (text == nullptr) {
        gClockOffsetNanos = 0;
        return true;
    }
    int64_t start = 0;
    if (!ParseClockStart(text, start)) {
        std::snprintf(error, errorSize,
                      "KORVEL_CLOCK \"%.40s\" is not a date and time \"DD/MM/YYYY HH:MM:SS\"",
                      text);
        return false;
    }
    gClockOffsetNanos = start * kNanosPerSecond - RealtimeNanos();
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
    const int64_t instant = RealtimeNanos() + gClockOffsetNanos;
    int64_t seconds = instant / kNanosPerSecond;
    int64_t nanos = instant % kNanosPerSecond;
    if (nanos < 0) {
        nanos += kNanosPerSecond;
        --seconds;
    }
    return ClockReadingAt(seconds, nanos);
}
