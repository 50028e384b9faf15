#include "tools/positions/row_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant.h"
#include "tools/positions/event_search.h"
#include "tools/positions/moon_state.h"

namespace {

constexpr double Pi = 3.141592653589793;

double AngleDegrees(const MoonEphemeris& e, int i) { return e.orbitAngle[i] * 180.0 / Pi; }

// ---- instants as text ---------------------------------------------------------------------

// An instant's texts in the output's zone: "02/01/2027" and "04:00:00" (with the offset after
// the time when one is shown), or "2027-01-02T04:00:00Z" for --iso.
struct InstantText {
    char date[24], time[24], iso[40];
    std::size_t dateLength = 0, timeLength = 0, isoLength = 0;
    std::size_t bareTimeLength = 0;  // the time without the offset

    std::string_view Date() const { return std::string_view(date, dateLength); }
    std::string_view Time() const { return std::string_view(time, timeLength); }
    std::string_view BareTime() const { return std::string_view(time, bareTimeLength); }
    std::string_view Iso() const { return std::string_view(iso, isoLength); }
};

// value with at least `digits` digits, leading zeros (a year below 1000 keeps four).
std::size_t PutNumber(char* out, int64_t value, int digits) {
    std::size_t n = 0;
    if (value < 0) {
        out[n++] = '-';
        value = -value;
    }
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < digits) reversed[count++] = '0';
    while (count > 0) out[n++] = reversed[--count];
    return n;
}

std::size_t PutOffset(char* out, const OutputStyle& style) {
    if (!style.showOffset) return 0;
    const int32_t magnitude = style.offsetSeconds < 0 ? -style.offsetSeconds : style.offsetSeconds;
    std::size_t n = 0;
    out[n++] = style.offsetSeconds < 0 ? '-' : '+';
    n += PutNumber(out + n, magnitude / 3600, 2);
    out[n++] = ':';
    n += PutNumber(out + n, magnitude / 60 % 60, 2);
    return n;
}

InstantText TextOf(const OutputStyle& style, int64_t seconds) {
    const CivilTime civil = CivilFromSeconds(style.showOffset ? seconds + style.offsetSeconds : seconds);
    const int64_t year = civil.year, rest = civil.secondOfDay;
    const unsigned month = civil.month, day = civil.day;
    InstantText t;
    char* d = t.date;
    d += PutNumber(d, day, 2);
    *d++ = '/';
    d += PutNumber(d, month, 2);
    *d++ = '/';
    d += PutNumber(d, year, 4);
    t.dateLength = static_cast<std::size_t>(d - t.date);
    char* c = t.time;
    c += PutNumber(c, rest / 3600, 2);
    *c++ = ':';
    c += PutNumber(c, rest / 60 % 60, 2);
    *c++ = ':';
    c += PutNumber(c, rest % 60, 2);
    t.bareTimeLength = static_cast<std::size_t>(c - t.time);
    c += PutOffset(c, style);
    t.timeLength = static_cast<std::size_t>(c - t.time);
    char* i = t.iso;
    i += PutNumber(i, year, 4);
    *i++ = '-';
    i += PutNumber(i, month, 2);
    *i++ = '-';
    i += PutNumber(i, day, 2);
    *i++ = 'T';
    std::memcpy(i, t.time, t.bareTimeLength);
    i += t.bareTimeLength;
    if (style.showOffset) {
        i += PutOffset(i, style);
    } else {
        *i++ = 'Z';
    }
    t.isoLength = static_cast<std::size_t>(i - t.iso);
    return t;
}

// ---- the instant's columns ------------------------------------------------------------------

// Table: "Date (UT)" and "Time", or "Instant" for --iso; the zone is in the date's title.
struct TableInstant {
    char dateTitle[24];
    std::size_t dateTitleLength = 0;
    std::size_t dateWidth = 11, timeWidth = 9, isoWidth = 0;
};

TableInstant TableColumns(const OutputStyle& style) {
    TableInstant t;
    std::size_t n = 0;
    for (const char* p = "Date (UT"; *p != '\0'; ++p) t.dateTitle[n++] = *p;
    n += PutOffset(t.dateTitle + n, style);
    t.dateTitle[n++] = ')';
    t.dateTitleLength = n;
    if (n + 2 > t.dateWidth) t.dateWidth = n + 2;
    t.isoWidth = TextOf(style, 0).isoLength + 1;
    return t;
}

void TableInstantTitles(const OutputStyle& style, Row& row) {
    const TableInstant t = TableColumns(style);
    if (style.iso) {
        row.Text("Instant", t.isoWidth);
        return;
    }
    row.Text(std::string_view(t.dateTitle, t.dateTitleLength), t.dateWidth);
    row.Text("Time", t.timeWidth);
}

// The instant on the first line of a group, blanks of the same width on the others.
void TableInstantCells(const OutputStyle& style, const InstantText* text, Row& row) {
    const TableInstant t = TableColumns(style);
    if (style.iso) {
        row.Text(text != nullptr ? text->Iso() : "", t.isoWidth);
        return;
    }
    row.Text(text != nullptr ? text->Date() : "", t.dateWidth);
    row.Text(text != nullptr ? text->BareTime() : "", t.timeWidth);
}

void CsvInstant(const OutputStyle& style, const InstantText& text, Row& row) {
    if (style.iso) {
        row.Add(text.Iso());
    } else {
        row.Add(text.Date());
        row.Add(",");
        row.Add(text.Time());
    }
}

void JsonInstant(const OutputStyle& style, const InstantText& text, Row& row) {
    if (style.iso) {
        row.Add("{\"instant\":\"");
        row.Add(text.Iso());
    } else {
        row.Add("{\"date\":\"");
        row.Add(text.Date());
        row.Add("\",\"time\":\"");
        row.Add(text.Time());
    }
    row.Add("\",\"jd\":");
}

bool Chosen(const OutputStyle& style, int moon) { return (style.moons >> moon & 1) != 0; }

// ---- positions --------------------------------------------------------------------------------

void CsvPositions(const OutputStyle& style, const InstantText& text, double jd, const MoonEphemeris& e, Row& row) {
    // The instant's columns are the same on its four rows: formatted once, copied.
    Row prefix;
    CsvInstant(style, text, prefix);
    prefix.Add(",");
    prefix.Number(jd, style.jdDigits);
    prefix.Add(",");
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        row.Add(prefix.View());
        row.Add(moonNames[i]);
        const double values[4] = {e.westOffset[i], e.northOffset[i], AngleDegrees(e, i), e.orbitRadius[i]};
        for (double v : values) {
            row.Add(",");
            row.Number(v, style.digits);
        }
        row.Add(",");
        row.Add(StateName(StateOf(e, i)));
        row.Add("\n");
    }
}

void JsonPositions(const OutputStyle& style, const InstantText& text, double jd, const MoonEphemeris& e, Row& row) {
    JsonInstant(style, text, row);
    row.Number(jd, style.jdDigits);
    row.Add(",\"moons\":[");
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        row.Add(first ? "{\"moon\":\"" : ",{\"moon\":\"");
        first = false;
        row.Add(moonNames[i]);
        row.Add("\",\"west\":");
        row.Number(e.westOffset[i], style.digits);
        row.Add(",\"north\":");
        row.Number(e.northOffset[i], style.digits);
        row.Add(",\"angle_deg\":");
        row.Number(AngleDegrees(e, i), style.digits);
        row.Add(",\"radius\":");
        row.Number(e.orbitRadius[i], style.digits);
        row.Add(",\"state\":\"");
        row.Add(StateName(StateOf(e, i)));
        row.Add("\"}");
    }
    row.Add("]}\n");
}

// "5.37946 W" and "0.125378 S": the size of an offset and its side, in the table's width.
void SidedNumber(const OutputStyle& style, double value, const char* positive, const char* negative, Row& row) {
    row.Add("  ");
    row.Padded(std::fabs(value), style.digits, style.width);
    row.Add(value >= 0 ? positive : negative);
}

void TablePositions(const OutputStyle& style, const InstantText& text, const MoonEphemeris& e, Row& row) {
    bool first = true;
    for (int i = 1; i <= 4; ++i) {
        if (!Chosen(style, i)) continue;
        TableInstantCells(style, first ? &text : nullptr, row);
        first = false;
        row.Text(moonNames[i], 9);
        SidedNumber(style, e.westOffset[i], " W", " E", row);
        SidedNumber(style, e.northOffset[i], " N", " S", row);
        row.Add("  ");
        row.Padded(AngleDegrees(e, i), style.digits, style.width);
        row.Add("  ");
        row.Padded(e.orbitRadius[i], style.digits, style.width);
        row.Add("  ");
        row.Add(StateName(StateOf(e, i)));
        row.Add("\n");
    }
}

// Titles right-aligned over their columns.
void TableNumberTitles(const char* const* titles, const std::size_t* widths, int count, Row& row) {
    for (int k = 0; k < count; ++k) {
        const std::size_t n = std::strlen(titles[k]);
        for (std::size_t c = n; c < widths[k] + 2; ++c) row.Add(" ");
        row.Add(titles[k]);
    }
}

constexpr std::size_t EventWidth = 19;  // "occultation-start" and two blanks

}  // namespace

// ---- Row -------------------------------------------------------------------------------------

void Row::Add(std::string_view text) {
    const std::size_t n = text.size() < sizeof chars - length ? text.size() : sizeof chars - length;
    std::memcpy(chars + length, text.data(), n);
    length += n;
}

void Row::Number(double value, int digits) {
    auto result = std::to_chars(chars + length, chars + sizeof chars, value, std::chars_format::general, digits);
    if (result.ec == std::errc()) length = static_cast<std::size_t>(result.ptr - chars);
}

void Row::Padded(double value, int digits, std::size_t width) {
    char text[40];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    const std::size_t n = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - text) : 0;
    for (std::size_t k = n; k < width; ++k) Add(" ");
    Add(std::string_view(text, n));
}

void Row::Text(std::string_view text, std::size_t width) {
    Add(text);
    for (std::size_t k = text.size(); k < width; ++k) Add(" ");
}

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

void WritePositionsHeader(const OutputStyle& style, Row& row) {
    if (style.format == Format::Csv) {
        row.Add(style.iso ? "instant" : "date,time");
        row.Add(",jd,moon,west,north,angle_deg,radius,state\n");
    }
    if (style.format != Format::Table) return;
    TableInstantTitles(style, row);
    row.Text("Moon", 9);
    const char* const titles[4] = {"West/East", "North/South", "Angle(deg)", "Radius"};
    const std::size_t widths[4] = {style.width + 2, style.width + 2, style.width, style.width};
    TableNumberTitles(titles, widths, 4, row);
    row.Add("  State\n");
}

void WriteEventsHeader(const OutputStyle& style, Row& row) {
    if (style.format == Format::Csv) {
        row.Add(style.iso ? "instant" : "date,time");
        row.Add(",jd,moon,event,west,north\n");
    }
    if (style.format != Format::Table) return;
    TableInstantTitles(style, row);
    row.Text("Moon", 9);
    row.Text("Event", EventWidth);
    const char* const titles[2] = {"West/East", "North/South"};
    const std::size_t widths[2] = {style.width + 2, style.width + 2};
    TableNumberTitles(titles, widths, 2, row);
    row.Add("\n");
}

void WritePositionRow(const OutputStyle& style, int64_t seconds, Row& row) {
    MoonEphemeris e;
    MoonModelDetail detail;
    ComputeAtSecond(seconds, e, &detail);
    const InstantText text = TextOf(style, seconds);
    if (style.format == Format::Csv) CsvPositions(style, text, detail.julianDay, e, row);
    if (style.format == Format::Json) JsonPositions(style, text, detail.julianDay, e, row);
    if (style.format == Format::Table) TablePositions(style, text, e, row);
}

void WriteEventRow(const OutputStyle& style, const MoonEvent& event, Row& row) {
    const InstantText text = TextOf(style, event.seconds);
    const ObservationInstant t = InstantFromSeconds(event.seconds);
    const double jd = JulianDayFromDate(t.day, t.month, t.year, t.hour, t.minute, t.second);
    if (style.format == Format::Table) {
        TableInstantCells(style, &text, row);
        row.Text(moonNames[event.moon], 9);
        row.Text(EventName(event.kind), EventWidth);
        SidedNumber(style, event.west, " W", " E", row);
        SidedNumber(style, event.north, " N", " S", row);
        row.Add("\n");
        return;
    }
    if (style.format == Format::Csv) {
        CsvInstant(style, text, row);
        row.Add(",");
        row.Number(jd, style.jdDigits);
        row.Add(",");
        row.Add(moonNames[event.moon]);
        row.Add(",");
        row.Add(EventName(event.kind));
        row.Add(",");
        row.Number(event.west, style.digits);
        row.Add(",");
        row.Number(event.north, style.digits);
        row.Add("\n");
        return;
    }
    JsonInstant(style, text, row);
    row.Number(jd, style.jdDigits);
    row.Add(",\"moon\":\"");
    row.Add(moonNames[event.moon]);
    row.Add("\",\"event\":\"");
    row.Add(EventName(event.kind));
    row.Add("\",\"west\":");
    row.Number(event.west, style.digits);
    row.Add(",\"north\":");
    row.Number(event.north, style.digits);
    row.Add("}\n");
}
