// Rows as columns: a kind of row that is one instant and a list of values (an event, and every
// kind of row but the moons' positions) names its columns once, each with its table title and
// width, its CSV name and JSON key and how its value is written, and each format renders that
// list. A new kind of row is then one list of columns, not three writers.
//
// Every such row starts with its instant, as the output's clock shows it (the table's date and
// time, CSV's date,time or instant, JSON's "date" and "time" or "instant"), then the Julian day
// (CSV and JSON), then its columns, and with a place Jupiter's and the Sun's altitudes at that
// instant (unless the kind says otherwise). A value that a row does not have, or a number that
// is none (NaN, an infinity), is an empty CSV field, JSON's null, blanks in the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ephemeris/precise/observer_sky.h"
#include "tools/positions/row_writer.h"

enum class CellKind : uint8_t {
    Text,    // words: left-aligned in the table, quoted in JSON
    Number,  // the style's significant digits (or the table's decimals)
    Sided,   // a number whose sign the table writes as a side letter (" W" or " E")
    Angle,   // degrees, 0 to 360: within them after rounding, in fixed notation
    Whole,   // a whole number (a count of seconds): its digits alone, in every format
};

// The formats a column is written in: every one, unless a column is for the table alone (what
// a reader takes in at a glance) or left out of it (what a script needs and a reader can do
// without).
enum class Shown : uint8_t { Everywhere, TableOnly, NotInTable };

struct Column {
    const char* title;          // over the table's column
    const char* key;            // CSV name and JSON key
    CellKind kind = CellKind::Number;
    std::size_t width = 0;      // the table's width of a text; numbers take the style's
    const char* positive = "";  // Sided: the table's side for a positive value, and for a
    const char* negative = "";  //   negative one (" W", " E")
    Shown shown = Shown::Everywhere;
};

struct RecordKind {
    const Column* columns;
    int count;
    // With a place, Jupiter's and the Sun's altitudes follow the columns; a kind that gives its
    // own view from the place (Jupiter's rows) says false.
    bool placeAltitudes = true;
};

struct Cell {
    double number = 0;
    std::string_view text;  // a Text's words
    bool empty = false;     // the row has no such value
};

inline Cell NumberCell(double value) { return Cell{value, {}, false}; }
inline Cell TextCell(std::string_view text) { return Cell{0, text, false}; }
inline Cell EmptyCell() { return Cell{0, {}, true}; }

// The header line of the kind (nothing for JSON); with a place the altitudes' titles.
void WriteRecordHeader(const OutputStyle& style, const RecordKind& kind, Row& row);

// One row at a second of the theory's time scale whose Julian day is given, its cells in the
// kind's order; with a place, at the altitudes given (null: worked out here). Writes at out,
// which has MaxInstantBytes of room; returns the end.
char* WriteRecord(const OutputStyle& style, const RecordKind& kind, int64_t seconds, double julianDay,
                  const Cell* cells, char* out, const SkyAltitudes* altitudes = nullptr);

// A clock time of the output, "21:04:33", "21:04:33+01:00" or "21:04:33 TT" as the row's own
// time is written: for the text of a column that holds a time of its own (an event's end).
// out needs 24 characters of room.
char* WriteClockTime(const OutputStyle& style, int64_t seconds, char* out);
// Its date, as the row's date is written ("02/01/2027", or "2027-01-02" with --iso).
char* WriteClockDate(const OutputStyle& style, int64_t seconds, char* out);
