// The instant of observation, its display texts, calendar and Julian-day arithmetic and the
// angle helpers. Pure computation: nothing here knows about screens, keys or program state.
// All instants are Universal Time.
#pragma once

#include <cmath>
#include <cstdint>

#include "ephemeris/fixed_text.h"

struct ObservationInstant {
    uint16_t day = 1;
    uint16_t month = 1;
    uint16_t year = 2000;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
};

// The last instant the ten-cell date text can show: a later one would have a five-digit year.
inline constexpr ObservationInstant kLastShownInstant{31, 12, 9999, 23, 59, 59};

// Whether a comes after b in the calendar.
constexpr bool InstantAfter(const ObservationInstant& a, const ObservationInstant& b) {
    const uint16_t fa[6] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const uint16_t fb[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i)
        if (fa[i] != fb[i]) return fa[i] > fb[i];
    return false;
}

// The instant's display texts ("dd/mm/yyyy", "hh:mm:ss") and their entry templates.
struct InstantTexts {
    FixedText<10> dateText;
    FixedText<10> dateMask;
    FixedText<10> timeText;
    FixedText<10> timeMask;
};

// The doubles nearest 2 pi and pi / 180.
inline constexpr double TwoPi = 6.283185307179586;
inline constexpr double RadiansPerDegree = 0.017453292519943295;

void FormatDateText(const ObservationInstant& instant, InstantTexts& texts);
void FormatTimeText(const ObservationInstant& instant, InstantTexts& texts);

double JulianDayFromDate(uint16_t day, uint16_t month, uint16_t year,
                         uint16_t hour, uint16_t minute, uint16_t second);
void DateFromJulianDay(double jd, uint16_t& day, uint16_t& month, uint16_t& year,
                       uint16_t& hour, uint16_t& minute, uint16_t& second);

int16_t SignOf(double x);
double ArcSine(double x);

// Inline: the moon model wraps and converts a dozen angles per instant, and a call each would
// cost more than the arithmetic.
inline double NormalizeAngle(double x) {
    x = x - std::trunc(x / TwoPi) * TwoPi;
    if (x < 0) x = x + TwoPi;
    return x;
}

inline double DegreesToRadians(double x) { return x * RadiansPerDegree; }

// Round to the nearest integer, halves away from zero (320.5 -> 321, -2.5 -> -3).
int32_t Round(double x);

// Gregorian leap year: divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(uint16_t year);
// Whether day/month/year is a real Gregorian calendar date (the entry fields' rule).
bool IsValidDate(uint16_t day, uint16_t month, uint16_t year);
