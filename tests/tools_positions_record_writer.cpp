// Rows as columns: one list of columns rendered in the table, CSV and JSON, with angles kept
// within the circle, values a row lacks (or numbers that are none) empty, null or blank, and
// columns that never run together however wide a text is.
#include "tools/positions/record_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ephemeris/instant_reader.h"

namespace {

// Renders the same cells through WriteRecord as table, CSV and JSON rows and compares the text
// after the instant. A RecordKind ties the list of columns to its length, and a row's cells are
// matched to those columns by position. Table, Record and Header build the style, the row and the
// heading the tests compare, with the instant fixed so that only style and cells vary.
int64_t At(const char* text) { return ReadInstant(text, 0).seconds; }

const Column columns[] = {
    {"Name", "name", CellKind::Text, 9},
    {"Angle", "angle", CellKind::Angle},
    {"West/East", "west", CellKind::Sided, 0, " W", " E"},
    {"Size", "size", CellKind::Number},
};
constexpr RecordKind kind{columns, 4};

// WriteRecord writes into the caller's buffer and returns the end of what it wrote, so the string
// is first made MaxInstantBytes long and then cut to the distance between the two pointers.
std::string Record(const OutputStyle& style, const Cell* cells) {
    std::string text(MaxInstantBytes, '\0');
    text.resize(static_cast<std::size_t>(WriteRecord(style, kind, At("2027-01-02T04:00Z"), 2461407.6666666665, cells,
                                                     text.data()) -
                                         text.data()));
    return text;
}

std::string Header(const OutputStyle& style) {
    Row row;
    WriteRecordHeader(style, kind, row);
    return std::string(row.View());
}

OutputStyle Table(int digits, bool decimals) {
    OutputStyle style = StyleFor(Format::Table, digits);
    // Fixed decimals take the place of significant digits: 123.25 is written 123.250, not 123.25.
    if (decimals) style.decimals = 3;
    return style;
}

TEST(RecordWriter, EachFormatWritesTheCellsAsTheirKindsSay) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        OutputStyle style;
        Cell cells[4];
        const char* written;  // after the instant
    };
    // Rounding comes before the wrap to the circle: 359.96 at three digits becomes 360 and then 0.
    // A plain number is not treated so, and 350.8 at one digit is 351 as an angle but 4e+02 as a
    // size. The tie -2.5 goes to the even -2.
    const Case cases[] = {
        {"an angle at one digit in whole degrees, never 4e+02", StyleFor(Format::Csv, 1),
         {TextCell("Io"), NumberCell(350.8), NumberCell(-2.5), NumberCell(350.8)}, ",2461407.666667,Io,351,-2,4e+02\n"},
        {"an angle that rounds to 360 is 0", StyleFor(Format::Json, 3),
         {TextCell("Io"), NumberCell(359.96), NumberCell(1.5), NumberCell(7)},
         ",\"jd\":2461407.666667,\"name\":\"Io\",\"angle\":0,\"west\":1.5,\"size\":7}\n"},
        {"the table's three decimals: 360.000 is 0.000", Table(6, true),
         {TextCell("Io"), NumberCell(359.9996), NumberCell(1.5), NumberCell(7)},
         " Io               0.000        1.500 W        7.000\n"},
        {"what is no number is an empty field", StyleFor(Format::Csv, 6),
         {TextCell("Io"), NumberCell(NaN), NumberCell(Inf), NumberCell(-Inf)}, ",2461407.666667,Io,,,\n"},
        {"what is no number is null", StyleFor(Format::Json, 6),
         {EmptyCell(), NumberCell(NaN), NumberCell(Inf), NumberCell(-Inf)},
         ",\"jd\":2461407.666667,\"name\":null,\"angle\":null,\"west\":null,\"size\":null}\n"},
        {"what is no number is blank, and the row ends before it", Table(6, true),
         {TextCell("Io"), NumberCell(NaN), NumberCell(Inf), NumberCell(NaN)}, " Io\n"},
    };
    for (const Case& c : cases) {
        const std::string row = Record(c.style, c.cells);
        // The cells start at a different mark in each format: the jd in JSON and CSV, the name in
        // the table, whose rows show no jd.
        const std::size_t instant = c.style.format == Format::Json ? row.find(",\"jd\"")
                                    : c.style.format == Format::Csv ? row.find(",2461407")
                                                                    : row.find(" I") != std::string::npos ? row.find(" I")
                                                                                                          : row.find(" C");
        // This must stop the test, since substr throws when given npos.
        ASSERT_NE(instant, std::string::npos) << c.what << ": " << row;
        EXPECT_EQ(row.substr(instant), c.written) << c.what;
    }
    EXPECT_EQ(Header(StyleFor(Format::Csv, 6)), "date,time,jd,name,angle,west,size\n");
    // Two texts side by side stay apart, however wide the first.
    const Column words[] = {{"Name", "name", CellKind::Text, 9}, {"Event", "event", CellKind::Text, 12}};
    // The column's 9 characters include the gap: "Io" is padded to 9 and "start" follows directly.
    // "Callistos" fills all 9, so one space is added, and the 17 characters of the widest name get
    // one too.
    const struct {
        const char* what;
        const char* name;
        const char* written;
    } texts[] = {
        {"narrower than its column", "Io", "Io       start\n"},
        {"as wide as its column", "Callistos", "Callistos start\n"},
        {"wider", "Callisto-and-more", "Callisto-and-more start\n"},
    };
    for (const auto& t : texts) {
        const Cell cells[2] = {TextCell(t.name), TextCell("start")};
        // Record always uses the four columns above, so the two-column rows repeat its buffer
        // handling here.
        std::string row(MaxInstantBytes, '\0');
        row.resize(static_cast<std::size_t>(
            WriteRecord(Table(6, true), RecordKind{words, 2}, At("2027-01-02T04:00Z"), 0, cells, row.data()) - row.data()));
        // The instant and the space after it take the first 20 characters of a table row.
        EXPECT_EQ(row.substr(20), t.written) << t.what;
    }
    // The table's angle stands under its title as the numbers do.
    const std::string header = Header(Table(6, true));
    const Cell cells[4] = {TextCell("Io"), NumberCell(123.25), NumberCell(1), NumberCell(2)};
    const std::string row = Record(Table(6, true), cells);
    // Both sums give the position just past the text, 7 characters for the number and 5 for the
    // title, so equality means their right edges line up.
    EXPECT_EQ(row.find("123.250") + 7, header.find("Angle") + 5) << header << row;
}

}  // namespace
