// The pieces every row of korvel-positions is made of: text and blanks set at a moving pointer,
// numbers in the table's columns, the instant by the output's clock in each format, the
// altitudes at a place. Inline, so that the writers of the hot rows (positions at every minute
// of a year) take them whole, as they would pieces of their own.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ephemeris/civil_days.h"
#include "ephemeris/local_time.h"
#include "ephemeris/moon_model.h"
#include "tools/positions/decimal_text.h"
#include "tools/positions/row_writer.h"

// ---- pieces ---------------------------------------------------------------------------------

inline char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Short pieces are set a fixed 32 bytes at a time, whatever their length: cheaper than the
// exact length, and the rows' room allows it (see MaxInstantBytes).
inline constexpr std::size_t Stroke = 32;

inline char* Blanks(char* out, std::size_t count) {
    if (count > Stroke) {
        std::memset(out, ' ', count);
    } else {
        std::memset(out, ' ', Stroke);
    }
    return out + count;
}

// text, then blanks up to width; a text as wide as its column or wider keeps one blank after
// it, so that no two columns ever run together.
inline char* Text(char* out, std::string_view text, std::size_t width) {
    out = Put(out, text);
    return Blanks(out, text.size() < width ? width - text.size() : 1);
}

// ---- numbers ----------------------------------------------------------------------------------

// What is no number (NaN, an infinity: what a theory's series give beyond the instants they
// hold, which the command line refuses) is never written: it is a value the row does not
// have, an empty CSV field, JSON's null, blanks in the table.
inline bool Writable(double value) { return std::isfinite(value); }

inline char* CsvNumber(char* out, double value, int digits) {
    return Writable(value) ? WriteDecimal(out, value, digits) : out;
}
inline char* JsonNumber(char* out, double value, int digits) {
    return Writable(value) ? WriteDecimal(out, value, digits) : Put(out, "null");
}
// An angle of 0 to 360 degrees stays within them, in fixed notation (decimal_text.h).
inline char* CsvAngle(char* out, double degrees, int digits) {
    return Writable(degrees) ? WriteAngle(out, degrees, digits) : out;
}
inline char* JsonAngle(char* out, double degrees, int digits) {
    return Writable(degrees) ? WriteAngle(out, degrees, digits) : Put(out, "null");
}

// A number as the table writes it: with the style's decimals, else its significant digits.
inline char* TableDecimal(char* out, double value, const OutputStyle& style) {
    return style.decimals > 0 ? WriteFixed(out, value, style.decimals) : WriteDecimal(out, value, style.digits);
}
inline char* TableAngle(char* out, double degrees, const OutputStyle& style) {
    return style.decimals > 0 ? WriteFixedAngle(out, degrees, style.decimals) : WriteAngle(out, degrees, style.digits);
}

// A table's text of length characters right-aligned in its column (left as is when wider).
inline char* PaddedText(char* out, const char* text, std::size_t length, std::size_t width) {
    if (length < width) out = Blanks(out, width - length);
    std::memcpy(out, text, Stroke);  // length <= 24
    return out + length;
}

// A table's number right-aligned in its column, blanks for what is no number: its text is
// written and then taken as empty, without a branch (a return before the writing cost the
// model's table 3 %). Inline: four times a table row, and as a call it cost the table a few
// percent.
inline char* Padded(char* out, double value, const OutputStyle& style, std::size_t width) {
    char text[DecimalTextCapacity];
    const std::size_t length = static_cast<std::size_t>(TableDecimal(text, value, style) - text);
    return PaddedText(out, text, Writable(value) ? length : 0, width);
}

inline char* Padded(char* out, double value, const OutputStyle& style) { return Padded(out, value, style, style.width); }

inline char* PaddedAngle(char* out, double degrees, const OutputStyle& style) {
    char text[DecimalTextCapacity];
    const std::size_t length = static_cast<std::size_t>(TableAngle(text, degrees, style) - text);
    return PaddedText(out, text, Writable(degrees) ? length : 0, style.width);
}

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

inline constexpr PaddedName paddedMoons[5] = {PadName(""), PadName(moonNames[1]), PadName(moonNames[2]),
                                     PadName(moonNames[3]), PadName(moonNames[4])};

// The name, and blanks after it up to width (the name is never wider than its column).
inline char* PutName(char* out, const PaddedName& name, std::size_t width) {
    std::memcpy(out, name.text, Stroke);
    return out + (name.length > width ? name.length : width);
}

// value with at least `digits` digits, leading zeros (a year below 1000 keeps four).
inline char* PutNumber(char* out, int64_t value, int digits) {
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
inline int32_t LocalOffset(int64_t seconds) {
    thread_local LocalOffsetSpan span;
    int32_t offset = 0;
    return LocalOffsetAt(seconds, offset, span) ? offset : 0;
}

// The civil time of an instant, as CivilFromSeconds gives it. Rows come in order, a day's
// worth or more at a time: each thread keeps the day it last asked about, and within it works
// out only the time of day.
inline CivilTime CivilOfRow(int64_t seconds) {
    struct Day {
        int64_t first = 1, last = 0;  // no instant yet
        CivilTime date{};
    };
    thread_local Day day;
    if (seconds < day.first || seconds > day.last) [[unlikely]] {
        day.date = CivilFromSeconds(seconds);
        day.first = seconds - day.date.secondOfDay;
        day.last = day.first + SecondsPerDay - 1;
    }
    CivilTime c = day.date;
    c.secondOfDay = static_cast<int32_t>(seconds - day.first);
    return c;
}

inline ZonedTime ZonedOf(const OutputStyle& style, int64_t seconds) {
    const int32_t offset = style.local ? LocalOffset(seconds) : style.offsetSeconds;
    return {CivilOfRow(style.showOffset ? seconds + offset : seconds), offset};
}

// "+02:00" when an offset is shown, else nothing; a local mean time of old keeps its seconds
// ("+00:53:28"), so that the time and its offset still give the instant.
inline char* PutOffset(char* out, const OutputStyle& style, int32_t offset) {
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
inline char* PutDate(char* out, const CivilTime& c) {
    out = WriteTwoDigits(out, c.day);
    *out++ = '/';
    out = WriteTwoDigits(out, c.month);
    *out++ = '/';
    return PutNumber(out, c.year, 4);
}

// "04:00:00"
inline char* PutBareTime(char* out, const CivilTime& c) {
    out = WriteTwoDigits(out, static_cast<unsigned>(c.secondOfDay / 3600));
    *out++ = ':';
    out = WriteTwoDigits(out, static_cast<unsigned>(c.secondOfDay / 60 % 60));
    *out++ = ':';
    return WriteTwoDigits(out, static_cast<unsigned>(c.secondOfDay % 60));
}

// Terrestrial Time is said after every instant, set off by a blank: never a Z, which is UT.
inline constexpr std::string_view TtMark = " TT";

// "2027-01-02T04:00:00Z", or with the offset (or TT) for the Z.
inline char* PutIso(char* out, const OutputStyle& style, const ZonedTime& z) {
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
inline char* PutTimeZone(char* out, const OutputStyle& style, int32_t offset) {
    return style.tt ? Put(out, TtMark) : PutOffset(out, style, offset);
}

// ---- the instant's columns ----------------------------------------------------------------------

// Table: "Date (UT)" and "Time", or "Instant" for --iso; the zone is in the date's title: the
// offset of --utc-offset, or the name of the system's zone, whose offset then follows each
// time, as it changes with daylight saving time.
struct TableInstant {
    std::size_t dateWidth = 11, timeWidth = 9, isoWidth = 0;
};

// "+02:00", or "+00:19:32" where the instants written meet an offset with seconds.
inline std::size_t OffsetLength(const OutputStyle& style) {
    return style.showOffset ? (style.offsetsWithSeconds ? 9 : 6) : 0;
}

// "Date (UT)", "Date (UT+02:00)", "Date (Europe/Berlin)".
inline char* DateTitle(const OutputStyle& style, char* out) {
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

inline TableInstant TableColumns(const OutputStyle& style) {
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

inline char* TableInstantTitles(const OutputStyle& style, char* out) {
    const TableInstant t = TableColumns(style);
    if (style.iso) return Text(out, "Instant", t.isoWidth);
    char title[96];
    const char* end = DateTitle(style, title);
    out = Text(out, std::string_view(title, static_cast<std::size_t>(end - title)), t.dateWidth);
    return Text(out, "Time", t.timeWidth);
}

// The instant on the first line of a group.
inline char* TableInstantCells(const OutputStyle& style, const TableInstant& t, const ZonedTime& z, char* out) {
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
inline char* TableInstantBlanks(const OutputStyle& style, const TableInstant& t, char* out) {
    return Blanks(out, style.iso ? t.isoWidth : t.dateWidth + t.timeWidth);
}

inline char* CsvInstant(const OutputStyle& style, const ZonedTime& z, char* out) {
    if (style.iso) return PutIso(out, style, z);
    out = PutDate(out, z.civil);
    *out++ = ',';
    out = PutBareTime(out, z.civil);
    return PutTimeZone(out, style, z.offset);
}

inline char* JsonInstant(const OutputStyle& style, const ZonedTime& z, char* out) {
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

// ---- the theory, where the output says it -----------------------------------------------------

inline char* TableTheoryLine(const OutputStyle& style, char* out) {
    if (style.theoryTitle == nullptr) return out;
    out = Put(out, style.theoryTitle);
    *out++ = '\n';
    return out;
}

// After the Julian day.
inline char* JsonTheory(const OutputStyle& style, char* out) {
    if (style.theoryName == nullptr) return out;
    out = Put(out, ",\"theory\":\"");
    out = Put(out, style.theoryName);
    *out++ = '"';
    return out;
}

// ---- the altitudes at a place ---------------------------------------------------------------

inline SkyAltitudes AltitudesFor(const OutputStyle& style, int64_t seconds) {
    return style.site != nullptr ? AltitudesAt(seconds, *style.site) : SkyAltitudes{};
}

inline char* CsvAltitudes(const OutputStyle& style, const SkyAltitudes& a, char* out) {
    *out++ = ',';
    out = CsvNumber(out, a.jupiter, style.digits);
    *out++ = ',';
    return CsvNumber(out, a.sun, style.digits);
}

inline char* JsonAltitudes(const OutputStyle& style, const SkyAltitudes& a, char* out) {
    out = Put(out, ",\"jupiter_alt\":");
    out = JsonNumber(out, a.jupiter, style.digits);
    out = Put(out, ",\"sun_alt\":");
    return JsonNumber(out, a.sun, style.digits);
}

inline char* TableAltitudes(const OutputStyle& style, const SkyAltitudes& a, char* out) {
    out = Put(out, "  ");
    out = Padded(out, a.jupiter, style);
    out = Put(out, "  ");
    return Padded(out, a.sun, style);
}

inline const char* const altitudeTitles[2] = {"Jupiter alt", "Sun alt"};

// ---- positions --------------------------------------------------------------------------------

// "5.37946 W" and "0.125378 S": the size of an offset and its side, in the table's width.
inline char* SidedNumber(const OutputStyle& style, double value, const char* positive, const char* negative, char* out) {
    out = Put(out, "  ");
    out = Padded(out, std::fabs(value), style);
    // What is no number has no side: blanks of the side's width.
    const std::string_view side = value >= 0 ? positive : negative;
    char* end = Put(out, side);
    if (!Writable(value)) std::memset(out, ' ', side.size());
    return end;
}

// Titles right-aligned over their columns.
inline char* TableNumberTitles(const char* const* titles, const std::size_t* widths, int count, char* out) {
    for (int k = 0; k < count; ++k) {
        const std::size_t n = std::strlen(titles[k]);
        if (n < widths[k] + 2) out = Blanks(out, widths[k] + 2 - n);
        out = Put(out, titles[k]);
    }
    return out;
}

inline char* TableAltitudeTitles(const OutputStyle& style, char* out) {
    const std::size_t widths[2] = {style.width, style.width};
    return TableNumberTitles(altitudeTitles, widths, 2, out);
}
