// The rows of --mutual: one mutual event a row, its instant the maximum, as one list of columns
// (record_writer.h) that the table, CSV and JSON render alike:
//   kind, moon (the one that fades), by, type, start_date, start_time, end_date, end_time,
//   duration_s, umbra_start_time, umbra_end_time (eclipses that reach the umbra or antumbra),
//   drop_moon, drop_pair, dmag_pair, impact, note (the moons in transit during it), code
// and with a place the altitudes at the start and the end, then (as every row) at the maximum.
// The table shows the code first and leaves out the dates of the start and the end.
#pragma once

#include <cstddef>

#include "ephemeris/events/mutual_events.h"
#include "ephemeris/fixed_text.h"
#include "ephemeris/precise/observer_sky.h"
#include "tools/positions/row_writer.h"

// The altitudes at the three instants of an event, with a place.
struct MutualSkies {
    SkyAltitudes start, maximum, end;
};

MutualSkies MutualSkiesAt(const MutualEvent& event, const ObserverSite& site);

void WriteMutualHeader(const OutputStyle& style, Row& row);
// With a place, skies holds the altitudes (null: worked out here).
void WriteMutualRow(const OutputStyle& style, const MutualEvent& event, Row& row, const MutualSkies* skies = nullptr);

// How observers write an event: "1O2P" (Io occults Europa, partial), "3E4A" (Ganymede eclipses
// Callisto, annular); T total, Q penumbral.
FixedText<8> MutualCode(const MutualEvent& event);

// "Io in transit", "Io and Europa in transit": the moons in front of Jupiter's disk during the
// event; empty when none.
FixedText<48> MutualNote(const MutualEvent& event);
