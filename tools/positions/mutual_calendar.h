// The mutual events as an iCalendar file (--mutual --ics): one event from each one's start to
// its end, in UTC, with the depths, the umbra's contacts, the note and, from a place, the
// altitudes in its description. With --visible an event is kept when its maximum is visible.
//
// Its UID names the moon in front (or casting the shadow), the kind, the moon that fades and a
// count that does not move with the times: half-revolutions of the pair's inner moon, as the
// calendar counts revolutions (calendar.h), the half in front of Jupiter (angles within 90
// degrees of inferior conjunction) even, the half behind odd. Across one half the inner moon
// sweeps the sky from one side of Jupiter to the other once, and meets the outer moon there
// once; a later list, or the other theory, updates the same events.
#pragma once

#include <cstdint>
#include <string>

#include "ephemeris/events/mutual_events.h"
#include "tools/positions/command_line.h"

// The calendar's events whose maximum lies at seconds from..to, in the order of their maxima:
// the range cut into pieces in any way gives each event once.
std::string MutualCalendarEvents(const Options& options, int64_t from, int64_t to);

int64_t MutualCount(const MoonTheory& theory, const MutualEvent& event);
