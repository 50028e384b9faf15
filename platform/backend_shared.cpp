// What both backends do the same way: the clock reading for an instant.
#include "platform/backend_shared.h"

#include "platform/services.h"

bool ClockHoldsSecond(int64_t unixSeconds) {
    return unixSeconds >= kClockFirstSecond && unixSeconds - kClockFirstSecond < kClockSpanSeconds;
}

ClockReading ClockReadingAt(int64_t unixSeconds, int64_t nanoseconds) {
    const int64_t stop = kClockFirstSecond + kClockSpanSeconds;  // 01/01/10000 00:00:00
    if (unixSeconds >= stop || unixSeconds < kClockFirstSecond) {
        unixSeconds = unixSeconds >= stop ? stop : kClockFirstSecond;
        nanoseconds = 0;
    }
    const CivilTime civil = CivilFromSeconds(unixSeconds);
    const int64_t days = (unixSeconds - civil.secondOfDay) / SecondsPerDay;
    ClockReading reading{};
    reading.year = static_cast<uint16_t>(civil.year);
    reading.month = static_cast<uint16_t>(civil.month);
    reading.day = static_cast<uint16_t>(civil.day);
    // 1970-01-01 was a Thursday.
    reading.dayOfWeek = static_cast<uint16_t>(((days % 7) + 7 + 4) % 7);
    reading.hour = static_cast<uint16_t>(civil.secondOfDay / 3600);
    reading.minute = static_cast<uint16_t>(civil.secondOfDay / 60 % 60);
    reading.second = static_cast<uint16_t>(civil.secondOfDay % 60);
    reading.hundredths = static_cast<uint16_t>(nanoseconds / 10000000);
    return reading;
}
