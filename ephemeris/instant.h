// The instant of observation, its display texts, calendar and Julian-day arithmetic and the
// angle helpers. Pure computation: nothing here knows about screens, keys or program state.
// All instants are Universal Time.
#pragma once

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
double NormalizeAngle(double x);
double DegreesToRadians(double x);

// Round to the nearest integer, halves away from zero (320.5 -> 321, -2.5 -> -3).
int32_t Round(double x);

// Gregorian leap year: divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(uint16_t year);
// Whether day/month/year is a real Gregorian calendar date (the entry fields' rule).
bool IsValidDate(uint16_t day, uint16_t month, uint16_t year);
