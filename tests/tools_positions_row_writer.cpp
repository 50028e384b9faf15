// The row writer's rows side by side are those of one instant at a time, a theory with
// shadows gets their columns in every format, and the widest rows any options and numbers
// give stay within the room promised for them.
#include "tools/positions/row_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/local_time.h"
#include "tests/support/circles_theory.h"
#include "tools/positions/row_pieces.h"
#include "ephemeris/events/event_search.h"

namespace {

int64_t At(const char* text) { return ReadInstant(text, 0).seconds; }

std::string RowsOneByOne(const MoonTheory& theory, const OutputStyle& style, int64_t first, int64_t step, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        Row row;
        WritePositionRow(theory, style, first + k * step, row);
        text += row.View();
    }
    return text;
}

std::string RowsSideBySide(const MoonTheory& theory, const OutputStyle& style, int64_t first, int64_t step, int count) {
    std::string buffer(static_cast<std::size_t>(count) * InstantBytes(theory, style), '\0');
    char* end = WritePositionRows(theory, style, first, step, count, buffer.data());
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    return buffer;
}

TEST(RowWriter, RowsSideBySideAreTheRowsOneByOne) {
    const int64_t first = At("1995-06-15T21:30:00Z");
    for (const MoonTheory* theory : {&ModelTheory(), &CirclesTheory()}) {
        for (Format format : {Format::Table, Format::Csv, Format::Json}) {
            for (int digits : {6, 17}) {
                const OutputStyle style = StyleFor(format, digits);
                // Every count around the model's groups of eight, at an odd step.
                for (int count = 0; count <= 25; ++count) {
                    EXPECT_EQ(RowsSideBySide(*theory, style, first, 4567, count),
                              RowsOneByOne(*theory, style, first, 4567, count))
                        << theory->name << " " << static_cast<int>(format) << " " << digits << " digits, " << count
                        << " instants";
                }
            }
        }
    }
    // The first and the last seconds computed.
    const OutputStyle style = StyleFor(Format::Csv, 17);
    const MoonTheory& model = ModelTheory();
    EXPECT_EQ(RowsSideBySide(model, style, FirstInstantSeconds, 1, 9), RowsOneByOne(model, style, FirstInstantSeconds, 1, 9));
    EXPECT_EQ(RowsSideBySide(model, style, LastInstantSeconds - 8, 1, 9),
              RowsOneByOne(model, style, LastInstantSeconds - 8, 1, 9));
}

std::string Header(const MoonTheory& theory, const OutputStyle& style) {
    Row row;
    WritePositionsHeader(theory, style, row);
    return std::string(row.View());
}

std::string Rows(const MoonTheory& theory, const OutputStyle& style, const char* instant) {
    Row row;
    WritePositionRow(theory, style, At(instant), row);
    return std::string(row.View());
}

TEST(RowWriter, ATheoryWithShadowsHasTheirColumns) {
    const MoonTheory& circles = CirclesTheory();
    struct Case {
        const char* what;
        const char* instant;
        int moon;
        const char* state;
        const char* shadow;  // null: in Jupiter's shadow, the moon casts none
    };
    // Io on 1 June 2000 (the event search's test lists its events): in transit with its shadow
    // on the disk, then clear, then eclipsed beside the disk, then behind it in the shadow,
    // then behind it out of the shadow.
    const Case cases[] = {
        {"a transit with the shadow on the disk", "2000-06-01T00:30Z", 1, "transit", "on-disk"},
        {"clear", "2000-06-01T12:00Z", 1, "clear", "off-disk"},
        {"eclipsed, not yet behind the disk: no shadow", "2000-06-01T21:00Z", 1, "eclipsed", nullptr},
        {"behind the disk counts before the shadow, which it casts none of", "2000-06-01T22:00Z", 1, "occulted",
         nullptr},
        {"behind the disk out of the shadow: it casts one", "2000-06-01T23:00Z", 1, "occulted", "off-disk"},
    };
    for (const Case& c : cases) {
        OutputStyle style = StyleFor(Format::Csv, 17);
        style.moons = static_cast<uint8_t>(1 << c.moon);
        const std::string csv = Rows(circles, style, c.instant);
        MoonSky sky;
        circles.compute(At(c.instant), style.moons, sky);
        const MoonView& v = sky.moon[c.moon];
        ASSERT_EQ(v.on[static_cast<int>(Phenomenon::Eclipse)], c.shadow == nullptr) << c.what;
        char expected[400];
        if (c.shadow != nullptr) {
            std::snprintf(expected, sizeof expected, ",%s,%.17g,%.17g,%s\n", c.state, v.shadowWest, v.shadowNorth, c.shadow);
        } else {
            std::snprintf(expected, sizeof expected, ",%s,,,\n", c.state);
        }
        EXPECT_NE(csv.find(expected), std::string::npos) << c.what << ": " << csv << " against " << expected;

        style.format = Format::Json;
        if (c.shadow != nullptr) {
            std::snprintf(expected, sizeof expected,
                          "\"state\":\"%s\",\"shadow_west\":%.17g,\"shadow_north\":%.17g,\"shadow\":\"%s\"}", c.state,
                          v.shadowWest, v.shadowNorth, c.shadow);
        } else {
            std::snprintf(expected, sizeof expected, "\"state\":\"%s\",\"shadow_west\":null,\"shadow_north\":null,\"shadow\":null}",
                          c.state);
        }
        EXPECT_NE(Rows(circles, style, c.instant).find(expected), std::string::npos) << c.what;

        const std::string table = Rows(circles, StyleFor(Format::Table, 6), c.instant);
        EXPECT_NE(table.find(std::string(c.shadow != nullptr ? c.shadow : c.state) + "\n"), std::string::npos)
            << c.what << ": " << table;
    }
    EXPECT_EQ(Header(circles, StyleFor(Format::Csv, 6)),
              "date,time,jd,moon,west,north,angle_deg,radius,state,shadow_west,shadow_north,shadow\n");
    OutputStyle iso = StyleFor(Format::Csv, 6);
    iso.iso = true;
    EXPECT_EQ(Header(circles, iso), "instant,jd,moon,west,north,angle_deg,radius,state,shadow_west,shadow_north,shadow\n");
    EXPECT_EQ(Header(circles, StyleFor(Format::Json, 6)), "");
    EXPECT_EQ(Header(ModelTheory(), StyleFor(Format::Csv, 6)), "date,time,jd,moon,west,north,angle_deg,radius,state\n");
}

// Where each blank-separated word of a line ends.
std::vector<std::size_t> WordEnds(const std::string& line) {
    std::vector<std::size_t> ends;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] != ' ' && (k + 1 == line.size() || line[k + 1] == ' ')) ends.push_back(k + 1);
    }
    return ends;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

TEST(RowWriter, TheShadowsTitlesStandOverTheirColumnsAtAnyDigits) {
    for (int digits : {1, 3, 6, 17}) {
        const OutputStyle style = StyleFor(Format::Table, digits);
        const std::string header = Header(CirclesTheory(), style);
        // Date (UT), Time, Moon, West/East, North/South, Angle(deg), Radius, State, Shadow W/E,
        // Shadow N/S, Shadow.
        const std::vector<std::size_t> titles = WordEnds(header.substr(0, header.size() - 1));
        ASSERT_EQ(titles.size(), 14u) << header;
        const std::string rows = Rows(CirclesTheory(), style, "2000-06-01T00:30Z");
        for (const std::string& line : LinesOf(rows)) {
            // Rows: [date time] moon west W north N angle radius state swest W snorth N shadow.
            const std::vector<std::size_t> ends = WordEnds(line);
            const std::size_t first = ends.size() == 15 ? 2 : 0;
            ASSERT_EQ(ends.size(), first + 13) << line;
            EXPECT_EQ(ends[first + 2], titles[4]) << digits << ": " << line;
            EXPECT_EQ(ends[first + 4], titles[5]) << digits << ": " << line;
            EXPECT_EQ(ends[first + 5], titles[6]) << digits << ": " << line;
            EXPECT_EQ(ends[first + 6], titles[7]) << digits << ": " << line;
            EXPECT_EQ(ends[first + 9], titles[10]) << digits << ": " << line;
            EXPECT_EQ(ends[first + 11], titles[12]) << digits << ": " << line;
            // The state and the shadow start under their titles.
            EXPECT_EQ(line.find_first_not_of(' ', ends[first + 6]), header.find("State")) << line;
            EXPECT_EQ(line.rfind(' ') + 1, header.rfind("Shadow")) << line;
        }
    }
}

// The longest text a double gives at 17 digits, in every field; the longest state. An angle
// of 10^6 degrees or more is no angle, and written as any number (a tiny one comes out as 0).
MoonSky Widest() {
    MoonSky sky;
    sky.julianDay = -2.2250738585072014e-308;
    for (MoonView& v : sky.moon) {
        v.west = v.north = v.radius = v.shadowWest = v.shadowNorth = -2.2250738585072014e-308;
        v.angle = -2.2250738585072014e+298;
        v.on[static_cast<int>(Phenomenon::Occultation)] = true;
        v.on[static_cast<int>(Phenomenon::Shadow)] = false;
    }
    return sky;
}

// The widest rows: every number of 24 characters (the altitudes too, where a place is given),
// the widest offset and, for local time, the longest zone name the title can hold, with an
// offset of old that keeps its seconds (Berlin's local mean time before 1893, +00:53:28).
TEST(RowWriter, TheWidestRowsFitTheirRoom) {
    setenv("TZ", "Europe/Berlin", 1);
    ReadSystemTimeZone();
    const int64_t longAgo = At("1800-06-30T12:00Z");
    const MoonSky sky = Widest();
    const ObserverSite site = SiteOf(ObserverPlace{52.52, 13.4, 34});
    const SkyAltitudes widestSky{-2.2250738585072014e-308, -2.2250738585072014e-308};
    for (const MoonTheory* theory : {&ModelTheory(), &CirclesTheory()}) {
        for (Format format : {Format::Table, Format::Csv, Format::Json}) {
            for (int options = 0; options < 8; ++options) {
                const bool iso = (options & 1) != 0, place = (options & 2) != 0, local = (options & 4) != 0;
                OutputStyle style = StyleFor(format, 17);
                style.iso = iso;
                style.showOffset = true;
                style.offsetSeconds = -(23 * 3600 + 59 * 60);
                if (place) style.site = &site;
                if (local) {
                    style.local = true;
                    style.zone = FixedText<64>(std::string(64, 'Z'));
                }
                // The room: the rows, and what the writer may set past their end.
                std::string buffer(MaxInstantBytes + 256, '#');
                const int64_t seconds = local ? longAgo : LastInstantSeconds;
                char* end = WriteSkyRows(*theory, style, seconds, sky, buffer.data(), &widestSky);
                const std::size_t length = static_cast<std::size_t>(end - buffer.data());
                EXPECT_GT(length, 600u) << "four moons of 24-character numbers";
                std::size_t touched = buffer.size();
                while (touched > 0 && buffer[touched - 1] == '#') --touched;
                EXPECT_LE(touched, InstantBytes(*theory, style))
                    << theory->name << " " << static_cast<int>(format) << (iso ? " iso" : "") << (place ? " place" : "")
                    << (local ? " local" : "");
                EXPECT_LE(InstantBytes(*theory, style), MaxInstantBytes);
                if (local) {
                    EXPECT_NE(buffer.find("+00:53:28"), std::string::npos) << buffer.substr(0, 200);
                }
                Row row;
                WriteEventRow(style,
                              MoonEvent{seconds, 4, EventKind::OccultationStart, sky.moon[1].west, sky.moon[1].north,
                                        sky.julianDay},
                              row, &widestSky);
                EXPECT_LT(row.length + 64, MaxInstantBytes);
            }
        }
    }
    unsetenv("TZ");
    ReadSystemTimeZone();
    EXPECT_LE(InstantBytes(ModelTheory(), OutputStyle{}), 1024u) << "the model's chunks keep their size";
}

// Vectors and TT: the widest numbers with the widest instant of each zone stay within the
// room of a theory with shadows (the precise theory's).
TEST(RowWriter, TheWidestVectorAndTtRowsFitTheirRoom) {
    MoonVectors vectors;
    vectors.julianDay = -2.2250738585072014e-308;
    for (auto& moon : vectors.km) moon[0] = moon[1] = moon[2] = -2.2250738585072014e-308;
    const MoonSky sky = Widest();
    for (Format format : {Format::Table, Format::Csv, Format::Json}) {
        for (int zone = 0; zone < 3; ++zone) {  // UT, an offset, TT
            for (bool iso : {false, true}) {
                OutputStyle style = StyleFor(format, 17);
                style.iso = iso;
                style.showOffset = zone == 1;
                style.offsetSeconds = zone == 1 ? -(23 * 3600 + 59 * 60) : 0;
                style.tt = zone == 2;
                for (bool vectorRows : {false, true}) {
                    std::string buffer(MaxInstantBytes + 256, '#');
                    char* end = vectorRows ? WriteVectorRows(style, LastInstantSeconds, vectors, buffer.data())
                                           : WriteSkyRows(CirclesTheory(), style, LastInstantSeconds, sky, buffer.data());
                    EXPECT_GT(static_cast<std::size_t>(end - buffer.data()), 400u);
                    std::size_t touched = buffer.size();
                    while (touched > 0 && buffer[touched - 1] == '#') --touched;
                    EXPECT_LE(touched, InstantBytes(CirclesTheory(), style))
                        << static_cast<int>(format) << " zone " << zone << (iso ? " iso" : "") << (vectorRows ? " vectors" : "");
                }
            }
        }
    }
}

TEST(RowWriter, TheVectorsTitlesStandOverTheirColumnsAtAnyDigits) {
    MoonVectors vectors;
    vectors.julianDay = 2461407.5;
    const double km[5][3] = {{0, 0, 0}, {331810, -234416, -106620}, {-502512.25, 415138, 1e-3},
                             {741211, 690356, -343035}, {-1882340.5, 1571450, 750877}};
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) vectors.km[i][k] = km[i][k];
    for (bool iso : {false, true}) {
        for (int digits : {1, 3, 6, 17}) {
            OutputStyle style = StyleFor(Format::Table, digits);
            style.vectors = true;
            style.iso = iso;
            style.tt = iso;
            const std::string header = Header(CirclesTheory(), style);
            // Date (UT) and Time, or Instant; Moon; X (km), Y (km), Z (km): each number ends
            // under its "(km)".
            const std::vector<std::size_t> titles = WordEnds(header.substr(0, header.size() - 1));
            ASSERT_EQ(titles.size(), iso ? 8u : 10u) << header;
            std::string rows(MaxInstantBytes, '\0');
            rows.resize(static_cast<std::size_t>(WriteVectorRows(style, At("2027-01-02T04:00Z"), vectors, rows.data()) -
                                                 rows.data()));
            const std::vector<std::string> lines = LinesOf(rows);
            ASSERT_EQ(lines.size(), 4u);
            for (const std::string& line : lines) {
                const std::vector<std::size_t> ends = WordEnds(line);
                ASSERT_GE(ends.size(), 4u) << line;
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(ends[ends.size() - 3 + k], titles[titles.size() - 5 + 2 * k]) << digits << ": " << line;
                }
            }
            EXPECT_EQ(lines[0].rfind(iso ? "2027-01-02T04:00:00 TT Io" : "02/01/2027 04:00:00 Io", 0), 0u) << lines[0];
        }
    }
    OutputStyle csv = StyleFor(Format::Csv, 6);
    csv.vectors = true;
    EXPECT_EQ(Header(CirclesTheory(), csv), "date,time,jd,moon,x_km,y_km,z_km\n");
    csv.iso = true;
    EXPECT_EQ(Header(CirclesTheory(), csv), "instant,jd,moon,x_km,y_km,z_km\n");
}

}  // namespace

namespace numbers {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

bool HasNoNumber(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(c | 0x20);
    return lower.find("nan") == std::string::npos && lower.find("inf") == std::string::npos;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// What a theory beyond its series would give: NaN and infinities in every number.
MoonSky NoNumbers() {
    MoonSky sky;
    sky.julianDay = NaN;
    const double values[3] = {NaN, Inf, -Inf};
    for (int i = 0; i < 5; ++i) {
        MoonView& v = sky.moon[i];
        v.west = values[i % 3];
        v.north = values[(i + 1) % 3];
        v.angle = values[(i + 2) % 3];
        v.radius = v.shadowWest = v.shadowNorth = values[i % 3];
        v.on[static_cast<int>(Phenomenon::Shadow)] = i == 2;
    }
    return sky;
}

// No format ever prints a NaN or an infinity: CSV leaves the field empty (the columns stay
// in place), JSON writes null, the table blanks; on the positions' rows (the moons, the shadows,
// the altitudes, the Julian day), the vectors' and the rows of columns (an event).
TEST(RowWriter, WhatIsNoNumberIsNeverWritten) {
    const ObserverSite site = SiteOf(ObserverPlace{52.52, 13.4, 34});
    const SkyAltitudes noSky{NaN, -Inf};
    MoonVectors vectors;
    vectors.julianDay = NaN;
    for (auto& moon : vectors.km) moon[0] = NaN, moon[1] = Inf, moon[2] = -Inf;
    const MoonEvent event{At("2027-01-02T04:00Z"), 1, EventKind::TransitStart, NaN, Inf, NaN};
    for (Format format : {Format::Table, Format::Csv, Format::Json}) {
        for (bool place : {false, true}) {
            OutputStyle style = StyleFor(format, 6);
            if (format == Format::Table) style.decimals = 3;
            if (place) style.site = &site;
            Row header;
            WritePositionsHeader(CirclesTheory(), style, header);
            std::string rows(MaxInstantBytes, '\0');
            rows.resize(static_cast<std::size_t>(
                WriteSkyRows(CirclesTheory(), style, At("2027-01-02T04:00Z"), NoNumbers(), rows.data(), &noSky) -
                rows.data()));
            Row eventRow, eventHeader;
            WriteEventRow(style, event, eventRow, &noSky);
            WriteEventsHeader(style, eventHeader);
            style.vectors = true;
            Row vectorHeader;
            WritePositionsHeader(CirclesTheory(), style, vectorHeader);
            std::string vectorRows(MaxInstantBytes, '\0');
            vectorRows.resize(static_cast<std::size_t>(
                WriteVectorRows(style, At("2027-01-02T04:00Z"), vectors, vectorRows.data()) - vectorRows.data()));
            const std::string what = std::to_string(static_cast<int>(format)) + (place ? " with a place" : "");
            const std::string all = rows + std::string(eventRow.View()) + vectorRows;
            EXPECT_TRUE(HasNoNumber(all)) << what << ":\n" << all;
            const std::pair<std::string, std::string> kinds[3] = {
                {std::string(header.View()), rows}, {std::string(eventHeader.View()), std::string(eventRow.View())},
                {std::string(vectorHeader.View()), vectorRows}};
            for (const auto& [head, body] : kinds) {
                for (const std::string& line : LinesOf(body)) {
                    if (format == Format::Csv) {
                        EXPECT_EQ(Count(line, ","), Count(head, ",")) << what << ": " << line;
                    } else if (format == Format::Table) {
                        // The words after the blanks stand under their titles.
                        const std::string titles = LinesOf(head).back();
                        for (const char* word : {"clear", "transit-start"}) {
                            if (line.find(word) == std::string::npos) continue;
                            EXPECT_EQ(line.find(word), titles.find(word[0] == 'c' ? "State" : "Event")) << line;
                        }
                    }
                }
            }
            if (format == Format::Json) {
                // Each moon's west, north, angle, radius and shadow's offsets, the day, the
                // altitudes (once an instant); the event's day, offsets and altitudes; the
                // vectors' day and axes.
                EXPECT_EQ(Count(rows, "null"), 4 * 6 + 1 + (place ? 2u : 0u)) << rows;
                EXPECT_EQ(Count(std::string(eventRow.View()), "null"), 3 + (place ? 2u : 0u)) << eventRow.View();
                EXPECT_EQ(Count(vectorRows, "null"), 4 * 3 + 1u) << vectorRows;
            }
        }
    }
}

}  // namespace numbers

// ---- the instant's date, kept from one row to the next ------------------------------------------

namespace civil_of_row {

// Instants in the orders that could leave a kept day stale: on past midnight, back across it,
// a leap day, years apart, before 1970 (negative seconds, whose days round down), and the same
// instants again. Each must be the date and time CivilFromSeconds gives.
TEST(RowWriter, TheKeptDayGivesEveryInstantItsOwnDate) {
    const int64_t newYear2027 = DaysFromCivil(2027, 1, 1) * SecondsPerDay;
    const int64_t leapDay2028 = DaysFromCivil(2028, 2, 29) * SecondsPerDay;
    const int64_t year1969 = DaysFromCivil(1969, 12, 31) * SecondsPerDay;
    struct Case {
        const char* what;
        int64_t seconds;
    };
    const Case cases[] = {
        {"the first instant", newYear2027},
        {"a minute on, the same day", newYear2027 + 60},
        {"the day's last second", newYear2027 + SecondsPerDay - 1},
        {"midnight after it: the next day", newYear2027 + SecondsPerDay},
        {"back to the day before's last second", newYear2027 - 1},
        {"the first instant again", newYear2027},
        {"a leap day's noon", leapDay2028 + 43200},
        {"the leap day's last second", leapDay2028 + SecondsPerDay - 1},
        {"the day after it", leapDay2028 + SecondsPerDay},
        {"before 1970, late on its last day", year1969 + 86000},
        {"before 1970, its first second", year1969},
        {"a second before that: another year", year1969 - 1},
        {"the first day of the range", FirstInstantSeconds + 5},
        {"the last second of the range", LastInstantSeconds},
        {"the first instant once more", newYear2027},
    };
    for (const Case& c : cases) {
        const CivilTime expected = CivilFromSeconds(c.seconds), got = CivilOfRow(c.seconds);
        EXPECT_EQ(got.year, expected.year) << c.what;
        EXPECT_EQ(got.month, expected.month) << c.what;
        EXPECT_EQ(got.day, expected.day) << c.what;
        EXPECT_EQ(got.secondOfDay, expected.secondOfDay) << c.what;
    }
}

}  // namespace civil_of_row
