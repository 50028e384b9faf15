// How korvel-positions writes: the plain table, CSV or JSON, one call per row. A row is what
// one instant (or one event) prints, formatted into memory; writing it out is the caller's
// business, so rows can be made in any order and written in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct MoonEvent;
struct MoonEphemeris;

enum class Format { Table, Csv, Json };

struct OutputStyle {
    Format format = Format::Table;
    int digits = 6;                 // significant digits of the offsets, angles and radii
    int jdDigits = 13;              // of the Julian day: never fewer than 13
    std::size_t width = 10;         // of a number column in the table
    bool iso = false;               // instants as 2027-01-02T04:00:00Z
    bool showOffset = false;        // times at offsetSeconds from UT, with the offset shown
    int32_t offsetSeconds = 0;
    uint8_t moons = 0x1e;           // bit i set: moon i (1 Io .. 4 Callisto) is written
};

// Digits and the column width that goes with them.
OutputStyle StyleFor(Format format, int digits);

// The most one instant's rows (or one event's, or a header) take, whatever the options: four
// moons of the longest numbers a double can give, with the widest instant, come to about 820.
inline constexpr std::size_t MaxInstantBytes = 1024;

// One row's characters.
struct Row {
    char chars[MaxInstantBytes];
    std::size_t length = 0;

    std::string_view View() const { return std::string_view(chars, length); }
};

// The header line of a positions table or an event list (nothing for JSON).
void WritePositionsHeader(const OutputStyle& style, Row& row);
void WriteEventsHeader(const OutputStyle& style, Row& row);

// The positions of the chosen moons at one instant (UT seconds, see ephemeris/civil_days.h).
void WritePositionRow(const OutputStyle& style, int64_t seconds, Row& row);
// One event.
void WriteEventRow(const OutputStyle& style, const MoonEvent& event, Row& row);

// The rows of count instants from first, step seconds apart, computed side by side (the same
// numbers as one at a time), written at out, which has room for count * MaxInstantBytes.
// Returns the end of what was written.
char* WritePositionRows(const OutputStyle& style, int64_t first, int64_t step, int count, char* out);

// The rows of one instant from the model's values for it: what the two above write.
char* WriteMoonRows(const OutputStyle& style, int64_t seconds, double julianDay, const MoonEphemeris& e,
                    char* out);
