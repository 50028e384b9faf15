#include "ephemeris/civil_days.h"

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

int64_t SecondsFromInstant(const ObservationInstant& t) {
    return DaysFromCivil(t.year, t.month, t.day) * SecondsPerDay + (t.hour * 60 + t.minute) * 60 + t.second;
}

CivilTime CivilFromSeconds(int64_t seconds) {
    int64_t days = seconds / SecondsPerDay;
    int64_t rest = seconds % SecondsPerDay;
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    CivilTime c{0, 0, 0, static_cast<int32_t>(rest)};
    CivilFromDays(days, c.year, c.month, c.day);
    return c;
}

ObservationInstant InstantFromSeconds(int64_t seconds) {
    const CivilTime c = CivilFromSeconds(seconds);
    ObservationInstant t;
    t.day = static_cast<uint16_t>(c.day);
    t.month = static_cast<uint16_t>(c.month);
    t.year = static_cast<uint16_t>(c.year);
    t.hour = static_cast<uint16_t>(c.secondOfDay / 3600);
    t.minute = static_cast<uint16_t>(c.secondOfDay / 60 % 60);
    t.second = static_cast<uint16_t>(c.secondOfDay % 60);
    return t;
}
