// The one reader of typed instants, for every program and tool. It takes the forms people
// type:
//   DD/MM/YYYY, DD/MM/YYYY HH:MM, DD/MM/YYYY HH:MM:SS
//   YYYY-MM-DD, YYYY-MM-DDTHH:MM, YYYY-MM-DDTHH:MM:SS (a blank may stand for the T)
//   either with a zone after the time: Z, or an offset +HH:MM, -HH:MM, +HHMM, +HH
//   now
// Day, month and the time fields take one or two digits; the year takes exactly four, so that
// 02/01/27 cannot quietly mean the year 27. Blanks around the text are ignored.
// Pure: the caller reads its clock (once) and passes the current instant for "now".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct InstantReading {
    int64_t seconds = 0;          // UT, seconds since 1970-01-01 00:00:00 (see civil_days.h)
    const char* fault = nullptr;  // null when the text is an instant, else what is wrong with it
    bool localClock = false;      // a date and time without a zone, read at localOffsetSeconds
    bool zoned = false;           // a date and time with its zone: Z or an offset
};

// localOffsetSeconds: how far ahead of UT the clock time of a text without a zone is (0: the
// text is UT). The result lies within FirstInstantSeconds..LastInstantSeconds or is a fault.
InstantReading ReadInstant(std::string_view text, int64_t nowSeconds, int32_t localOffsetSeconds = 0);

// An offset from UT: Z, +HH:MM, -HH:MM, +HHMM or +HH, hours 0 to 23. False for anything else.
bool ReadUtcOffset(std::string_view text, int32_t& seconds);
