// The event list as an iCalendar file (RFC 5545): one event per transit, shadow transit,
// occultation and eclipse, from its start to its end, and one instant per greatest elongation.
//
// A phenomenon is in the calendar when the event list with the same options lists its start or
// its end: that end is seen (see event_search.h), lies within the range and, with --visible,
// is visible. Its other end is found wherever it lies, also outside the range or unseen; the
// description says so. With --grs, each of the Red Spot's transits is an instant of its own.
//
// Its UID is the moon, the kind and the number of the moon's revolution, the same however its
// times move between theories or versions: revolution n of a moon starts at its n-th inferior
// conjunction from the model's epoch, 31/12/1899 12:00 UT, told apart by the moon's mean motion
// (moon_model.h) and its angle from inferior conjunction as the theory gives it. A transit or a
// shadow transit falls near the conjunction that starts its revolution, an occultation or an
// eclipse near the superior conjunction within it; the mean motion and the true angle differ
// by some hundredths of a revolution, so the count holds for any theory of the real moons.
#pragma once

#include <cstdint>
#include <string>

#include "tools/positions/command_line.h"

// The lines before the first event (the calendar's description names the theory), and the one
// after the last.
std::string CalendarHead(const Options& options);
std::string CalendarTail();

// The calendar's events whose first listed end lies at seconds from..to (both included, within
// options.from..options.to), in the order of those ends: the range cut into pieces in any way
// gives each event once.
std::string CalendarEvents(const Options& options, int64_t from, int64_t to);

// The number of the revolution of a moon during which the theory has it at the angle (radians
// from inferior conjunction) at the instant; nearConjunction: the instant lies within a
// quarter of a revolution of the inferior conjunction that starts it.
int64_t RevolutionNumber(int moon, int64_t seconds, double angle, bool nearConjunction);

// The number of the Red Spot's turn that a transit at the second belongs to: its transits
// counted one a turn, by the central meridian's mean rate, from the one at 2000-01-01 12:00 of
// the theory's time scale, whatever the spot's longitude. A transit moved by a newer longitude
// or another theory (minutes) keeps its number.
int64_t RedSpotTurn(const MoonTheory& theory, const RedSpot& spot, int64_t seconds);

// The words every calendar's events share (and the place's, nights.h: PlaceWords): "Computed
// by korvel-positions 4.0 with its precise theory", "Jupiter 23.4 degrees high, the Sun 18.2
// degrees below the horizon", "20270102T035851Z" (an instant in UTC, as DTSTART takes it).
std::string ComputedBy(const Options& options);
std::string SkyWords(const SkyAltitudes& sky);
std::string UtcStamp(int64_t seconds);

// Text for a property value: backslash, semicolon, comma and line end escaped.
std::string EscapedText(std::string_view text);

// A content line ("NAME:value") folded at 75 octets, never inside a UTF-8 character, each
// line ending in CR LF.
std::string FoldedLine(std::string_view line);
