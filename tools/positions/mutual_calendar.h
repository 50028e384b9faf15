// The mutual events as an iCalendar file (--mutual --ics): one event from each one's start to
// its end, in UTC, with the depths, the umbra's contacts, the note and, from a place, the
// altitudes in its description. With --visible an event is kept when its maximum is visible.
//
// Its UID names the moon in front (or casting the shadow), the kind, the moon that fades and a
// count that does not move with the times: the half-revolution of the pair's inner moon, as the
// calendar counts revolutions (calendar.h), the half in front of Jupiter (angles within 90
// degrees of inferior conjunction) even, the half behind odd, and how many events of the same
// moons and kind came before it in that half, hidden or not (two, where the moons keep pace
// across the sky for hours). The times of another theory or version move by seconds or minutes,
// the halves by nothing: a later list updates the same events.
#pragma once

#include <cstdint>
#include <string>

#include "ephemeris/events/mutual_events.h"
#include "tools/positions/command_line.h"

// The calendar's events whose maximum lies at seconds from..to, in the order of their maxima:
// the range cut into pieces in any way gives each event once.
std::string MutualCalendarEvents(const Options& options, int64_t from, int64_t to);

struct MutualCount {
    int64_t half = 0;
    int index = 0;
};
MutualCount MutualCountOf(const MoonTheory& theory, const MutualEvent& event);
