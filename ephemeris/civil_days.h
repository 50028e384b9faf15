// Civil dates, day numbers and whole-second instants on the proleptic Gregorian calendar: the
// one conversion every program and tool uses. Days count from 1970-01-01, seconds from
// 1970-01-01 00:00:00 UT; both may be negative. Exact integer arithmetic (the era-based
// method), right for any year an int64 day count can hold.
#pragma once

#include <cstdint>

#include "ephemeris/instant.h"

constexpr int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    // Floor division: the eras of years before 0 start at -400, -800, ...
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);

inline constexpr const char* monthNames[13] = {"",        "January",  "February", "March",
                                               "April",   "May",      "June",     "July",
                                               "August",  "September", "October", "November",
                                               "December"};

inline constexpr int64_t SecondsPerDay = 86400;
// The Julian day at which the seconds count from: 1970-01-01 00:00:00.
inline constexpr double UnixEpochJulianDay = 2440587.5;

// The instants the program computes: 0000-01-01 00:00:00 to 9999-12-31 23:59:59 UT.
inline constexpr int64_t FirstInstantSeconds = DaysFromCivil(0, 1, 1) * SecondsPerDay;
inline constexpr int64_t LastInstantSeconds = DaysFromCivil(9999, 12, 31) * SecondsPerDay + SecondsPerDay - 1;

// Seconds split into the civil date and the second of the day (0 to 86399), for any count.
struct CivilTime {
    int64_t year;
    unsigned month, day;
    int32_t secondOfDay;
};
CivilTime CivilFromSeconds(int64_t seconds);

// A valid instant as seconds, and back; InstantFromSeconds takes seconds within the range above.
int64_t SecondsFromInstant(const ObservationInstant& instant);
ObservationInstant InstantFromSeconds(int64_t seconds);
