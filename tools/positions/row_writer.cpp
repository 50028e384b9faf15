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
#include "ephemeris/events/event_search.h"

namespace {

constexpr double Pi = 3.141592653589793;

double AngleDegrees(const MoonView& v) { return v.angle * 180.0 / Pi; }

bool Chosen(const OutputStyle& style, int moon) { return (style.moons >> moon & 1) != 0; }

bool HasShadows(const MoonTheory& theory) { return (theory.phenomena & PhenomenonBit(Phenomenon::Shadow)) != 0; }

// ---- pieces ---------------------------------------------------------------------------------

char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Short pieces are set a fixed 32 bytes at a time, whatever their length: cheaper than the
// exact length, and the rows' room allows it (see MaxInstantBytes).
constexpr std::size_t Stroke = 32;

char* Blanks(char* out, std::size_t count) {
    if (count > Stroke) {
        std::memset(out, ' ', count);
    } else {
        std::memset(out, ' ', Stroke);
    }
    return out + count;
}

// text, then blanks up to width (left as is when wider).
char* Text(char* out, std::string_view text, std::size_t width) {
    out = Put(out, text);
    return text.size() < width ? Blanks(out, width - text.size()) : out;
}

// A number as the table writes it: with the style's decimals, else its significant digits.
inline char* TableDecimal(char* out, double value, const OutputStyle& style) {
    return style.decimals > 0 ? WriteFixed(out, value, style.decimals) : WriteDecimal(out, value, style.digits);
}

// A table's number right-aligned in its column (left as is when wider). Inline: four times a
// table row, and as a call it cost the table a few percent.
inline char* Padded(char* out, double value, const OutputStyle& style, std::size_t width) {
    char text[DecimalTextCapacity];
    const std::size_t length = static_cast<std::size_t>(TableDecimal(text, value, style) - text);
    if (length < width) out = Blanks(out, width - length);
    std::memcpy(out, text, Stroke);  // length <= 24
    return out + length;
}

inline char* Padded(char* out, double value, const OutputStyle& style) { return Padded(out, value, style, style.width); }

// Names of the moons and of the states, each padded with blanks to a stroke: set whole, then
// the pointer moves on by the name's length (or the column's width in the table).
struct PaddedName {
    char text[Stroke];
    std::size_t length;
};

constexpr PaddedName PadName(const char* name) {
    PaddedName p{};
    for (std::size_t k = 0; k < Stroke; ++k) p.text[k] = ' ';
    while (name[p.length] != '\0') {
        p.text[p.length] = name[p.length];
        ++p.length;
    }
    return p;
}

constexpr PaddedName paddedMoons[5] = {PadName(""), PadName(moonNames[1]), PadName(moonNames[2]),
                                     PadName(moonNames[3]), PadName(moonNames[4])};
const PaddedName paddedStates[4] = {PadName(StateName(MoonState::Clear)), PadName(StateName(MoonState::Transit)),
                                    PadName(StateName(MoonState::Occulted)), PadName(StateName(MoonState::Eclipsed))};
const PaddedName paddedShadows[2] = {PadName("off-disk"), PadName("on-disk")};
constexpr std::size_t StateWidth = 8;  // "occulted", "eclipsed"

// The name, and blanks after it up to width (the name is never wider than its column).
char* PutName(char* out, const PaddedName& name, std::size_t width) {
    std::memcpy(out, name.text, Stroke);
    return out + (name.length > width ? name.length : width);
}

// value with at least `digits` digits, leading zeros (a year below 1000 keeps four).
char* PutNumber(char* out, int64_t value, int digits) {
    if (value >= 0 && value < 10000 && digits == 4) {
        out = WriteTwoDigits(out, static_cast<unsigned>(value / 100));
        return WriteTwoDigits(out, static_cast<unsigned>(value % 100));
    }
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < digits) reversed[count++] = '0';
    while (count > 0) *out++ = reversed[--count];
    return out;
}

// ---- instants as text -------------------------------------------------------------------------

// An instant as the output's clock shows it: the civil time and the offset from UT then.
struct ZonedTime {
    CivilTime civil;
    int32_t offset;
};

// The offset of the system's zone at an instant. Each thread keeps the span of one offset it
// last asked about: rows in order ask the C library about twice a day of instants.
int32_t LocalOffset(int64_t seconds) {
    thread_local LocalOffsetSpan span;
    int32_t offset = 0;
    return LocalOffsetAt(seconds, offset, span) ? offset : 0;
}

ZonedTime ZonedOf(const OutputStyle& style, int64_t seconds) {
    const int32_t offset = style.local ? LocalOffset(seconds) : style.offsetSeconds;
    return {CivilFromSeconds(style.showOffset ? seconds + offset : seconds), offset};
}

// "+02:00" when an offset is shown, else nothing; a local mean time of old keeps its seconds
// ("+00:53:28"), so that the time and its offset still give the instant.
char* PutOffset(char* out, const OutputStyle& style, int32_t offset) {
    if (!style.showOffset) return out;
    const int32_t magnitude = offset < 0 ? -offset : offset;
    *out++ = offset < 0 ? '-' : '+';
    out = WriteTwoDigits(out, static_cast<unsigned>(magnitude / 3600));
    *out++ = ':';
    out = WriteTwoDigits(out, static_cast<unsigned>(magnitude / 60 % 60));
    if (magnitude % 60 == 0) return out;
    *out++ = ':';
    return WriteTwoDigits(out, static_cast<unsigned>(magnitude % 60));
}

// "02/01/2027"
char* PutDate(char* out, const CivilTime& c) {
    out = WriteTwoDigits(out, c.day);
    *out++ = '/';
    out = WriteTwoDigits(out, c.month);
    *out++ = '/';
    return PutNumber(out, c.year, 4);
}

// "04:00:00"
char* PutBareTime(char* out, const CivilTime& c) {
    out = WriteTwoDigits(out, static_cast<unsigned>(c.secondOfDay / 3600));
    *out++ = ':';
    out = WriteTwoDigits(out, static_cast<unsigned>(c.secondOfDay / 60 % 60));
    *out++ = ':';
    return WriteTwoDigits(out, static_cast<unsigned>(c.secondOfDay % 60));
}

// Terrestrial Time is said after every instant, set off by a blank: never a Z, which is UT.
constexpr std::string_view TtMark = " TT";

// "2027-01-02T04:00:00Z", or with the offset (or TT) for the Z.
char* PutIso(char* out, const OutputStyle& style, const ZonedTime& z) {
    const CivilTime& c = z.civil;
    out = PutNumber(out, c.year, 4);
    *out++ = '-';
    out = WriteTwoDigits(out, c.month);
    *out++ = '-';
    out = WriteTwoDigits(out, c.day);
    *out++ = 'T';
    out = PutBareTime(out, c);
    if (style.showOffset) return PutOffset(out, style, z.offset);
    if (style.tt) return Put(out, TtMark);
    *out++ = 'Z';
    return out;
}

// A time's zone where the date and the time stand apart: the offset, TT, or nothing for UT.
char* PutTimeZone(char* out, const OutputStyle& style, int32_t offset) {
    return style.tt ? Put(out, TtMark) : PutOffset(out, style, offset);
}

// ---- the instant's columns ----------------------------------------------------------------------

// Table: "Date (UT)" and "Time", or "Instant" for --iso; the zone is in the date's title: the
// offset of --utc-offset, or the name of the system's zone, whose offset then follows each
// time, as it changes with daylight saving time.
struct TableInstant {
    std::size_t dateWidth = 11, timeWidth = 9, isoWidth = 0;
};

std::size_t OffsetLength(const OutputStyle& style) { return style.showOffset ? 6 : 0; }

// "Date (UT)", "Date (UT+02:00)", "Date (Europe/Berlin)".
char* DateTitle(const OutputStyle& style, char* out) {
    if (style.local) {
        out = Put(out, "Date (");
        out = Put(out, style.zone.View());
    } else {
        out = Put(out, style.tt ? "Date (TT" : "Date (UT");
        out = PutOffset(out, style, style.offsetSeconds);
    }
    *out++ = ')';
    return out;
}

TableInstant TableColumns(const OutputStyle& style) {
    TableInstant t;
    char title[96];
    const std::size_t titleLength = static_cast<std::size_t>(DateTitle(style, title) - title);
    if (titleLength + 2 > t.dateWidth) t.dateWidth = titleLength + 2;
    if (style.local) t.timeWidth += OffsetLength(style);
    // "2027-01-02T04:00:00" and the zone, and a blank
    const std::size_t zone = style.showOffset ? OffsetLength(style) : style.tt ? TtMark.size() : 1;
    t.isoWidth = 19 + zone + 1;
    return t;
}

char* TableInstantTitles(const OutputStyle& style, char* out) {
    const TableInstant t = TableColumns(style);
    if (style.iso) return Text(out, "Instant", t.isoWidth);
    char title[96];
    const char* end = DateTitle(style, title);
    out = Text(out, std::string_view(title, static_cast<std::size_t>(end - title)), t.dateWidth);
    return Text(out, "Time", t.timeWidth);
}

// The instant on the first line of a group.
char* TableInstantCells(const OutputStyle& style, const TableInstant& t, const ZonedTime& z, char* out) {
    char text[40];
    if (style.iso) {
        const char* end = PutIso(text, style, z);
        return Text(out, std::string_view(text, static_cast<std::size_t>(end - text)), t.isoWidth);
    }
    char* end = PutDate(text, z.civil);
    out = Text(out, std::string_view(text, static_cast<std::size_t>(end - text)), t.dateWidth);
    end = PutBareTime(text, z.civil);
    if (style.local) end = PutOffset(end, style, z.offset);
    return Text(out, std::string_view(text, static_cast<std::size_t>(end - text)), t.timeWidth);
}

// Blanks of the instant's width, on the group's other lines.
char* TableInstantBlanks(const OutputStyle& style, const TableInstant& t, char* out) {
    return Blanks(out, style.iso ? t.isoWidth : t.dateWidth + t.timeWidth);
}

char* CsvInstant(const OutputStyle& style, const ZonedTime& z, char* out) {
    if (style.iso) return PutIso(out, style, z);
    out = PutDate(out, z.civil);
    *out++ = ',';
    out = PutBareTime(out, z.civil);
    return PutTimeZone(out, style, z.offset);
}

char* JsonInstant(const OutputStyle& style, const ZonedTime& z, char* out) {
    if (style.iso) {
        out = Put(out, "{\"instant\":\"");
        out = PutIso(out, style, z);
    } else {
        out = Put(out, "{\"date\":\"");
        out = PutDate(out, z.civil);
        out = Put(out, "\",\"time\":\"");
        out = PutBareTime(out, z.civil);
        out = PutTimeZone(out, style, z.offset);
    }
    return Put(out, "\",\"jd\":");
}

// ---- the altitudes at a place ---------------------------------------------------------------

SkyAltitudes AltitudesFor(const OutputStyle& style, int64_t seconds) {
    return style.site != nullptr ? AltitudesAt(seconds, *style.site) : SkyAltitudes{};
}

char* CsvAltitudes(const OutputStyle& style, const SkyAltitudes& a, char* out) {
    *out++ = ',';
    out = WriteDecimal(out, a.jupiter, style.digits);
    *out++ = ',';
    return WriteDecimal(out, a.sun, style.digits);
}

char* JsonAltitudes(const OutputStyle& style, const SkyAltitudes& a, char* out) {
    out = Put(out, ",\"jupiter_alt\":");
    out = WriteDecimal(out, a.jupiter, style.digits);
    out = Put(out, ",\"sun_alt\":");
    return WriteDecimal(out, a.sun, style.digits);
}

char* TableAltitudes(const OutputStyle& style, const SkyAltitudes& a, char* out) {
    out = Put(out, "  ");
    out = Padded(out, a.jupiter, style);
    out = Put(out, "  ");
    return Padded(out, a.sun, style);
}

const char* const altitudeTitles[2] = {"Jupiter alt", "Sun alt"};

const PaddedName& StateText(const MoonView& v) { return paddedStates[static_cast<int>(StateOf(v))]; }

const PaddedName& ShadowText(const MoonView& v) { return paddedShadows[v.on[static_cast<int>(Phenomenon::Shadow)] ? 1 : 0]; }

// ---- positions --------------------------------------------------------------------------------

// "5.37946 W" and "0.125378 S": the size of an offset and its side, in the table's width.
char* SidedNumber(const OutputStyle& style, double value, const char* positive, const char* negative, char* out) {
    out = Put(out, "  ");
    out = Padded(out, std::fabs(value), style);
    return Put(out, value >= 0 ? positive : negative);
}

// The shadow's columns, after the state's. Functions of their own, called only for a theory
// with shadows: the model's rows are made as fast as before they existed.
char* CsvShadow(const OutputStyle& style, const MoonView& v, char* out) {
    *out++ = ',';
    out = WriteDecimal(out, v.shadowWest, style.digits);
    *out++ = ',';
    out = WriteDecimal(out, v.shadowNorth, style.digits);
    *out++ = ',';
    return PutName(out, ShadowText(v), 0);
}

char* JsonShadow(const OutputStyle& style, const MoonView& v, char* out) {
    out = Put(out, "\",\"shadow_west\":");
    out = WriteDecimal(out, v.shadowWest, style.digits);
    out = Put(out, ",\"shadow_north\":");
    out = WriteDecimal(out, v.shadowNorth, style.digits);
    out = Put(out, ",\"shadow\":\"");
    return PutName(out, ShadowText(v), 0);
}

// The state in its column, then the shadow's; the last column padded to its width when the
// altitudes follow it.
char* TableShadow(const OutputStyle& style, const MoonView& v, bool padLast, char* out) {
    out = PutName(out, StateText(v), StateWidth);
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

char* CsvPositions(const OutputStyle& style, bool shadows, const InstantHead& head, const MoonSky& sky, char* out) {
    // The instant's columns are the same on its four rows: written once, copied; so are the
    // altitudes at the end.
    char* const prefix = out;
    std::size_t prefixLength = 0;
    char ending[2 * DecimalTextCapacity + 8];
    std::size_t endingLength = 0;
    if (style.site != nullptr) endingLength = static_cast<std::size_t>(CsvAltitudes(style, head.altitudes, ending) - ending);
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        if (prefixLength == 0) {
            out = CsvInstant(style, head.time, out);
            *out++ = ',';
            out = WriteDecimal(out, sky.julianDay, style.jdDigits);
            *out++ = ',';
            prefixLength = static_cast<std::size_t>(out - prefix);
        } else {
            out = Put(out, std::string_view(prefix, prefixLength));
        }
        const MoonView& v = sky.moon[i];
        out = PutName(out, paddedMoons[i], 0);
        const double values[4] = {v.west, v.north, AngleDegrees(v), v.radius};
        for (double x : values) {
            *out++ = ',';
            out = WriteDecimal(out, x, style.digits);
        }
        *out++ = ',';
        out = PutName(out, StateText(v), 0);
        if (shadows) out = CsvShadow(style, v, out);
        out = Put(out, std::string_view(ending, endingLength));
        *out++ = '\n';
    }
    return out;
}

char* JsonPositions(const OutputStyle& style, bool shadows, const InstantHead& head, const MoonSky& sky, char* out) {
    out = JsonInstant(style, head.time, out);
    out = WriteDecimal(out, sky.julianDay, style.jdDigits);
    if (style.site != nullptr) out = JsonAltitudes(style, head.altitudes, out);
    out = Put(out, ",\"moons\":[");
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        const MoonView& v = sky.moon[i];
        out = Put(out, first ? "{\"moon\":\"" : ",{\"moon\":\"");
        first = false;
        out = PutName(out, paddedMoons[i], 0);
        out = Put(out, "\",\"west\":");
        out = WriteDecimal(out, v.west, style.digits);
        out = Put(out, ",\"north\":");
        out = WriteDecimal(out, v.north, style.digits);
        out = Put(out, ",\"angle_deg\":");
        out = WriteDecimal(out, AngleDegrees(v), style.digits);
        out = Put(out, ",\"radius\":");
        out = WriteDecimal(out, v.radius, style.digits);
        out = Put(out, ",\"state\":\"");
        out = PutName(out, StateText(v), 0);
        if (shadows) out = JsonShadow(style, v, out);
        out = Put(out, "\"}");
    }
    return Put(out, "]}\n");
}

// The instant and the altitudes stand on the first line of the instant's group only.
char* TablePositions(const OutputStyle& style, bool shadows, const InstantHead& head, const MoonSky& sky, char* out) {
    const TableInstant t = TableColumns(style);
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        const MoonView& v = sky.moon[i];
        out = first ? TableInstantCells(style, t, head.time, out) : TableInstantBlanks(style, t, out);
        const bool altitudes = first && style.site != nullptr;
        first = false;
        out = PutName(out, paddedMoons[i], 9);
        out = SidedNumber(style, v.west, " W", " E", out);
        out = SidedNumber(style, v.north, " N", " S", out);
        out = Put(out, "  ");
        out = Padded(out, AngleDegrees(v), style);
        out = Put(out, "  ");
        out = Padded(out, v.radius, style);
        out = Put(out, "  ");
        out = shadows ? TableShadow(style, v, altitudes, out) : PutName(out, StateText(v), altitudes ? StateWidth : 0);
        if (altitudes) out = TableAltitudes(style, head.altitudes, out);
        *out++ = '\n';
    }
    return out;
}

// ---- vectors ----------------------------------------------------------------------------------

// A signed number takes its sign too: two more columns than an offset, whose side is a letter.
std::size_t VectorWidth(const OutputStyle& style) { return style.width + 2; }

char* CsvVectors(const OutputStyle& style, const ZonedTime& z, const MoonVectors& v, char* out) {
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        out = CsvInstant(style, z, out);
        *out++ = ',';
        out = WriteDecimal(out, v.julianDay, style.jdDigits);
        *out++ = ',';
        out = PutName(out, paddedMoons[i], 0);
        for (double km : v.km[i]) {
            *out++ = ',';
            out = WriteDecimal(out, km, style.digits);
        }
        *out++ = '\n';
    }
    return out;
}

char* JsonVectors(const OutputStyle& style, const ZonedTime& z, const MoonVectors& v, char* out) {
    out = JsonInstant(style, z, out);
    out = WriteDecimal(out, v.julianDay, style.jdDigits);
    out = Put(out, ",\"moons\":[");
    const char* const keys[3] = {"\",\"x_km\":", ",\"y_km\":", ",\"z_km\":"};
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        out = Put(out, first ? "{\"moon\":\"" : ",{\"moon\":\"");
        first = false;
        out = PutName(out, paddedMoons[i], 0);
        for (int k = 0; k < 3; ++k) {
            out = Put(out, keys[k]);
            out = WriteDecimal(out, v.km[i][k], style.digits);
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
            out = Padded(out, km, style, VectorWidth(style));
        }
        *out++ = '\n';
    }
    return out;
}

// Titles right-aligned over their columns.
char* TableNumberTitles(const char* const* titles, const std::size_t* widths, int count, char* out) {
    for (int k = 0; k < count; ++k) {
        const std::size_t n = std::strlen(titles[k]);
        if (n < widths[k] + 2) out = Blanks(out, widths[k] + 2 - n);
        out = Put(out, titles[k]);
    }
    return out;
}

char* TableAltitudeTitles(const OutputStyle& style, char* out) {
    const std::size_t widths[2] = {style.width, style.width};
    return TableNumberTitles(altitudeTitles, widths, 2, out);
}

constexpr std::size_t EventWidth = 19;  // "occultation-start" and two blanks

void Finish(Row& row, const char* end) { row.length = static_cast<std::size_t>(end - row.chars); }

}  // namespace

// ---- entry points ------------------------------------------------------------------------------

OutputStyle StyleFor(Format format, int digits) {
    OutputStyle style;
    style.format = format;
    style.digits = digits;
    style.jdDigits = digits > 13 ? digits : 13;
    // room for the longest number ("1.23457e-05") and for the column titles
    style.width = static_cast<std::size_t>(digits + 5 > 10 ? digits + 5 : 10);
    return style;
}

// The header of vectors: the instant, the moon and the three axes.
char* VectorsHeader(const OutputStyle& style, char* out) {
    if (style.format == Format::Csv) {
        out = Put(out, style.iso ? "instant" : "date,time");
        return Put(out, ",jd,moon,x_km,y_km,z_km\n");
    }
    if (style.format == Format::Table) {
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
        out = TableInstantTitles(style, out);
        out = Text(out, "Moon", 9);
        const char* const titles[4] = {"West/East", "North/South", "Angle(deg)", "Radius"};
        const std::size_t widths[4] = {style.width + 2, style.width + 2, style.width, style.width};
        out = TableNumberTitles(titles, widths, 4, out);
        out = Put(out, "  ");
        if (shadows) {
            out = Text(out, "State", StateWidth);
            const char* const shadowTitles[2] = {"Shadow W/E", "Shadow N/S"};
            const std::size_t shadowWidths[2] = {style.width + 2, style.width + 2};
            out = TableNumberTitles(shadowTitles, shadowWidths, 2, out);
            out = Put(out, "  ");
            out = place ? Text(out, "Shadow", StateWidth) : Put(out, "Shadow");
        } else {
            out = place ? Text(out, "State", StateWidth) : Put(out, "State");
        }
        if (place) out = TableAltitudeTitles(style, out);
        *out++ = '\n';
    }
    Finish(row, out);
}

void WriteEventsHeader(const OutputStyle& style, Row& row) {
    char* out = row.chars;
    const bool place = style.site != nullptr;
    if (style.format == Format::Csv) {
        out = Put(out, style.iso ? "instant" : "date,time");
        out = Put(out, place ? ",jd,moon,event,west,north,jupiter_alt,sun_alt\n" : ",jd,moon,event,west,north\n");
    }
    if (style.format == Format::Table) {
        out = TableInstantTitles(style, out);
        out = Text(out, "Moon", 9);
        out = Text(out, "Event", EventWidth);
        const char* const titles[2] = {"West/East", "North/South"};
        const std::size_t widths[2] = {style.width + 2, style.width + 2};
        out = TableNumberTitles(titles, widths, 2, out);
        if (place) out = TableAltitudeTitles(style, out);
        out = Put(out, "\n");
    }
    Finish(row, out);
}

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
        case MoonState::Clear: break;
    }
    return "clear";
}

char* WriteSkyRows(const MoonTheory& theory, const OutputStyle& style, int64_t seconds, const MoonSky& sky,
                   char* out, const SkyAltitudes* altitudes) {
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
        theory.computeVectors(seconds, style.moons, vectors);
        Finish(row, WriteVectorRows(style, seconds, vectors, row.chars));
        return;
    }
    MoonSky sky;
    theory.compute(seconds, style.moons, sky);
    Finish(row, WriteSkyRows(theory, style, seconds, sky, row.chars));
}

char* WritePositionRows(const MoonTheory& theory, const OutputStyle& style, int64_t first, int64_t step, int count,
                        char* out) {
    if (style.vectors) {
        for (int k = 0; k < count; ++k) {
            MoonVectors vectors;
            theory.computeVectors(first + k * step, style.moons, vectors);
            out = WriteVectorRows(style, first + k * step, vectors, out);
        }
        return out;
    }
    // Skies at once: a few groups of the model's lanes, so that what a theory sets up for them
    // is set up seldom.
    constexpr int group = 32;
    MoonSky skies[group];
    for (int done = 0; done < count; done += group) {
        const int n = count - done < group ? count - done : group;
        int64_t seconds[group];
        for (int k = 0; k < n; ++k) seconds[k] = first + (done + k) * step;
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
    const ZonedTime z = ZonedOf(style, event.seconds);
    const bool place = style.site != nullptr;
    const SkyAltitudes sky = !place ? SkyAltitudes{} : altitudes != nullptr ? *altitudes : AltitudesFor(style, event.seconds);
    char* out = row.chars;
    if (style.format == Format::Table) {
        out = TableInstantCells(style, TableColumns(style), z, out);
        out = Text(out, moonNames[event.moon], 9);
        out = Text(out, EventName(event.kind), EventWidth);
        out = SidedNumber(style, event.west, " W", " E", out);
        out = SidedNumber(style, event.north, " N", " S", out);
        if (place) out = TableAltitudes(style, sky, out);
        *out++ = '\n';
        Finish(row, out);
        return;
    }
    const double jd = event.julianDay;
    if (style.format == Format::Csv) {
        out = CsvInstant(style, z, out);
        *out++ = ',';
        out = WriteDecimal(out, jd, style.jdDigits);
        *out++ = ',';
        out = Put(out, moonNames[event.moon]);
        *out++ = ',';
        out = Put(out, EventName(event.kind));
        *out++ = ',';
        out = WriteDecimal(out, event.west, style.digits);
        *out++ = ',';
        out = WriteDecimal(out, event.north, style.digits);
        if (place) out = CsvAltitudes(style, sky, out);
        *out++ = '\n';
        Finish(row, out);
        return;
    }
    out = JsonInstant(style, z, out);
    out = WriteDecimal(out, jd, style.jdDigits);
    out = Put(out, ",\"moon\":\"");
    out = Put(out, moonNames[event.moon]);
    out = Put(out, "\",\"event\":\"");
    out = Put(out, EventName(event.kind));
    out = Put(out, "\",\"west\":");
    out = WriteDecimal(out, event.west, style.digits);
    out = Put(out, ",\"north\":");
    out = WriteDecimal(out, event.north, style.digits);
    if (place) out = JsonAltitudes(style, sky, out);
    out = Put(out, "}\n");
    Finish(row, out);
}
