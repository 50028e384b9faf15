// The row writer's rows from the model side by side are those of one instant at a time, and
// the widest rows any options and numbers give stay within the room promised for them.
#include "tools/positions/row_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/moon_model.h"
#include "tools/positions/event_search.h"

namespace {

std::string RowsOneByOne(const OutputStyle& style, int64_t first, int64_t step, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        Row row;
        WritePositionRow(style, first + k * step, row);
        text += row.View();
    }
    return text;
}

std::string RowsSideBySide(const OutputStyle& style, int64_t first, int64_t step, int count) {
    std::string buffer(static_cast<std::size_t>(count) * MaxInstantBytes, '\0');
    char* end = WritePositionRows(style, first, step, count, buffer.data());
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    return buffer;
}

TEST(RowWriter, RowsSideBySideAreTheRowsOneByOne) {
    const int64_t first = ReadInstant("1995-06-15T21:30:00Z", 0).seconds;
    for (Format format : {Format::Table, Format::Csv, Format::Json}) {
        for (int digits : {6, 17}) {
            const OutputStyle style = StyleFor(format, digits);
            // Every count around the model's groups of eight, at an odd step.
            for (int count = 0; count <= 25; ++count) {
                EXPECT_EQ(RowsSideBySide(style, first, 4567, count), RowsOneByOne(style, first, 4567, count))
                    << static_cast<int>(format) << " " << digits << " digits, " << count << " instants";
            }
        }
    }
    // The first and the last seconds computed.
    const OutputStyle style = StyleFor(Format::Csv, 17);
    EXPECT_EQ(RowsSideBySide(style, FirstInstantSeconds, 1, 9), RowsOneByOne(style, FirstInstantSeconds, 1, 9));
    EXPECT_EQ(RowsSideBySide(style, LastInstantSeconds - 8, 1, 9), RowsOneByOne(style, LastInstantSeconds - 8, 1, 9));
}

// The longest text a double gives at 17 digits, in every field.
MoonEphemeris Widest() {
    MoonEphemeris e;
    for (int i = 1; i <= 4; ++i) {
        e.orbitAngle[i] = -2.2250738585072014e-308;
        e.orbitRadius[i] = -2.2250738585072014e-308;
        e.westOffset[i] = -2.2250738585072014e-308;
        e.northOffset[i] = -2.2250738585072014e-308;
    }
    return e;
}

TEST(RowWriter, TheWidestRowsFitTheirRoom) {
    const MoonEphemeris e = Widest();
    for (Format format : {Format::Table, Format::Csv, Format::Json}) {
        for (bool iso : {false, true}) {
            OutputStyle style = StyleFor(format, 17);
            style.iso = iso;
            style.showOffset = true;
            style.offsetSeconds = -(23 * 3600 + 59 * 60);
            // The room: the rows, and what the writer may set past their end.
            std::string buffer(MaxInstantBytes + 256, '#');
            char* end = WriteMoonRows(style, LastInstantSeconds, -2.2250738585072014e-308, e, buffer.data());
            const std::size_t length = static_cast<std::size_t>(end - buffer.data());
            EXPECT_GT(length, 600u) << "four moons of 24-character numbers";
            std::size_t touched = buffer.size();
            while (touched > 0 && buffer[touched - 1] == '#') --touched;
            EXPECT_LE(touched, MaxInstantBytes) << static_cast<int>(format) << (iso ? " iso" : "");
            Row row;
            WriteEventRow(style, MoonEvent{LastInstantSeconds, 4, EventKind::OccultationStart, e.westOffset[1],
                                           e.northOffset[1]},
                          row);
            EXPECT_LT(row.length + 64, MaxInstantBytes);
        }
    }
}

}  // namespace
