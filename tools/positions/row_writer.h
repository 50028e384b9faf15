// How korvel-positions writes: the plain table, CSV or JSON, one call per row. A row is what
// one instant (or one event) prints, formatted into memory; writing it out is the caller's
// business, so rows can be made in any order and written in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ephemeris/fixed_text.h"
#include "ephemeris/moon_theory.h"
#include "ephemeris/precise/observer_sky.h"

struct MoonEvent;

enum class Format { Table, Csv, Json };

struct OutputStyle {
    Format format = Format::Table;
    int digits = 6;                 // significant digits of the offsets, angles and radii
    int decimals = 0;               // the table's numbers with this many decimals instead (1 to 6)
    int jdDigits = 13;              // of the Julian day: never fewer than 13
    std::size_t width = 10;         // of a number column in the table
    bool iso = false;               // instants as 2027-01-02T04:00:00Z
    bool showOffset = false;        // times at offsetSeconds from UT, with the offset shown
    int32_t offsetSeconds = 0;
    bool tt = false;                // instants are Terrestrial Time, and every one says so
    bool vectors = false;           // positions as places in space (km), the theory's vectors
    // Times in the system's time zone (ephemeris/local_time.h), each with the offset in force
    // then; showOffset is set too. The table's title names the zone.
    bool local = false;
    FixedText<64> zone;
    // The zone shows an offset with seconds (a local mean time of old, +00:19:32) at some of
    // the instants written: the table's time column has room for it.
    bool offsetsWithSeconds = false;
    // A place: each instant's and each event's rows gain Jupiter's and the Sun's altitudes there.
    const ObserverSite* site = nullptr;
    uint8_t moons = 0x1e;           // bit i set: moon i (1 Io .. 4 Callisto) is written
    bool contacts = false;          // the event list has the contacts: its table's Event column
                                    // is wide enough for their names
    // What the numbers are computed with, where the output has room to say so: the table's first
    // line, and a "theory" key in every JSON object. Null for the program's model, whose outputs
    // stay as they always were.
    const char* theoryTitle = nullptr;
    const char* theoryName = nullptr;
};

// Digits and the column width that goes with them.
OutputStyle StyleFor(Format format, int digits);

// The most one instant's rows (or one event's, or a header) take, whatever the options: four
// moons of the longest numbers a double can give, with the widest instant, come to about 820,
// to about 1170 with the shadows' columns, some 200 more with the altitudes and some 300 more
// with the longest zone name widening the table's date column.
inline constexpr std::size_t MaxInstantBytes = 2176;

// What one instant's rows of the theory take at most in the style: less than the room above
// for a theory without shadows, without a place or without local time.
std::size_t InstantBytes(const MoonTheory& theory, const OutputStyle& style);

// The word the tables print for the state.
const char* StateName(MoonState state);

// One row's characters.
struct Row {
    char chars[MaxInstantBytes];
    std::size_t length = 0;

    std::string_view View() const { return std::string_view(chars, length); }
};

// The header line of a positions table or an event list (nothing for JSON). A theory with
// shadows has their columns: state (transit, occulted, eclipsed or clear), then where the
// shadow falls and whether it is on the disk. Vectors have x_km, y_km and z_km instead.
void WritePositionsHeader(const MoonTheory& theory, const OutputStyle& style, Row& row);
void WriteEventsHeader(const OutputStyle& style, Row& row);

// The positions of the chosen moons at one instant (seconds in the theory's time scale, see
// ephemeris/civil_days.h), or their vectors: the theory must then have computeVectors.
void WritePositionRow(const MoonTheory& theory, const OutputStyle& style, int64_t seconds, Row& row);
// One event; with a place, at the altitudes given (null: worked out here).
void WriteEventRow(const OutputStyle& style, const MoonEvent& event, Row& row, const SkyAltitudes* altitudes = nullptr);
// An event list's row for the start of a night of --night (the first second the Sun stands at
// or below the limit) or for its end (the first second it is above it again): the event
// night-start or night-end, no moon, no offsets, and the altitudes at the place.
void WriteNightRow(const OutputStyle& style, int64_t utSeconds, bool start, Row& row);

// The rows of count instants from first, step seconds apart, computed side by side where the
// theory can (the same numbers as one at a time), written at out, which has room for
// count * InstantBytes(theory, style). Returns the end of what was written.
char* WritePositionRows(const MoonTheory& theory, const OutputStyle& style, int64_t first, int64_t step, int count,
                        char* out);

// The rows of one instant from the theory's values for it: what the two above write; with a
// place, at the altitudes given (null: worked out here).
char* WriteSkyRows(const MoonTheory& theory, const OutputStyle& style, int64_t seconds, const MoonSky& sky,
                   char* out, const SkyAltitudes* altitudes = nullptr);
char* WriteVectorRows(const OutputStyle& style, int64_t seconds, const MoonVectors& vectors, char* out);
