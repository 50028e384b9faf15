// Shared between the two backends only: what both do the same way.
#pragma once

#include <cstdint>

#include "platform/services.h"

// Converts a civil date to days since 1970-01-01 and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);

// The clock reading for an instant in seconds since 1970-01-01 00:00:00 UT (the seconds may be
// negative) and the nanoseconds within that second.
ClockReading ClockReadingAt(int64_t unixSeconds, int64_t nanoseconds);
