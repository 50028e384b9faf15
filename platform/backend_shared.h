// Shared between the two backends only: what both do the same way.
#pragma once

#include <cstdint>

#include "ephemeris/civil_days.h"
#include "platform/services.h"

// The clock reading for an instant in seconds since 1970-01-01 00:00:00 UT (the seconds may be
// negative) and the nanoseconds within that second.
ClockReading ClockReadingAt(int64_t unixSeconds, int64_t nanoseconds);
