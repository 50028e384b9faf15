// Civil dates and day numbers (proleptic Gregorian, days since 1970-01-01), after the
// well-known era-based method: exact for any year an int64 can hold a day count of.
#include "platform/backend_shared.h"

#include "platform/services.h"

int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

bool ClockHoldsSecond(int64_t unixSeconds) {
    return unixSeconds >= kClockFirstSecond && unixSeconds - kClockFirstSecond < kClockSpanSeconds;
}

ClockReading ClockReadingAt(int64_t unixSeconds, int64_t nanoseconds) {
    // Reduced apart first, so that no second count can overflow on the way.
    int64_t intoSpan = (unixSeconds % kClockSpanSeconds - kClockFirstSecond % kClockSpanSeconds) % kClockSpanSeconds;
    if (intoSpan < 0) intoSpan += kClockSpanSeconds;
    unixSeconds = kClockFirstSecond + intoSpan;
    int64_t days = unixSeconds / 86400;
    int64_t secondOfDay = unixSeconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    ClockReading reading{};
    reading.year = static_cast<uint16_t>(year);
    reading.month = static_cast<uint16_t>(month);
    reading.day = static_cast<uint16_t>(day);
    // 1970-01-01 was a Thursday.
    reading.dayOfWeek = static_cast<uint16_t>(((days % 7) + 7 + 4) % 7);
    reading.hour = static_cast<uint16_t>(secondOfDay / 3600);
    reading.minute = static_cast<uint16_t>(secondOfDay / 60 % 60);
    reading.second = static_cast<uint16_t>(secondOfDay % 60);
    reading.hundredths = static_cast<uint16_t>(nanoseconds / 10000000);
    return reading;
}
