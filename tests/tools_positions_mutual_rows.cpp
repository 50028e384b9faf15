// The rows of --mutual: the CSV header observers' scripts read, each event's fields in the
// order of that header in every format, the code observers write, and a table whose values
// stand under their titles.
#include "tools/positions/mutual_rows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/instant_reader.h"
#include "ephemeris/local_time.h"

namespace {

// The reading's fault is not looked at here, so the texts passed in must be well formed.
int64_t At(const char* text) { return ReadInstant(text, 0).seconds; }

// getline gives no field after a final separator, so the check after the loop adds it: "a,b,"
// becomes "a", "b" and an empty field. An empty line gives no fields at all. Quotes are not
// understood, so a field must not hold the separator itself.
std::vector<std::string> Split(const std::string& line, char by = ',') {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, by);) fields.push_back(f);
    if (!line.empty() && line.back() == by) fields.emplace_back();
    return fields;
}

// An eclipse of Europa by Io, its numbers made up: the writer is what is tested here.
MutualEvent Eclipse() {
    MutualEvent e;
    e.kind = MutualKind::Eclipse;
    e.type = MutualType::Partial;
    e.moon = 2;
    e.by = 1;
    e.pair = 0;
    // From 23:53:58 to 00:01:44 is 362 seconds up to midnight and 104 after it, the 466 expected
    // as duration_s. Crossing midnight also gives the start and the end different dates, so
    // swapped date columns would show.
    e.start = At("2026-09-12T23:53:58Z");
    e.maximum = At("2026-09-12T23:56:20Z");
    e.end = At("2026-09-13T00:01:44Z");
    e.umbra = true;
    e.umbraStart = At("2026-09-12T23:55:17Z");
    e.umbraEnd = At("2026-09-12T23:57:25Z");
    // The same instant as the maximum: Julian days begin at noon, so .497454 is 0.997454 of a
    // civil day, which is 23:56:20.
    e.julianDay = 2461296.497454;
    e.dropMoon = 0.359047;
    e.dropPair = 0.157316;
    e.impact = 1.2387;
    // One bit for each moon number: bits 1 and 2 are Io and Europa, the two named in the expected
    // note.
    e.inFront = 1u << 1 | 1u << 2;
    return e;
}

std::string Written(const OutputStyle& style, const MutualEvent& e) {
    Row row;
    WriteMutualRow(style, e, row);
    // Copied into a string because the row is gone when the function returns. The text still ends
    // with its newline.
    return std::string(row.View());
}

std::string Header(const OutputStyle& style) {
    Row row;
    WriteMutualHeader(style, row);
    return std::string(row.View());
}

TEST(MutualRows, TheCsvHeaderIsTheOneScriptsRead) {
    OutputStyle csv = StyleFor(Format::Csv, 6);
    EXPECT_EQ(Header(csv),
              "date,time,jd,kind,moon,by,type,start_date,start_time,end_date,end_time,duration_s,umbra_start_time,"
              "umbra_end_time,drop_moon,drop_pair,dmag_pair,impact,note,code\n");
    // The style keeps only a pointer to the site, so the site must live as long as the style is
    // used. Its six altitude columns come after the first twenty, whose positions do not change.
    const ObserverSite site = SiteOf(ObserverPlace{52.52, 13.40, 0});
    csv.site = &site;
    EXPECT_EQ(Header(csv),
              "date,time,jd,kind,moon,by,type,start_date,start_time,end_date,end_time,duration_s,umbra_start_time,"
              "umbra_end_time,drop_moon,drop_pair,dmag_pair,impact,note,code,start_jupiter_alt,start_sun_alt,"
              "end_jupiter_alt,end_sun_alt,jupiter_alt,sun_alt\n");
}

TEST(MutualRows, EachFieldStandsUnderItsName) {
    const OutputStyle csv = StyleFor(Format::Csv, 6);
    // The newline is cut off first, or the last name would be "code" with a newline and never be
    // found.
    const std::vector<std::string> names = Split(Header(csv).substr(0, Header(csv).size() - 1));
    const std::string line = Written(csv, Eclipse());
    const std::vector<std::string> fields = Split(line.substr(0, line.size() - 1));
    // Fields are looked up below by the position of their name, so a different number of them must
    // stop the test here.
    ASSERT_EQ(fields.size(), names.size()) << line;
    struct Case {
        const char* name;
        const char* value;
    };
    // dmag_pair is not stored in the event but follows from drop_pair: -2.5 log10(1 - 0.157316) =
    // 0.185838.
    const Case cases[] = {
        {"date", "12/09/2026"},           {"time", "23:56:20"},        {"jd", "2461296.497454"},
        {"kind", "eclipse"},              {"moon", "Europa"},          {"by", "Io"},
        {"type", "partial"},              {"start_date", "12/09/2026"}, {"start_time", "23:53:58"},
        {"end_date", "13/09/2026"},       {"end_time", "00:01:44"},    {"duration_s", "466"},
        {"umbra_start_time", "23:55:17"}, {"umbra_end_time", "23:57:25"}, {"drop_moon", "0.359047"},
        {"drop_pair", "0.157316"},        {"dmag_pair", "0.185838"},   {"impact", "1.2387"},
        {"note", "Io and Europa in transit"}, {"code", "1E2P"},
    };
    for (const Case& c : cases) {
        std::size_t k = 0;
        while (k < names.size() && names[k] != c.name) ++k;
        ASSERT_LT(k, names.size()) << c.name;
        EXPECT_EQ(fields[k], c.value) << c.name;
    }
    // An occultation has no umbra, a quiet event no note: empty CSV fields, JSON's null.
    MutualEvent quiet = Eclipse();
    quiet.kind = MutualKind::Occultation;
    // The umbra's times stay filled in from the eclipse, so the empty fields show that the writer
    // does not go by the times alone.
    quiet.umbra = false;
    quiet.inFront = 0;
    // Read in header order, this piece is duration_s, the two empty umbra times and drop_moon; the
    // next one is impact, the empty note and the code that ends the line.
    EXPECT_NE(Written(csv, quiet).find(",466,,,0.359047,"), std::string::npos) << Written(csv, quiet);
    EXPECT_NE(Written(csv, quiet).find(",1.2387,,1O2P\n"), std::string::npos) << Written(csv, quiet);
    const std::string json = Written(StyleFor(Format::Json, 6), quiet);
    for (const char* piece : {"\"kind\":\"occultation\"", "\"duration_s\":466,", "\"umbra_start_time\":null",
                              "\"note\":null", "\"code\":\"1O2P\"}"}) {
        EXPECT_NE(json.find(piece), std::string::npos) << piece << " in " << json;
    }
}

// A code is the number of the moon in by, O or E for the kind, the number of the moon it happens
// to, and a letter for the type. P stands for partial, so penumbral is Q.
TEST(MutualRows, CodesAndNotesAreWrittenAsObserversWriteThem) {
    struct Case {
        const char* what;
        int by, moon;
        MutualKind kind;
        MutualType type;
        uint8_t inFront;
        const char* code;
        const char* note;
    };
    const Case cases[] = {
        {"Io occults Europa, partial", 1, 2, MutualKind::Occultation, MutualType::Partial, 0, "1O2P", ""},
        {"Ganymede's shadow wholly on Callisto", 3, 4, MutualKind::Eclipse, MutualType::Annular, 0, "3E4A", ""},
        {"Callisto covers Io", 4, 1, MutualKind::Occultation, MutualType::Total, 1u << 4, "4O1T", "Callisto in transit"},
        {"Europa's penumbra on Io", 2, 1, MutualKind::Eclipse, MutualType::Penumbral, 1u << 1 | 1u << 2, "2E1Q",
         "Io and Europa in transit"},
    };
    for (const Case& c : cases) {
        MutualEvent e;
        e.by = c.by;
        e.moon = c.moon;
        e.kind = c.kind;
        e.type = c.type;
        e.inFront = c.inFront;
        EXPECT_EQ(MutualCode(e).View(), c.code) << c.what;
        EXPECT_EQ(MutualNote(e).View(), c.note) << c.what;
    }
}

TEST(MutualRows, TheTableStandsItsValuesUnderTheirTitles) {
    // Numbers end where their titles end, texts start where theirs start, in UT and by a local
    // clock whose times carry their offsets.
    setenv("TZ", "Europe/Berlin", 1);
    ReadSystemTimeZone();
    for (bool local : {false, true}) {
        OutputStyle table = StyleFor(Format::Table, 6);
        // Three decimals turn 0.359047 into 0.359 and 1.2387 into 1.239, the texts looked for
        // below.
        table.decimals = 3;
        table.local = local;
        table.showOffset = local;
        table.zone = FixedText<64>("Europe/Berlin");
        const std::string header = Header(table);
        const std::string row = Written(table, Eclipse());
        struct Case {
            const char* title;
            const char* value;
            bool right;  // a number, aligned at its end
        };
        // Berlin is on summer time in September, so 23:55:17 UT is written as 01:55:17+02:00,
        // which makes this column's values six characters longer.
        const Case cases[] = {
            {"Kind", "eclipse", false},     {"Type", "partial", false},  {"Dur (s)", "466", true},
            {"Umbra from", local ? "01:55:17+02:00" : "23:55:17", false}, {"Drop moon", "0.359", true},
            {"Impact", "1.239", true},       {"Note", "Io and Europa in transit", false}, {"Code", "1E2P", false},
        };
        for (const Case& c : cases) {
            // Both positions count from the start of their own line, so they can be compared
            // directly as columns.
            const std::size_t title = header.find(c.title), value = row.find(c.value);
            ASSERT_NE(title, std::string::npos) << c.title;
            ASSERT_NE(value, std::string::npos) << c.value << " in " << row;
            if (c.right) {
                // "466" is four characters shorter than "Dur (s)", so it must begin four columns
                // after its title for both to end together.
                EXPECT_EQ(value + std::strlen(c.value), title + std::strlen(c.title)) << c.title << "\n" << header << row;
            } else {
                EXPECT_EQ(value, title) << c.title << "\n" << header << row;
                // A space before the value shows that the column to its left has not run into it.
                EXPECT_EQ(row[value - 1], ' ') << c.title;
            }
        }
    }
    unsetenv("TZ");
    ReadSystemTimeZone();
}

}  // namespace
