// Shared between the two backends only: what both do the same way.
#pragma once

#include <cstdint>

// Converts a civil date to days since 1970-01-01 and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);
