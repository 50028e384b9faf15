// Rows are written straight into memory through a moving pointer: every piece is copied with
// its length known, blanks are set in one go, numbers go through the tool's own decimal
// writer, and the layout that depends only on the options is worked out from them, never per
// row. Room is the caller's: an instant's rows never take more than MaxInstantBytes.
#include "tools/positions/row_writer.h"

#include <cmath>
#include <cstring>

#include "ephemeris/civil_days.h"
#include "ephemeris/local_time.h"
#include "ephemeris/moon_model.h"
#include "tools/positions/decimal_text.h"
#include "tools/positions/record_writer.h"
#include "tools/positions/row_pieces.h"
#include "ephemeris/events/event_search.h"

namespace {

constexpr double Pi = 3.141592653589793;

double AngleDegrees(const MoonView& v) { return v.angle * 180.0 / Pi; }

// Moon numbers are the bit positions themselves, so bit 0 is never asked for here: the default
// 0x1e (binary 11110) picks moons 1 to 4, and 0x04 picks moon 2 alone.
bool Chosen(const OutputStyle& style, int moon) { return (style.moons >> moon & 1) != 0; }

// The answer depends on the theory alone, so header, rows and InstantBytes all ask here and agree
// on whether the three extra columns exist.
bool HasShadows(const MoonTheory& theory) { return (theory.phenomena & PhenomenonBit(Phenomenon::Shadow)) != 0; }

// StateText uses the numeric value of MoonState as the index, so this order must follow the
// enum's. StateName is not constexpr, hence plain const.
const PaddedName paddedStates[4] = {PadName(StateName(MoonState::Clear)), PadName(StateName(MoonState::Transit)),
                                    PadName(StateName(MoonState::Occulted)), PadName(StateName(MoonState::Eclipsed))};
const PaddedName paddedShadows[2] = {PadName("off-disk"), PadName("on-disk")};
// "off-disk" has eight letters too, so the same width serves the shadow's word column in the
// header and in the rows.
constexpr std::size_t StateWidth = 8;  // "occulted", "eclipsed"
const PaddedName& StateText(const MoonView& v) { return paddedStates[static_cast<int>(StateOf(v))]; }

const PaddedName& ShadowText(const MoonView& v) { return paddedShadows[v.on[static_cast<int>(Phenomenon::Shadow)] ? 1 : 0]; }

// A moon in Jupiter's shadow casts none: its shadow's columns are left empty.
bool CastsShadow(const MoonView& v) { return !v.on[static_cast<int>(Phenomenon::Eclipse)]; }

// The shadow's columns, after the state's. Functions of their own, called only for a theory
// with shadows: the model's rows are made as fast as before they existed.
char* CsvShadow(const OutputStyle& style, const MoonView& v, char* out) {
    // Three commas make three empty cells (west, north, word), as many as the full branch below
    // writes, so the row keeps its column count.
    if (!CastsShadow(v)) return Put(out, ",,,");
    *out++ = ',';
    out = CsvNumber(out, v.shadowWest, style.digits);
    *out++ = ',';
    out = CsvNumber(out, v.shadowNorth, style.digits);
    *out++ = ',';
    return PutName(out, ShadowText(v), 0);
}

// After the state's text, within its quotes.
char* JsonShadow(const OutputStyle& style, const MoonView& v, char* out) {
    // The leading quote closes the state's string, which JsonPositions leaves open. The keys stay
    // present with null, so the objects have the same shape whether or not a shadow falls; the
    // closing brace is the caller's.
    if (!CastsShadow(v)) return Put(out, "\",\"shadow_west\":null,\"shadow_north\":null,\"shadow\":null");
    out = Put(out, "\",\"shadow_west\":");
    out = JsonNumber(out, v.shadowWest, style.digits);
    out = Put(out, ",\"shadow_north\":");
    out = JsonNumber(out, v.shadowNorth, style.digits);
    out = Put(out, ",\"shadow\":\"");
    out = PutName(out, ShadowText(v), 0);
    *out++ = '"';
    return out;
}

// The state in its column, then the shadow's; the last column padded to its width when the
// altitudes follow it. Without a shadow the row ends at the state, or blanks stand for the
// shadow's three columns before the altitudes.
char* TableShadow(const OutputStyle& style, const MoonView& v, bool padLast, char* out) {
    out = PutName(out, StateText(v), StateWidth);
    // The blanks must equal what the lines below would take: two sided columns of width + 4, two
    // blanks, and the word. With 6 digits the width is 11, so 2 * 15 + 2 + 8 = 40. A change to the
    // columns below has to be repeated here, or the altitudes go out of line.
    if (!CastsShadow(v)) return padLast ? Blanks(out, 2 * (style.width + 4) + 2 + StateWidth) : out;
    out = SidedNumber(style, v.shadowWest, " W", " E", out);
    out = SidedNumber(style, v.shadowNorth, " N", " S", out);
    out = Put(out, "  ");
    return PutName(out, ShadowText(v), padLast ? StateWidth : 0);
}

// What a positions row holds besides the moons: the instant, and with a place the altitudes.
struct InstantHead {
    ZonedTime time;
    SkyAltitudes altitudes;
};

// Writes one line for each chosen moon and returns the new end. The cells must stay in the order
// of the titles in WritePositionsHeader.
char* CsvPositions(const OutputStyle& style, bool shadows, const InstantHead& head, const MoonSky& sky, char* out) {
    // The instant's columns are the same on its four rows: written once, copied; so are the
    // altitudes at the end.
    char* const prefix = out;
    std::size_t prefixLength = 0;
    char ending[2 * DecimalTextCapacity + 8];
    std::size_t endingLength = 0;
    // Formatted once, before the loop, into a local buffer. Without a place the length stays 0 and
    // the Put at the end of each row adds nothing.
    if (style.site != nullptr) endingLength = static_cast<std::size_t>(CsvAltitudes(style, head.altitudes, ending) - ending);
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        // A zero length marks the first moon written, which need not be moon 1. Testing i == 1
        // would leave the prefix unset when moon 1 is not chosen.
        if (prefixLength == 0) {
            out = CsvInstant(style, head.time, out);
            *out++ = ',';
            out = CsvNumber(out, sky.julianDay, style.jdDigits);
            *out++ = ',';
            // Measured after the comma behind the Julian day, so a copied prefix leads straight
            // into the moon's name.
            prefixLength = static_cast<std::size_t>(out - prefix);
        } else {
            // The source is the start of this instant's first row, still in the output buffer. It
            // ends before out, so the two ranges cannot overlap.
            out = Put(out, std::string_view(prefix, prefixLength));
        }
        const MoonView& v = sky.moon[i];
        // Width 0 writes the name without padding; the table passes 9 for its column.
        out = PutName(out, paddedMoons[i], 0);
        *out++ = ',';
        out = CsvNumber(out, v.west, style.digits);
        *out++ = ',';
        out = CsvNumber(out, v.north, style.digits);
        *out++ = ',';
        out = CsvAngle(out, AngleDegrees(v), style.digits);
        *out++ = ',';
        out = CsvNumber(out, v.radius, style.digits);
        *out++ = ',';
        out = PutName(out, StateText(v), 0);
        if (shadows) out = CsvShadow(style, v, out);
        out = Put(out, std::string_view(ending, endingLength));
        *out++ = '\n';
    }
    return out;
}

// Writes one object on one line per instant, with the moons in an array. When no moon is chosen
// the array is empty and the line is still valid JSON.
char* JsonPositions(const OutputStyle& style, bool shadows, const InstantHead& head, const MoonSky& sky, char* out) {
    out = JsonInstant(style, head.time, out);
    // JsonInstant ends where the Julian day's value belongs, so the number follows directly with
    // no key written here.
    out = JsonNumber(out, sky.julianDay, style.jdDigits);
    out = JsonTheory(style, out);
    if (style.site != nullptr) out = JsonAltitudes(style, head.altitudes, out);
    out = Put(out, ",\"moons\":[");
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        const MoonView& v = sky.moon[i];
        // The comma depends on what was written before, not on the moon's number: with moons 2 and
        // 4 chosen, moon 2 opens the array without one.
        out = Put(out, first ? "{\"moon\":\"" : ",{\"moon\":\"");
        first = false;
        out = PutName(out, paddedMoons[i], 0);
        out = Put(out, "\",\"west\":");
        out = JsonNumber(out, v.west, style.digits);
        out = Put(out, ",\"north\":");
        out = JsonNumber(out, v.north, style.digits);
        out = Put(out, ",\"angle_deg\":");
        out = JsonAngle(out, AngleDegrees(v), style.digits);
        out = Put(out, ",\"radius\":");
        out = JsonNumber(out, v.radius, style.digits);
        out = Put(out, ",\"state\":\"");
        out = PutName(out, StateText(v), 0);
        // The state's string is still open at this point. JsonShadow closes it and adds its keys;
        // without shadows the lone quote closes it.
        out = shadows ? JsonShadow(style, v, out) : Put(out, "\"");
        *out++ = '}';
    }
    return Put(out, "]}\n");
}

// The instant and the altitudes stand on the first line of the instant's group only.
char* TablePositions(const OutputStyle& style, bool shadows, const InstantHead& head, const MoonSky& sky, char* out) {
    // The column layout depends on the style only, so it is worked out once for the group.
    const TableInstant t = TableColumns(style);
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        const MoonView& v = sky.moon[i];
        out = first ? TableInstantCells(style, t, head.time, out) : TableInstantBlanks(style, t, out);
        // Must be read before first is cleared on the next line, or the altitudes would never be
        // printed.
        const bool altitudes = first && style.site != nullptr;
        first = false;
        out = PutName(out, paddedMoons[i], 9);
        out = SidedNumber(style, v.west, " W", " E", out);
        out = SidedNumber(style, v.north, " N", " S", out);
        out = Put(out, "  ");
        out = PaddedAngle(out, AngleDegrees(v), style);
        out = Put(out, "  ");
        out = Padded(out, v.radius, style);
        out = Put(out, "  ");
        // The last column is padded only if altitudes follow, so other lines end without trailing
        // blanks.
        out = shadows ? TableShadow(style, v, altitudes, out) : PutName(out, StateText(v), altitudes ? StateWidth : 0);
        if (altitudes) out = TableAltitudes(style, head.altitudes, out);
        *out++ = '\n';
    }
    return out;
}

// ---- vectors ----------------------------------------------------------------------------------

// A signed number takes its sign too: two more columns than an offset, whose side is a letter.
std::size_t VectorWidth(const OutputStyle& style) { return style.width + 2; }

// Each row formats its instant afresh, and altitudes are not written even when a place is set,
// which matches VectorsHeader. km is indexed by moon number, like the chosen bits.
char* CsvVectors(const OutputStyle& style, const ZonedTime& z, const MoonVectors& v, char* out) {
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        out = CsvInstant(style, z, out);
        *out++ = ',';
        out = CsvNumber(out, v.julianDay, style.jdDigits);
        *out++ = ',';
        out = PutName(out, paddedMoons[i], 0);
        for (double km : v.km[i]) {
            *out++ = ',';
            out = CsvNumber(out, km, style.digits);
        }
        *out++ = '\n';
    }
    return out;
}

char* JsonVectors(const OutputStyle& style, const ZonedTime& z, const MoonVectors& v, char* out) {
    out = JsonInstant(style, z, out);
    out = JsonNumber(out, v.julianDay, style.jdDigits);
    out = JsonTheory(style, out);
    out = Put(out, ",\"moons\":[");
    // The first key begins with the quote that closes the moon's name, so x must stay first in
    // this list.
    const char* const keys[3] = {"\",\"x_km\":", ",\"y_km\":", ",\"z_km\":"};
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        out = Put(out, first ? "{\"moon\":\"" : ",{\"moon\":\"");
        first = false;
        out = PutName(out, paddedMoons[i], 0);
        for (int k = 0; k < 3; ++k) {
            out = Put(out, keys[k]);
            out = JsonNumber(out, v.km[i][k], style.digits);
        }
        *out++ = '}';
    }
    return Put(out, "]}\n");
}

char* TableVectors(const OutputStyle& style, const ZonedTime& z, const MoonVectors& v, char* out) {
    const TableInstant t = TableColumns(style);
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        out = first ? TableInstantCells(style, t, z, out) : TableInstantBlanks(style, t, out);
        first = false;
        out = PutName(out, paddedMoons[i], 9);
        for (double km : v.km[i]) {
            out = Put(out, "  ");
            // The same VectorWidth sizes the titles in VectorsHeader; both have to change
            // together.
            out = Padded(out, km, style, VectorWidth(style));
        }
        *out++ = '\n';
    }
    return out;
}

constexpr std::size_t EventWidth = 19;  // "occultation-start" and two blanks
constexpr std::size_t ContactEventWidth = 23;  // "occultation-contact-1" and two blanks

// The cells built for an event or night row are matched to these columns by position: moon, event,
// west, north. A new column needs a cell in both functions and a new count in the two RecordKind
// values below.
const Column eventColumns[] = {
    {"Moon", "moon", CellKind::Text, 9},
    {"Event", "event", CellKind::Text, EventWidth},
    {"West/East", "west", CellKind::Sided, 0, " W", " E"},
    {"North/South", "north", CellKind::Sided, 0, " N", " S"},
};
// Copies entries of eventColumns, so it has to be defined after that array. Only the width of the
// event column differs.
const Column contactEventColumns[] = {
    eventColumns[0],
    {"Event", "event", CellKind::Text, ContactEventWidth},
    eventColumns[2],
    eventColumns[3],
};
constexpr RecordKind eventKind{eventColumns, 4};
const RecordKind contactEventKind{contactEventColumns, 4};

// WriteEventsHeader and WriteEventRow both choose through here, so titles and events get the same
// event column width.
const RecordKind& EventRecordOf(const OutputStyle& style) { return style.contacts ? contactEventKind : eventKind; }

// Only the length marks where a row ends; no terminating zero is added, so the characters must be
// read through View or with the length.
void Finish(Row& row, const char* end) { row.length = static_cast<std::size_t>(end - row.chars); }

}  // namespace

// ---- entry points ------------------------------------------------------------------------------

OutputStyle StyleFor(Format format, int digits) {
    OutputStyle style;
    style.format = format;
    style.digits = digits;
    // Present-day Julian days have seven digits before the point, so 13 digits leave six decimals,
    // a step of about 0.09 second. Asking for 15 digits raises this to 15, asking for 6 leaves it
    // at 13.
    style.jdDigits = digits > 13 ? digits : 13;
    // room for the longest number ("1.23457e-05") and for the column titles
    style.width = static_cast<std::size_t>(digits + 5 > 10 ? digits + 5 : 10);
    return style;
}

// The header of vectors: the instant, the moon and the three axes.
char* VectorsHeader(const OutputStyle& style, char* out) {
    // For JSON neither branch runs and out comes back unchanged, which gives a header of length 0.
    if (style.format == Format::Csv) {
        out = Put(out, style.iso ? "instant" : "date,time");
        return Put(out, ",jd,moon,x_km,y_km,z_km\n");
    }
    if (style.format == Format::Table) {
        out = TableTheoryLine(style, out);
        out = TableInstantTitles(style, out);
        out = Text(out, "Moon", 9);
        const char* const titles[3] = {"X (km)", "Y (km)", "Z (km)"};
        const std::size_t widths[3] = {VectorWidth(style), VectorWidth(style), VectorWidth(style)};
        out = TableNumberTitles(titles, widths, 3, out);
        out = Put(out, "\n");
    }
    return out;
}

void WritePositionsHeader(const MoonTheory& theory, const OutputStyle& style, Row& row) {
    const bool shadows = HasShadows(theory);
    const bool place = style.site != nullptr;
    char* out = row.chars;
    // Vectors are settled first because their header has no state, shadow or altitude columns.
    if (style.vectors) {
        Finish(row, VectorsHeader(style, out));
        return;
    }
    if (style.format == Format::Csv) {
        out = Put(out, style.iso ? "instant" : "date,time");
        out = Put(out, ",jd,moon,west,north,angle_deg,radius,state");
        if (shadows) out = Put(out, ",shadow_west,shadow_north,shadow");
        out = Put(out, place ? ",jupiter_alt,sun_alt\n" : "\n");
    }
    if (style.format == Format::Table) {
        out = TableTheoryLine(style, out);
        out = TableInstantTitles(style, out);
        out = Text(out, "Moon", 9);
        const char* const titles[4] = {"West/East", "North/South", "Angle(deg)", "Radius"};
        // The offsets get two more columns than the angle and radius, for the blank and side
        // letter after the number.
        const std::size_t widths[4] = {style.width + 2, style.width + 2, style.width, style.width};
        out = TableNumberTitles(titles, widths, 4, out);
        out = Put(out, "  ");
        if (shadows) {
            out = Text(out, "State", StateWidth);
            const char* const shadowTitles[2] = {"Shadow W/E", "Shadow N/S"};
            const std::size_t shadowWidths[2] = {style.width + 2, style.width + 2};
            out = TableNumberTitles(shadowTitles, shadowWidths, 2, out);
            out = Put(out, "  ");
            // Like the rows, the last title is padded only when the altitude titles come after it.
            out = place ? Text(out, "Shadow", StateWidth) : Put(out, "Shadow");
        } else {
            out = place ? Text(out, "State", StateWidth) : Put(out, "State");
        }
        if (place) out = TableAltitudeTitles(style, out);
        *out++ = '\n';
    }
    Finish(row, out);
}

void WriteEventsHeader(const OutputStyle& style, Row& row) { WriteRecordHeader(style, EventRecordOf(style), row); }

// The largest sum, 1536 + 256 + 384 = 2176, is exactly MaxInstantBytes. Callers of
// WritePositionRows size their buffer by this figure, so longer rows need both raised.
std::size_t InstantBytes(const MoonTheory& theory, const OutputStyle& style) {
    std::size_t bytes = HasShadows(theory) ? 1536 : 1024;
    if (style.site != nullptr) bytes += 256;
    if (style.local) bytes += 384;
    return bytes;
}

const char* StateName(MoonState state) {
    switch (state) {
        case MoonState::Transit: return "transit";
        case MoonState::Occulted: return "occulted";
        case MoonState::Eclipsed: return "eclipsed";
        // Clear leaves the switch and shares the final return, which also answers for a value
        // outside the enum. With no default label, a compiler can warn when a new state lacks a
        // case.
        case MoonState::Clear: break;
    }
    return "clear";
}

char* WriteSkyRows(const MoonTheory& theory, const OutputStyle& style, int64_t seconds, const MoonSky& sky,
                   char* out, const SkyAltitudes* altitudes) {
    // Given altitudes are copied into the head, so the caller's object is needed only during this
    // call. They are printed only if the style has a place.
    const InstantHead head{ZonedOf(style, seconds), altitudes != nullptr ? *altitudes : AltitudesFor(style, seconds)};
    const bool shadows = HasShadows(theory);
    if (style.format == Format::Csv) return CsvPositions(style, shadows, head, sky, out);
    if (style.format == Format::Json) return JsonPositions(style, shadows, head, sky, out);
    return TablePositions(style, shadows, head, sky, out);
}

char* WriteVectorRows(const OutputStyle& style, int64_t seconds, const MoonVectors& vectors, char* out) {
    const ZonedTime z = ZonedOf(style, seconds);
    if (style.format == Format::Csv) return CsvVectors(style, z, vectors, out);
    if (style.format == Format::Json) return JsonVectors(style, z, vectors, out);
    return TableVectors(style, z, vectors, out);
}

void WritePositionRow(const MoonTheory& theory, const OutputStyle& style, int64_t seconds, Row& row) {
    if (style.vectors) {
        MoonVectors vectors;
        // Called without a check that the function is set, so a style with vectors requires a
        // theory that provides it.
        theory.computeVectors(seconds, style.moons, vectors);
        Finish(row, WriteVectorRows(style, seconds, vectors, row.chars));
        return;
    }
    MoonSky sky;
    theory.compute(seconds, style.moons, sky);
    Finish(row, WriteSkyRows(theory, style, seconds, sky, row.chars));
}

// Returns out untouched when count is 0. Rows come out in the order of the instants, packed with
// no gaps, so the end returned is usually well before count * InstantBytes.
char* WritePositionRows(const MoonTheory& theory, const OutputStyle& style, int64_t first, int64_t step, int count,
                        char* out) {
    if (style.vectors) {
        for (int k = 0; k < count; ++k) {
            MoonVectors vectors;
            // Each instant is counted from first rather than from the one before. The product is
            // taken in 64 bits because step is int64_t.
            theory.computeVectors(first + k * step, style.moons, vectors);
            out = WriteVectorRows(style, first + k * step, vectors, out);
        }
        return out;
    }
    // Skies at once: a few groups of the model's lanes, so that what a theory sets up for them
    // is set up seldom.
    constexpr int group = 32;
    // One buffer on the stack serves every group: its rows are written before the next group
    // overwrites it.
    MoonSky skies[group];
    for (int done = 0; done < count; done += group) {
        // The last group takes what is left: 70 instants go as 32, 32 and 6.
        const int n = count - done < group ? count - done : group;
        int64_t seconds[group];
        for (int k = 0; k < n; ++k) seconds[k] = first + (done + k) * step;
        // computeMany is optional; a theory without it fills the same array one instant at a time,
        // and the writing below does not differ.
        if (theory.computeMany != nullptr) {
            theory.computeMany(seconds, n, style.moons, skies);
        } else {
            for (int k = 0; k < n; ++k) theory.compute(seconds[k], style.moons, skies[k]);
        }
        for (int k = 0; k < n; ++k) out = WriteSkyRows(theory, style, seconds[k], skies[k], out);
    }
    return out;
}

void WriteEventRow(const OutputStyle& style, const MoonEvent& event, Row& row, const SkyAltitudes* altitudes) {
    // Jupiter's own events (the Red Spot's transits) are of no moon, and have no offsets.
    const bool planet = event.moon == 0;
    // Moon 0 is tested before moonNames is used, so the planet's name does not come from that
    // table. The empty cells keep the offsets' columns in place.
    const Cell cells[] = {TextCell(planet ? "Jupiter" : moonNames[event.moon]), TextCell(EventName(event.kind)),
                          planet ? EmptyCell() : NumberCell(event.west), planet ? EmptyCell() : NumberCell(event.north)};
    Finish(row, WriteRecord(style, EventRecordOf(style), event.seconds, event.julianDay, cells, row.chars, altitudes));
}

// The moon and offset cells are empty but present, so night rows have the same four cells as
// events and can stand in the same list.
void WriteNightRow(const OutputStyle& style, int64_t utSeconds, bool start, Row& row) {
    const Cell cells[] = {EmptyCell(), TextCell(start ? "night-start" : "night-end"), EmptyCell(), EmptyCell()};
    // Events carry their own Julian day; here it is derived from the seconds. The division is done
    // in floating point, so 43200 seconds count as half a day instead of being cut to 0.
    const double julianDay = UnixEpochJulianDay + static_cast<double>(utSeconds) / SecondsPerDay;
    Finish(row, WriteRecord(style, eventKind, utSeconds, julianDay, cells, row.chars));
}
