// Shared between the two backends only: what both do the same way.
#pragma once

#include <cstdint>

#include "ephemeris/civil_days.h"
#include "platform/services.h"

// Both clocks hold the years 0 to 9999, every year a date of the program can have: in seconds
// since 1970-01-01 00:00:00 UT, from 01/01/0000 00:00:00 up to 31/12/9999 23:59:59, and the
// one second past it where they stop.
inline constexpr int64_t kClockFirstSecond = FirstInstantSeconds;
// Ten thousand Gregorian years: 25 whole cycles of 400 years, 3652425 days.
inline constexpr int64_t kClockSpanSeconds = LastInstantSeconds + 1 - FirstInstantSeconds;
static_assert(kClockFirstSecond == -62167219200 && kClockSpanSeconds == 3652425 * SecondsPerDay);
// Whether a clock can start at that second.
bool ClockHoldsSecond(int64_t unixSeconds);

// The clock reading for an instant in seconds since 1970-01-01 00:00:00 UT (the seconds may be
// negative) and the nanoseconds within that second. The reading stands still one second past
// 31/12/9999 23:59:59, at 01/01/10000 00:00:00: past every instant the program shows, which the
// program takes as the end of time (real time stops there, a start takes the last instant), and
// never a year that would wrap or overflow. Before 01/01/0000 it stands at that first instant.
ClockReading ClockReadingAt(int64_t unixSeconds, int64_t nanoseconds);
