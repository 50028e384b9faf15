// korvel-positions run as a subprocess, the way scripts use it.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/moon_model.h"
#include "ephemeris/observer_place.h"
#include "ephemeris/precise/observer_sky.h"
#include "ephemeris/precise/precise_theory.h"
#include "ephemeris/events/event_search.h"
#include "ephemeris/events/mutual_events.h"
#include "tools/positions/mutual_rows.h"
#include "tools/positions/row_writer.h"
#include "tests/support/test_files.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool with the given arguments and standard input, and variables (NAME=value) added
// to its environment; captures both outputs.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "",
                const std::vector<std::string>& environment = {}) {
    const ScratchFolder scratch("korvel_positions_test");
    const std::string& base = scratch.path;
    std::ofstream(base + "/in") << input;
    std::string command = environment.empty() ? std::string() : "env";
    for (const std::string& variable : environment) command += " " + Quote(variable);
    command += " " + Quote(KORVEL_POSITIONS_PATH);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " <" + base + "/in >" + base + "/out 2>" + base + "/err";
    int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(base + "/out");
    run.err = ReadAll(base + "/err");
    return run;
}

// The same with the program's model: what korvel draws, whose numbers these tests know.
ToolRun RunModel(std::vector<std::string> args, const std::string& input = "",
                 const std::vector<std::string>& environment = {}) {
    args.insert(args.begin(), "--model");
    return RunTool(args, input, environment);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    return fields;
}

const char csvHeader[] = "date,time,jd,moon,west,north,angle_deg,radius,state";

// The model's output does not move: ranges and event lists in every format, as stored.
TEST(korvel_positions, ModelOutputsAreTheStoredOnes) {
    const std::string dir = std::string(KORVEL_TEST_DATA) + "/positions/";
    std::ifstream manifest(dir + "outputs.txt");
    ASSERT_TRUE(manifest.good());
    int compared = 0;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string file;
        words >> file;
        std::vector<std::string> args;
        for (std::string a; words >> a;) args.push_back(a);
        const std::string stored = ReadAll(dir + file);
        ASSERT_FALSE(stored.empty()) << file;
        for (const char* threads : {"1", "3"}) {
            std::vector<std::string> run = args;
            run.insert(run.begin(), {"--threads", threads});
            const ToolRun got = RunModel(run);
            EXPECT_EQ(got.status, 0) << file << ": " << got.err;
            EXPECT_TRUE(got.out == stored) << file << " on " << threads << " threads: first difference at byte "
                                           << std::mismatch(got.out.begin(), got.out.end(), stored.begin(), stored.end()).first -
                                                  got.out.begin();
        }
        ++compared;
    }
    EXPECT_EQ(compared, 10);
}

// Without --model the numbers are the precise theory's, and --precise, which says so, changes
// no byte; the model's are others, with no shadows.
TEST(korvel_positions, ThePreciseTheoryIsTheDefault) {
    const std::vector<std::vector<std::string>> cases = {
        {"--csv", "2027-01-02T04:00Z"},
        {"--json", "--from", "2027-01-02", "--to", "2027-01-02T03:00", "--step", "01:00"},
        {"--events", "--from", "2027-01-02", "--to", "2027-01-03"},
        {"--ics", "--from", "2027-01-02", "--to", "2027-01-03"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> named = args;
        named.insert(named.begin(), "--precise");
        ToolRun plain = RunTool(args), precise = RunTool(named), model = RunModel(args);
        ASSERT_EQ(plain.status, 0) << args[0] << ": " << plain.err;
        // A calendar is stamped with the clock of its run.
        for (ToolRun* run : {&plain, &precise, &model}) {
            for (std::size_t k; (k = run->out.find("DTSTAMP:")) != std::string::npos;) {
                run->out.erase(k, run->out.find('\n', k) + 1 - k);
            }
        }
        EXPECT_EQ(plain.out, precise.out) << args[0];
        EXPECT_NE(plain.out, model.out) << args[0];
    }
    const auto header = Lines(RunTool({"--csv", "2027-01-02T04:00Z"}).out);
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header[0], std::string(csvHeader) + ",shadow_west,shadow_north,shadow");
    EXPECT_EQ(Lines(RunModel({"--csv", "2027-01-02T04:00Z"}).out)[0], csvHeader);
}

TEST(korvel_positions, ReproducesTheWorkedExamplesInCsv) {
    std::ifstream file(std::string(KORVEL_TEST_DATA) + "/moon_worked_examples.txt");
    ASSERT_TRUE(file.good());
    int compared = 0;
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string kind, date, time, moon;
        double ref[4];
        if (!(words >> kind) || kind != "moon") continue;
        words >> date >> time >> moon >> ref[2] >> ref[3] >> ref[0] >> ref[1];
        ToolRun run = RunModel({"--csv", date, time});
        ASSERT_EQ(run.status, 0) << run.err;
        auto lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], csvHeader);
        for (std::size_t k = 1; k < lines.size(); ++k) {
            auto f = Fields(lines[k]);
            ASSERT_EQ(f.size(), 9u) << lines[k];
            if (f[3] != moon) continue;
            EXPECT_EQ(f[0], date);
            EXPECT_EQ(f[1], time);
            for (int v = 0; v < 4; ++v) {
                // three significant digits, as the reference numbers carry
                double unit = std::pow(10.0, std::floor(std::log10(std::fabs(ref[v]))) - 2);
                EXPECT_NEAR(std::stod(f[4 + v]), ref[v], 0.5 * unit * (1 + 1e-9)) << line;
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 8);
}

TEST(korvel_positions, SeventeenDigitsGiveTheComputedDoublesBack) {
    const char* input = "01/01/2000 00:00:00\n15/06/1995 21:30:00\n31/12/1899 12:00:00\n"
                        "29/02/2000 23:59:59\n01/01/0000 00:00:00\n";
    ToolRun run = RunModel({"--csv", "--digits", "17", "-"}, input);
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u + 5 * 4);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        auto f = Fields(lines[k]);
        ASSERT_EQ(f.size(), 9u);
        unsigned d, mo, y, h, mi, s;
        ASSERT_EQ(std::sscanf(f[0].c_str(), "%u/%u/%u", &d, &mo, &y), 3);
        ASSERT_EQ(std::sscanf(f[1].c_str(), "%u:%u:%u", &h, &mi, &s), 3);
        MoonEphemeris e;
        MoonModelDetail detail;
        ComputeMoonPositions(d, mo, y, h, mi, s, e, &detail);
        int i = static_cast<int>((k - 1) % 4) + 1;
        EXPECT_EQ(f[3], moonNames[i]);
        EXPECT_EQ(std::strtod(f[2].c_str(), nullptr), detail.julianDay) << lines[k];
        EXPECT_EQ(std::strtod(f[4].c_str(), nullptr), e.westOffset[i]) << lines[k];
        EXPECT_EQ(std::strtod(f[5].c_str(), nullptr), e.northOffset[i]) << lines[k];
        EXPECT_EQ(std::strtod(f[6].c_str(), nullptr), e.orbitAngle[i] * 180.0 / 3.141592653589793)
            << lines[k];
        EXPECT_EQ(std::strtod(f[7].c_str(), nullptr), e.orbitRadius[i]) << lines[k];
    }
}

// The instants of a --csv table, once per instant (the Io row).
std::vector<std::string> InstantsOf(const std::string& csv) {
    std::vector<std::string> instants;
    for (const std::string& line : Lines(csv)) {
        auto f = Fields(line);
        if (f.size() == 9 && f[3] == "Io") instants.push_back(f[0] + " " + f[1]);
    }
    return instants;
}

TEST(korvel_positions, RangesIncludeBothEndsAndStepTheCalendarExactly) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> instants;
    };
    const Case cases[] = {
        {"both ends, across a leap day",
         {"--from", "28/02/2000 18:00:00", "--to", "01/03/2000", "06:00:00", "--step", "06:00:00"},
         {"28/02/2000 18:00:00", "29/02/2000 00:00:00", "29/02/2000 06:00:00",
          "29/02/2000 12:00:00", "29/02/2000 18:00:00", "01/03/2000 00:00:00",
          "01/03/2000 06:00:00"}},
        {"a step as HH:MM, as instants take their times",
         {"--from", "01/01/2000", "--to", "01/01/2000 12:00", "--step", "06:00"},
         {"01/01/2000 00:00:00", "01/01/2000 06:00:00", "01/01/2000 12:00:00"}},
        {"a step of more than a day as HHH:MM, the options given as --option=value",
         {"--from=01/01/2000", "--to=2000-01-11", "--step=120:00"},
         {"01/01/2000 00:00:00", "06/01/2000 00:00:00", "11/01/2000 00:00:00"}},
        {"no leap day in 1900, a step over a day",
         {"--from", "27/02/1900", "--to", "03/03/1900", "--step", "48:00:00"},
         {"27/02/1900 00:00:00", "01/03/1900 00:00:00", "03/03/1900 00:00:00"}},
        {"a step that does not divide the range stops before the end",
         {"--from", "31/12/1999 23:59:58", "--to", "01/01/2000 00:00:03", "--step", "00:00:02"},
         {"31/12/1999 23:59:58", "01/01/2000 00:00:00", "01/01/2000 00:00:02"}},
        {"one instant when the ends are equal",
         {"--from", "15/06/1995 21:30:00", "--to", "15/06/1995 21:30:00", "--step", "01:00:00"},
         {"15/06/1995 21:30:00"}},
        {"year 0 runs on into year 1, written with four digits",
         {"--from", "31/12/0000 12:00:00", "--to", "01/01/0001 12:00:00", "--step", "12:00:00"},
         {"31/12/0000 12:00:00", "01/01/0001 00:00:00", "01/01/0001 12:00:00"}},
        {"January of year 0 counts its days right",
         {"--from", "01/01/0000", "--to", "02/01/0000", "--step", "06:00:00"},
         {"01/01/0000 00:00:00", "01/01/0000 06:00:00", "01/01/0000 12:00:00", "01/01/0000 18:00:00",
          "02/01/0000 00:00:00"}},
        {"over the leap day of year 0",
         {"--from", "29/02/0000 23:00:00", "--to", "01/03/0000 01:00:00", "--step", "01:00:00"},
         {"29/02/0000 23:00:00", "01/03/0000 00:00:00", "01/03/0000 01:00:00"}},
        {"ISO ends, in UT",
         {"--from", "2000-02-28T23:00Z", "--to", "2000-02-29 01:00", "--step", "01:00:00"},
         {"28/02/2000 23:00:00", "29/02/2000 00:00:00", "29/02/2000 01:00:00"}},
        {"the last hour computed",
         {"--from", "31/12/9999 22:59:59", "--to", "9999-12-31T23:59:59", "--step", "00:30:00"},
         {"31/12/9999 22:59:59", "31/12/9999 23:29:59", "31/12/9999 23:59:59"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--csv");
        ToolRun run = RunModel(args);
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_EQ(InstantsOf(run.out), c.instants) << c.what;
        EXPECT_EQ(Lines(run.out).size(), 1 + 4 * c.instants.size()) << c.what;
    }
}

TEST(korvel_positions, BadLineOnStandardInputStopsAfterTheValidRows) {
    ToolRun run = RunModel({"--csv", "-"},
                      "01/01/2000 00:00:00\n\n02/01/2000\n31/04/2001 00:00:00\n03/01/2000\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(InstantsOf(run.out),
              (std::vector<std::string>{"01/01/2000 00:00:00", "02/01/2000 00:00:00"}));
    for (const std::string& line : Lines(run.out)) {
        EXPECT_TRUE(line == csvHeader || Fields(line).size() == 9u) << line;
    }
    auto err = Lines(run.err);
    ASSERT_EQ(err.size(), 1u) << run.err;
    EXPECT_NE(err[0].find("line 4"), std::string::npos) << err[0];
    EXPECT_NE(err[0].find("31/04/2001"), std::string::npos) << err[0];
}

TEST(korvel_positions, BadInputIsNamedWithStatusTwoAndAWrongCommandLinePointsToHelp) {
    // A bad value is one line naming it; a command line of the wrong shape (an unknown option,
    // a value or an argument missing or too many, options that exclude each other) adds a
    // second line pointing to --help.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::string named;  // the text the message must quote
        bool usage = false;
    };
    const Case cases[] = {
        {"an impossible date", {"30/02/2001"}, "", "30/02/2001"},
        {"29 February of a century year", {"29/02/1900"}, "", "29/02/1900"},
        {"a malformed date", {"1-1-2000"}, "", "1-1-2000"},
        {"a year beyond four digits", {"01/01/10000"}, "", "01/01/10000"},
        {"an hour past 23", {"01/01/2000", "24:00:00"}, "", "24:00:00"},
        {"a time without minutes", {"01/01/2000 12"}, "", "01/01/2000 12"},
        {"a two-digit year", {"02/01/27"}, "", "four digits"},
        {"a year of one digit on standard input", {"-"}, "01/01/0 00:00:00\n", "four digits"},
        {"a year beyond the range after the offset", {"--utc-offset", "+02:00", "31/12/9999 23:00:00Z"}, "",
         "31/12/9999"},
        {"a range start before year 0 in UT", {"--from", "0000-01-01T00:00+01:00", "--to", "2000-01-01",
         "--step", "01:00:00"}, "", "--from"},
        {"CSV and JSON at once", {"--csv", "--json", "01/01/2000"}, "", "--json", true},
        {"an unknown moon", {"--moon", "titan"}, "", "titan"},
        {"a malformed offset", {"--utc-offset", "2"}, "", "'2'"},
        {"Z is no local offset", {"--utc-offset", "Z"}, "", "'Z'"},
        {"events over a backward range", {"--events", "--from", "02/01/2000", "--to", "01/01/2000"}, "",
         "01/01/2000"},
        {"events with a step", {"--events", "--step", "01:00:00"}, "", "--step", true},
        {"events from one lone instant", {"--events", "02/01/2027"}, "", "02/01/2027", true},
        {"events from standard input", {"--events", "-"}, "", "'-'", true},
        {"a NUL byte in a line of standard input", {"-"}, std::string("15/06/1995\0" "21:30:00\n", 20),
         "line 1"},
        {"a carriage return inside a line is shown escaped", {"-"}, "15/06/1995\r21:30:00\n", "15/06/1995\\r21"},
        {"an escape sequence is shown escaped", {"\x1b[2J01/01/2000"}, "", "\\x1b[2J"},
        {"bytes that are not UTF-8 on standard input are shown escaped", {"-"}, "\xff\xfe" "2027\n",
         "'\\xff\\xfe2027'"},
        {"a Latin-1 letter in an argument is shown escaped", {"01/01/2000 12:3\xe9"}, "", "'01/01/2000 12:3\\xe9'"},
        {"a time with letters", {"01/01/2000 12:3x:00"}, "", "12:3x:00"},
        {"a step of zero",
         {"--from", "01/01/2000", "--to", "02/01/2000", "--step", "00:00:00"}, "", "00:00:00"},
        {"a malformed step", {"--from", "01/01/2000", "--to", "02/01/2000", "--step", "1h"}, "",
         "1h"},
        {"an impossible range end",
         {"--from", "31/04/2001", "--to", "02/05/2001", "--step", "01:00:00"}, "", "31/04/2001"},
        {"a range that ends before it starts",
         {"--from", "02/01/2000", "--to", "01/01/2000", "--step", "01:00:00"}, "", "01/01/2000"},
        {"a range without a step", {"--from", "01/01/2000", "--to", "02/01/2000"}, "", "--step", true},
        {"an unknown option", {"--frobnicate"}, "", "--frobnicate", true},
        {"digits out of range", {"--digits", "18", "01/01/2000"}, "", "18"},
        {"digits that are not a number", {"--digits", "six", "01/01/2000"}, "", "six"},
        {"no threads", {"--threads", "0", "01/01/2000"}, "", "--threads"},
        {"too many threads", {"--threads=257", "01/01/2000"}, "", "257"},
        {"threads that are not a number", {"--threads", "all"}, "", "all"},
        {"an option without its value", {"--digits"}, "", "--digits", true},
        {"a second instant", {"01/01/2000", "02/01/2000"}, "", "02/01/2000", true},
        {"a bad first line of standard input", {"-"}, "hello\n", "line 1"},
        {"a bad time on standard input", {"-"}, "01/01/2000 00:00:00\n01/01/2000 7:61:00\n",
         "7:61:00"},
        {"a fourth field after the time", {"2027-01-02T04:00:00:00"}, "",
         "trailing characters after the time '2027-01-02T04:00:00:00'"},
        {"a doubled CR before the line end", {"-"}, "2027-01-02T04:00\r\r\n",
         "line 1: trailing characters after the time '2027-01-02T04:00\\r'"},
        {"a byte order mark at the start of a line is shown", {"-"}, "\xef\xbb\xbf" "2027-01-02T04:00\n",
         "'\\ufeff2027-01-02T04:00'"},
        // What only the precise theory has, and what it does not hold.
        {"vectors of the model", {"--model", "--vectors", "2027-01-02"}, "", "--vectors is not for the model", true},
        {"TT of the model", {"--model", "--tt", "2027-01-02"}, "", "--tt is not for the model", true},
        {"the model and the precise theory at once", {"--model", "--precise"}, "", "--model excludes --precise", true},
        {"TT and a local clock at once", {"--precise", "--tt", "--utc-offset", "+01:00"}, "", "--tt", true},
        {"vectors of events", {"--precise", "--vectors", "--events"}, "", "--vectors", true},
        {"an instant before the precise theory's span", {"--precise", "1130-04-04T12:15:03Z"}, "",
         "outside the instants the precise theory holds, 1130-04-04T12:15:04Z to 2762-09-27T14:34:31Z '1130-04-04T12:15:03Z'"},
        {"a range ending after it", {"--precise", "--csv", "--from", "2762-09-27", "--to", "2762-09-28", "--step",
         "01:00"}, "", "--to: outside the instants the precise theory holds"},
        {"an event list starting before it", {"--precise", "--events", "--from", "1000-01-01"}, "",
         "--from: outside the instants the precise theory holds"},
        {"an event list ending after it", {"--precise", "--events", "--from", "2762-09-01", "--to", "2800-01-01"}, "",
         "'2800-01-01'"},
        {"the span in TT is TT's, Delta T (47 minutes in 2762) after UT's", {"--precise", "--tt", "2762-09-27T15:21:37"},
         "", "1130-04-04T12:31:13 TT to 2762-09-27T15:21:36 TT '2762-09-27T15:21:37'"},
        {"a line of standard input outside it", {"--precise", "-"}, "2027-01-02\n1066-10-14 09:00\n",
         "standard input line 2: outside the instants the precise theory holds"},
        {"a zone with --tt, which would be UT", {"--precise", "--tt", "2027-01-02T04:00Z"}, "",
         "with --tt instants are TT and take no zone (a zone is UT's) '2027-01-02T04:00Z'"},
        {"an offset with --tt on standard input", {"--precise", "--tt", "-"}, "2027-01-02T04:00+01:00\n",
         "line 1: with --tt instants are TT"},
        {"a time in TT without --tt", {"--precise", "2027-01-02T04:00:00 TT"}, "",
         "a time in TT is read with --tt only"},
        {"a place beyond the pole", {"--place", "95,10"}, "", "latitude lies outside 90S to 90N (-90 to 90 degrees) '95,10'"},
        {"a place without its longitude", {"--place", "52.5"}, "", "'52.5'"},
        {"a place with a stray letter", {"--place", "52.5E,13.4"}, "", "the latitude takes N or S"},
        {"a place with control bytes", {"--place", "\x1b[2J52,13"}, "", "\\x1b[2J52,13"},
        {"--visible without a place", {"--events", "--visible"}, "", "--place", true},
        {"--night without a place", {"--night"}, "", "--place", true},
        {"--night beside --from", {"--place", "52,13", "--night", "--from", "2027-01-01"}, "", "--from", true},
        {"--night beside an instant", {"--place", "52,13", "--night", "2027-01-02", "2027-01-03"}, "", "2027-01-03", true},
        {"a night named with its time", {"--place", "52,13", "--night", "2027-01-02T20:00"}, "", "2027-01-02T20:00"},
        {"a night of an impossible date", {"--place", "52,13", "--night", "31/02/2027"}, "", "31/02/2027"},
        {"Jupiter's limit beyond the zenith", {"--place", "52,13", "--events", "--visible", "--jupiter-above", "91"}, "",
         "0 to 90 degrees '91'"},
        {"the Sun's limit in words", {"--place", "52,13", "--events", "--visible", "--sun-below", "six"}, "",
         "--sun-below: not a number of degrees 'six'"},
        {"the Sun's limit below astronomical twilight", {"--place", "52,13", "--night", "--sun-below", "19"}, "",
         "0 to 18 degrees '19'"},
        {"a limit without --visible", {"--place", "52,13", "--events", "--jupiter-above", "20"}, "", "--visible", true},
        {"a limit with two signs", {"--place", "52,13", "--events", "--visible", "--jupiter-above", "+-5"}, "",
         "--jupiter-above: not a number of degrees '+-5'"},
        {"a limit with an exponent, which --place takes no more", {"--place", "52,13", "--night", "--sun-below", "1e1"},
         "", "--sun-below: not a number of degrees '1e1'"},
        {"a limit that is no number", {"--place", "52,13", "--events", "--visible", "--jupiter-above", "nan"}, "",
         "--jupiter-above: not a number of degrees 'nan'"},
        {"visible positions", {"--place", "52,13", "--visible", "2027-01-02"}, "", "--visible", true},
        {"--local beside --utc-offset", {"--local", "--utc-offset", "+01:00"}, "", "--local", true},
        {"a calendar as CSV", {"--ics", "--csv"}, "", "--ics", true},
        {"a calendar of a range's steps", {"--ics", "--step", "01:00"}, "", "--step", true},
        // The observer's options keep UT's clocks; vectors are no sight from a place.
        {"TT from a place", {"--precise", "--tt", "--place", "52,13", "2027-01-02"}, "", "--tt", true},
        {"TT in a calendar", {"--precise", "--tt", "--ics"}, "", "--ics", true},
        {"TT in local time", {"--precise", "--tt", "--local"}, "", "--local", true},
        {"vectors from a place", {"--precise", "--vectors", "--place", "52,13", "2027-01-02"}, "", "--place", true},
        // Jupiter itself and its Red Spot: the model has no planet; the rows are no event list.
        {"the planet's rows of the model", {"--model", "--jupiter", "2027-01-02"}, "",
         "the model has no planet, only the moons' offsets: not with '--jupiter'"},
        {"the Red Spot of the model", {"--model", "--events", "--grs", "60"}, "", "not with '--grs'"},
        {"the planet's rows as events", {"--jupiter", "--events"}, "", "takes no '--events'"},
        {"the planet's rows in a calendar", {"--jupiter", "--ics"}, "", "takes no '--ics'"},
        {"the planet's rows as vectors", {"--jupiter", "--vectors", "2027-01-02"}, "", "takes no '--vectors'"},
        {"the planet's rows of a moon", {"--jupiter", "--moon", "io", "2027-01-02"}, "", "takes no '--moon'"},
        {"the planet's rows through a night without a step", {"--jupiter", "--place", "52,13", "--night"}, "",
         "--jupiter through a night needs its '--step'"},
        {"the Red Spot without an event list", {"--grs", "60", "2027-01-02"}, "",
         "--grs adds the Red Spot's transits to the event list: give --events with '--grs'"},
        {"a Red Spot beyond 360 degrees", {"--events", "--grs", "360.5"}, "",
         "--grs: the longitude lies outside 0 to 360 degrees '360.5'"},
        {"a Red Spot below 0 degrees", {"--events", "--grs", "-2"}, "", "outside 0 to 360 degrees '-2'"},
        {"a Red Spot in words", {"--events", "--grs", "sixty"}, "", "--grs: not a System II longitude in degrees 'sixty'"},
        {"a drift without its rate", {"--events", "--grs", "60@2027-01-01"}, "",
         "--grs: malformed drift (expected LON@DATE,RATE: RATE degrees per 30 days from DATE) '60@2027-01-01'"},
        {"a drift without its date", {"--events", "--grs", "60@,1.2"}, "", "malformed drift"},
        {"a drift from a date that does not exist", {"--events", "--grs", "60@2027-02-30,1.2"}, "",
         "--grs: the drift's date: "},
        {"a drift in words", {"--events", "--grs", "60@2027-01-01,fast"}, "", "malformed drift"},
        {"a drift with two signs", {"--events", "--grs", "60@2027-01-01,+-1"}, "", "malformed drift"},
        {"a drift too fast for a cloud", {"--events", "--grs", "60@2027-01-01,-400"}, "",
         "--grs: the drift lies outside -360 to 360 degrees per 30 days '60@2027-01-01,-400'"},
        // Contacts are the precise theory's, and events.
        {"contacts of the model", {"--model", "--events", "--contacts"}, "",
         "--contacts is not for the model: it has neither the moons' disks nor Jupiter's shadow"},
        {"contacts of one instant's positions", {"--contacts", "2027-01-02"}, "", "--contacts", true},
        {"contacts of a range's positions", {"--contacts", "--from", "2027-01-02", "--to", "2027-01-03", "--step", "01:00"},
         "", "--contacts", true},
        {"contacts of standard input's positions", {"--contacts", "-"}, "2027-01-02\n", "--contacts", true},
        // The mutual events: a list of their own, of the precise theory alone.
        {"mutual events of the model", {"--model", "--mutual"}, "", "--mutual is not for the model", true},
        {"mutual events beside the event list", {"--mutual", "--events"}, "", "--events", true},
        {"mutual events as vectors", {"--mutual", "--vectors"}, "", "--vectors", true},
        {"mutual events with a step", {"--mutual", "--step", "01:00"}, "", "--mutual finds its own times", true},
        {"mutual events of a night with a step", {"--mutual", "--place", "52,13", "--night", "--step", "01:00"}, "",
         "--step", true},
        {"mutual events from one lone instant", {"--mutual", "2027-01-02"}, "", "with --mutual, give the start", true},
        {"mutual events from standard input", {"--mutual", "-"}, "", "--mutual reads no standard input", true},
        {"all depths without mutual events", {"--all-depths"}, "", "--all-depths is a choice of '--mutual'", true},
        {"all depths of the event list", {"--events", "--all-depths"}, "", "--mutual", true},
        {"mutual events over a backward range", {"--mutual", "--from", "2027-01-02", "--to", "2027-01-01"}, "",
         "2027-01-01"},
        {"mutual events from a malformed instant", {"--mutual", "--from", "2027-13-01"}, "", "2027-13-01"},
        {"mutual events starting before the theory", {"--mutual", "--from", "1000-01-01"}, "",
         "--from: outside the instants the precise theory holds"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args, c.input);
        EXPECT_EQ(run.status, 2) << c.what;
        auto err = Lines(run.err);
        ASSERT_EQ(err.size(), c.usage ? 2u : 1u) << c.what << ": " << run.err;
        if (c.usage) {
            EXPECT_EQ(err[1], "Try 'korvel-positions --help' for more information.") << c.what;
        }
        EXPECT_EQ(err[0].rfind("korvel-positions: ", 0), 0u) << c.what << ": " << err[0];
        EXPECT_NE(err[0].find(c.named), std::string::npos) << c.what << ": " << err[0];
        for (char ch : err[0]) {
            EXPECT_TRUE(ch >= ' ' && ch != 0x7f) << c.what << ": a raw control byte";
            EXPECT_GE(ch, 0) << c.what << ": a raw byte above 0x7f (no case here types a UTF-8 letter)";
        }
    }
}

TEST(korvel_positions, JsonHasOneObjectPerInstant) {
    ToolRun run = RunTool({"--json", "--from", "01/01/2000", "--to", "01/01/2000 02:00:00", "--step",
                       "01:00:00"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    const char* times[] = {"00:00:00", "01:00:00", "02:00:00"};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        EXPECT_EQ(line.rfind("{\"date\":\"01/01/2000\",\"time\":\"" + std::string(times[k]) +
                                 "\",\"jd\":2451544.",
                             0),
                  0u)
            << line;
        EXPECT_EQ(line.back(), '}');
        std::size_t at = 0;
        for (int i = 1; i <= 4; ++i) {
            at = line.find("{\"moon\":\"" + std::string(moonNames[i]) + "\",\"west\":", at);
            ASSERT_NE(at, std::string::npos) << line;
            for (const char* key : {"\"north\":", "\"angle_deg\":", "\"radius\":", "\"state\":"}) {
                EXPECT_NE(line.find(key, at), std::string::npos) << key;
            }
        }
    }
}

// Finds, at ten-minute steps, an instant with Io on the disk on the given side.
bool FindIoOnDisk(bool nearSide, std::string& date, std::string& time) {
    for (int minutes = 0; minutes < 10 * 24 * 60; minutes += 10) {
        ObservationInstant t{uint16_t(1 + minutes / 1440), 3, 2001, uint16_t(minutes / 60 % 24),
                             uint16_t(minutes % 60), 0};
        MoonEphemeris e;
        ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, e);
        double distance2 = e.westOffset[1] * e.westOffset[1] + e.northOffset[1] * e.northOffset[1];
        if (distance2 < 0.8 && (std::cos(e.orbitAngle[1]) > 0) == nearSide) {
            InstantTexts texts;
            FormatDateText(t, texts);
            FormatTimeText(t, texts);
            date = texts.dateText.CStr();
            time = texts.timeText.CStr();
            return true;
        }
    }
    return false;
}

TEST(korvel_positions, StatesTellTransitOccultationAndClear) {
    struct Case {
        bool nearSide;
        const char* state;
    };
    for (const Case& c : {Case{true, "transit"}, Case{false, "occulted"}}) {
        std::string date, time;
        ASSERT_TRUE(FindIoOnDisk(c.nearSide, date, time)) << c.state;
        ToolRun run = RunModel({"--csv", date, time});
        ASSERT_EQ(run.status, 0) << run.err;
        auto lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(Fields(lines[1]).back(), c.state) << date << " " << time;
        ToolRun table = RunModel({date, time});
        EXPECT_NE(table.out.find(c.state), std::string::npos) << table.out;
    }
    ToolRun clear = RunModel({"--csv", "01/01/2000"});
    for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(Fields(Lines(clear.out)[k]).back(), "clear");
}

TEST(korvel_positions, TableNamesTheSidesInWordsAPersonReads) {
    ToolRun run = RunModel({"01/01/2000"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u);
    struct Case {
        std::size_t line;
        const char* moon;
        const char* west;
        const char* north;
    };
    // Three decimals for the eye, the same in every row: 0.000 beside 14.998.
    const Case cases[] = {{1, "Io", "  5.379 W        0.125 S       65.243        5.924", "0.125 S"},
                          {2, "Europa", "  6.847 E        0.323 S      313.020        9.365", "0.323 S"},
                          {3, "Ganymede", "  3.081 E        0.741 S      348.127       14.972", "0.741 S"},
                          {4, "Callisto", " 18.059 E        0.968 N      223.330       26.317", "0.968 N"}};
    for (const Case& c : cases) {
        EXPECT_NE(lines[c.line].find(c.moon), std::string::npos) << lines[c.line];
        EXPECT_NE(lines[c.line].find(c.west), std::string::npos) << lines[c.line];
        EXPECT_NE(lines[c.line].find(c.north), std::string::npos) << lines[c.line];
    }
    // Columns line up: every row is as long as the next one.
    EXPECT_EQ(lines[1].size(), lines[2].size());
    EXPECT_EQ(lines[2].size(), lines[4].size());
}

// Where each blank-separated word of a line ends.
std::vector<std::size_t> WordEnds(const std::string& line) {
    std::vector<std::size_t> ends;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] != ' ' && (k + 1 == line.size() || line[k + 1] == ' ')) ends.push_back(k + 1);
    }
    return ends;
}

TEST(korvel_positions, TableTitlesStandOverTheirColumnsAtAnyDigits) {
    for (const char* digits : {"1", "3", "6", "17"}) {
        ToolRun run = RunModel({"--digits", digits, "01/01/2000"});
        ASSERT_EQ(run.status, 0) << run.err;
        auto lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 5u);
        // Titles: Date (UT), Time, Moon, West/East, North/South, Angle(deg), Radius, State.
        auto titleEnds = WordEnds(lines[0]);
        ASSERT_EQ(titleEnds.size(), 9u) << lines[0];
        for (std::size_t k = 1; k < lines.size(); ++k) {
            // Rows: [date time] moon west W north N angle radius state.
            auto ends = WordEnds(lines[k]);
            std::size_t first = k == 1 ? 2 : 0;
            ASSERT_EQ(ends.size(), first + 8) << lines[k];
            EXPECT_EQ(ends[first + 2], titleEnds[4]) << digits << ": " << lines[k];
            EXPECT_EQ(ends[first + 4], titleEnds[5]) << digits << ": " << lines[k];
            EXPECT_EQ(ends[first + 5], titleEnds[6]) << digits << ": " << lines[k];
            EXPECT_EQ(ends[first + 6], titleEnds[7]) << digits << ": " << lines[k];
        }
    }
}

TEST(korvel_positions, HelpSaysUniversalTimeAndVersionIsTheProgramsOwn) {
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Universal Time"), std::string::npos);
    EXPECT_NE(help.out.find("UTC"), std::string::npos);
    ToolRun version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(Lines(version.out).at(0), "korvel-positions (KORVEL) 4.0");
}

// What --precise adds is in --help: the ten events and what is listed of them, its columns,
// and what --tt does and why the model has none.
TEST(korvel_positions, HelpNamesWhatThePreciseTheoryAdds) {
    const ToolRun help = RunTool({"--help"});
    ASSERT_EQ(help.status, 0);
    std::string text = help.out;
    // Read as one line: the help wraps its words.
    for (std::size_t at; (at = text.find("\n ")) != std::string::npos;) text.erase(at, 1);
    for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
    for (const char* words : {"transit-start", "transit-end", "occultation-start", "occultation-end", "shadow-start",
                              "shadow-end", "eclipse-start", "eclipse-end", "elongation-east", "elongation-west",
                              "no disappearance of a moon already hidden", "no reappearance of one still hidden",
                              "shadow_west,shadow_north,shadow", "on-disk", "eclipsed", "x_km,y_km,z_km",
                              "Terrestrial Time", "2027-01-02T04:00:00 TT", "nor with the model", "1130 to 2762"}) {
        EXPECT_NE(text.find(words), std::string::npos) << words;
    }
}

TEST(korvel_positions, NowPrintsOneInstant) {
    ToolRun run = RunModel({"--csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(InstantsOf(run.out).size(), 1u);
}

TEST(korvel_positions, EveryFormOfAnInstantGivesTheSameRows) {
    const std::vector<std::vector<std::string>> forms = {
        {"02/01/2027", "04:00:00"}, {"02/01/2027 04:00:00"}, {"02/01/2027", "04:00"}, {"2/1/2027 4:00"},
        {"2027-01-02T04:00:00Z"},   {"2027-01-02T04:00"},    {"2027-01-02", "04:00"}, {"2027-01-02 06:00+02:00"},
        {"2027-01-01T23:00-05:00"}, {"--utc-offset", "+01:00", "--utc-offset", "+00:00", "02/01/2027 04:00"},
        {"02/01/2027" + std::string(600, ' '), "04:00"},  // joined whole, however long
    };
    const std::string expected = RunModel({"--csv", "02/01/2027 04:00:00"}).out;
    ASSERT_NE(expected.find("02/01/2027,04:00:00,2461407.666667,Io,"), std::string::npos) << expected;
    for (const auto& form : forms) {
        std::vector<std::string> args = {"--csv"};
        args.insert(args.end(), form.begin(), form.end());
        ToolRun run = RunModel(args);
        EXPECT_EQ(run.status, 0) << form[0] << ": " << run.err;
        std::string out = run.out;
        // A shown offset of +00:00 follows each time; the rows are the same otherwise.
        for (std::size_t at; (at = out.find("+00:00")) != std::string::npos;) out.erase(at, 6);
        EXPECT_EQ(out, expected) << form[0];
    }
    ToolRun dated = RunModel({"--csv", "2027-01-02"});
    EXPECT_EQ(InstantsOf(dated.out), std::vector<std::string>{"02/01/2027 00:00:00"});
    ToolRun now = RunModel({"--csv", "now"});
    EXPECT_EQ(now.status, 0);
    EXPECT_EQ(InstantsOf(now.out).size(), 1u);
}

TEST(korvel_positions, IsoAndLocalTimesAreWrittenAsAsked) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> lines;  // the header and the first row, from their start
    };
    const std::string at = "2027-01-02T04:00:00Z";  // UT whatever the offset
    const Case cases[] = {
        {"CSV in ISO", {"--model", "--csv", "--iso", at},
         {"instant,jd,moon,west,north,angle_deg,radius,state", "2027-01-02T04:00:00Z,2461407.666667,Io,"}},
        {"CSV at an offset", {"--model", "--csv", "--utc-offset", "+05:30", at},
         {"date,time,jd,moon,", "02/01/2027,09:30:00+05:30,2461407.666667,Io,"}},
        {"CSV in ISO at an offset west", {"--model", "--csv", "--iso", "--utc-offset=-03:00", at},
         {"instant,jd,", "2027-01-02T01:00:00-03:00,2461407.666667,Io,"}},
        {"typed instants are local at the offset", {"--model", "--csv", "--utc-offset", "+02:00", "02/01/2027 06:00"},
         {"date,time,", "02/01/2027,06:00:00+02:00,2461407.666667,Io,"}},
        {"JSON in ISO", {"--model", "--json", "--iso", at}, {"{\"instant\":\"2027-01-02T04:00:00Z\",\"jd\":2461407.666667,"}},
        {"JSON at an offset", {"--model", "--json", "--utc-offset", "-01:00", at},
         {"{\"date\":\"02/01/2027\",\"time\":\"03:00:00-01:00\",\"jd\":"}},
        {"the table's zone in its title", {"--model", "--utc-offset", "+02:00", at},
         {"Date (UT+02:00)  Time     Moon  ", "02/01/2027       06:00:00 Io    "}},
        {"the table in ISO", {"--model", "--iso", at}, {"Instant              Moon  ", "2027-01-02T04:00:00Z Io    "}},
        {"a year below 1000 keeps four digits", {"--model", "--csv", "--iso", "05/03/0999 07:04:09"},
         {"instant,", "0999-03-05T07:04:09Z,"}},
        // Terrestrial Time says so in every instant written: never a Z, which would be UT.
        {"CSV in TT, the precise theory's without --precise", {"--tt", "--csv", "2027-01-02T04:00"},
         {"date,time,jd,moon,west,north,angle_deg,radius,state,shadow_west,shadow_north,shadow",
          "02/01/2027,04:00:00 TT,2461407.666667,Io,"}},
        {"CSV in ISO in TT, the instant typed as written", {"--precise", "--tt", "--csv", "--iso", "2027-01-02T04:00:00 TT"},
         {"instant,jd,", "2027-01-02T04:00:00 TT,2461407.666667,Io,"}},
        {"JSON in TT", {"--precise", "--tt", "--json", "02/01/2027 04:00 TT"},
         {"{\"date\":\"02/01/2027\",\"time\":\"04:00:00 TT\",\"jd\":2461407.666667,"}},
        {"JSON in ISO in TT", {"--precise", "--tt", "--json", "--iso", "2027-01-02T04:00"},
         {"{\"instant\":\"2027-01-02T04:00:00 TT\",\"jd\":2461407.666667,"}},
        {"the table's title in TT, under the line that names the theory", {"--precise", "--tt", "2027-01-02T04:00"},
         {"Computed with the precise theory: ", "Date (TT)  Time     Moon  ", "02/01/2027 04:00:00 Io    "}},
        {"the table in ISO in TT", {"--precise", "--tt", "--iso", "2027-01-02T04:00"},
         {"Computed with the precise theory: ", "Instant                Moon  ", "2027-01-02T04:00:00 TT Io    "}},
        {"events in TT", {"--precise", "--tt", "--events", "--csv", "--iso", "--from", "2026-01-01T15:00"},
         {"instant,jd,moon,event,west,north", "2026-01-01T15:46:23 TT,"}},
        {"vectors in CSV", {"--vectors", "--csv", "2027-01-02T04:00Z"},
         {"date,time,jd,moon,x_km,y_km,z_km", "02/01/2027,04:00:00,2461407.666667,Io,331810,-234416,-106620"}},
        {"vectors in ISO", {"--precise", "--vectors", "--csv", "--iso", "2027-01-02T04:00Z"},
         {"instant,jd,moon,x_km,y_km,z_km", "2027-01-02T04:00:00Z,2461407.666667,Io,"}},
        {"vectors in JSON at an offset", {"--precise", "--vectors", "--json", "--utc-offset", "+01:00", "2027-01-02T04:00Z"},
         {"{\"date\":\"02/01/2027\",\"time\":\"05:00:00+01:00\",\"jd\":2461407.666667,\"theory\":\"precise\",\"moons\":[{\"moon\":\"Io\","
          "\"x_km\":331810,\"y_km\":-234416,\"z_km\":-106620},{\"moon\":\"Europa\",\"x_km\":"}},
        {"vectors in a table", {"--precise", "--vectors", "2027-01-02T04:00Z"},
         {"Computed with the precise theory: ", "Date (UT)  Time     Moon              X (km)         Y (km)         Z (km)",
          "02/01/2027 04:00:00 Io            331809.826    -234415.609    -106620.141"}},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        auto lines = Lines(run.out);
        ASSERT_GE(lines.size(), c.lines.size()) << c.what;
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_EQ(lines[k].rfind(c.lines[k], 0), 0u) << c.what << ":\n" << lines[k] << "\n" << c.lines[k];
        }
    }
}

// An event list at an offset ends at the last instant that can be written by its clock,
// 31/12/9999 23:59:59 there: never a year of five digits.
TEST(korvel_positions, EventsAtAnOffsetStayWithinTheYearsTheyCanBeWrittenIn) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* last;   // the latest instant a row may show, as the rows write it
        bool rows;          // whether the range holds events
    };
    const Case cases[] = {
        {"ISO CSV at +23:59, 48 hours from --from",
         {"--csv", "--iso", "--from", "9999-12-31T00:00:00Z", "--utc-offset", "+23:59"}, "9999-12-31T23:59:59+23:59",
         false},
        {"ISO CSV at +12:00, from a day and a half before the end",
         {"--csv", "--iso", "--from", "9999-12-30T00:00Z", "--utc-offset", "+12:00"}, "9999-12-31T23:59:59+12:00", true},
        {"JSON in ISO at +05:45", {"--json", "--iso", "--from", "9999-12-30T12:00Z", "--utc-offset", "+05:45"},
         "9999-12-31T23:59:59+05:45", true},
        {"a --to at the last instant written", {"--csv", "--iso", "--from", "9999-12-30T00:00Z", "--to",
         "9999-12-31T23:59:59", "--utc-offset", "+12:00"}, "9999-12-31T23:59:59+12:00", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--events");
        const ToolRun run = RunModel(args);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        std::size_t rows = 0;
        for (const std::string& line : Lines(run.out)) {
            const std::size_t at = line.find("9999-");
            if (line.rfind("instant,", 0) == 0) continue;
            ++rows;
            ASSERT_NE(at, std::string::npos) << c.what << ": " << line;
            EXPECT_LE(line.substr(at, std::strlen(c.last)), c.last) << c.what << ": " << line;
            EXPECT_EQ(line.find("10000"), std::string::npos) << c.what << ": " << line;
        }
        EXPECT_EQ(rows > 0, c.rows) << c.what << ": " << run.out;
    }
    // The end typed one second later is refused, as it always was.
    const ToolRun beyond = RunModel({"--events", "--from", "9999-12-30T00:00Z", "--to", "9999-12-31T12:00:00Z",
                                    "--utc-offset", "+12:00"});
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.err.find("--to: outside the years 0000 to 9999 at the --utc-offset"), std::string::npos) << beyond.err;
}

TEST(korvel_positions, MoonKeepsOnlyTheMoonsNamed) {
    ToolRun csv = RunTool({"--csv", "--moon", "CALLISTO", "--moon", "io", "01/01/2000"});
    auto lines = Lines(csv.out);
    ASSERT_EQ(lines.size(), 3u) << csv.out;
    EXPECT_EQ(Fields(lines[1])[3], "Io");
    EXPECT_EQ(Fields(lines[2])[3], "Callisto");
    ToolRun table = RunTool({"--moon", "Europa", "01/01/2000"});
    auto rows = Lines(table.out);
    ASSERT_EQ(rows.size(), 3u);  // the theory's line, the titles, Europa
    EXPECT_EQ(rows[2].rfind("01/01/2000 00:00:00 Europa", 0), 0u) << rows[2];
    ToolRun json = RunTool({"--json", "--moon", "ganymede", "01/01/2000"});
    EXPECT_NE(json.out.find("\"moons\":[{\"moon\":\"Ganymede\""), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("Io"), std::string::npos);
}

// Events derived from a table at one-second steps: where the state column changes, and
// where the west offset (at 17 digits) stops rising or falling.
std::vector<std::string> EventsOfTable(const std::string& csv) {
    struct Last {
        std::string state, instant;
        double west = 0, before = 0;
        int seen = 0;
    } last[5];
    std::vector<std::string> events;
    for (const std::string& line : Lines(csv)) {
        auto f = Fields(line);
        if (f.size() != 9 || f[0] == "date") continue;
        int i = 1;
        while (i <= 4 && f[3] != moonNames[i]) ++i;
        Last& l = last[i];
        const std::string instant = f[0] + " " + f[1];
        const double west = std::strtod(f[4].c_str(), nullptr);
        if (l.seen >= 1 && f[8] != l.state) {
            if (l.state != "clear") events.push_back(instant + " " + f[3] + (l.state == "transit" ? " transit-end" : " occultation-end"));
            if (f[8] != "clear") events.push_back(instant + " " + f[3] + (f[8] == "transit" ? " transit-start" : " occultation-start"));
        }
        if (l.seen >= 2 && l.before < l.west && l.west >= west) events.push_back(l.instant + " " + f[3] + " elongation-west");
        if (l.seen >= 2 && l.before > l.west && l.west <= west) events.push_back(l.instant + " " + f[3] + " elongation-east");
        l.before = l.west;
        l.west = west;
        l.state = f[8];
        l.instant = instant;
        ++l.seen;
    }
    return events;
}

TEST(korvel_positions, EventListAgreesWithATableAtOneSecondSteps) {
    // Io's transit and Europa's, and an elongation of Ganymede and of Io, on one morning.
    const std::vector<std::string> range = {"--from", "02/01/2027 03:58:00", "--to", "02/01/2027 15:44:00"};
    std::vector<std::string> args = {"--csv", "--digits", "17", "--step", "00:00:01"};
    args.insert(args.end(), range.begin(), range.end());
    std::vector<std::string> fromTable = EventsOfTable(RunModel(args).out);
    // The table cannot tell an event at its first or last second: leave those to the list.
    args = {"--events", "--csv", "--from", "02/01/2027 03:58:01", "--to", "02/01/2027 15:43:59"};
    ToolRun listed = RunModel(args);
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> fromList;
    for (const std::string& line : Lines(listed.out)) {
        auto f = Fields(line);
        if (f.size() == 7 && f[0] != "date") fromList.push_back(f[0] + " " + f[1] + " " + f[3] + " " + f[4]);
    }
    EXPECT_EQ(fromList, fromTable);
    EXPECT_EQ(fromList.size(), 6u);
}

TEST(korvel_positions, EventsOverTheirDefaultRangesAndFormats) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string header;
        std::string firstStart;
    };
    const Case cases[] = {
        {"the table, 48 hours from --from, offsets with three decimals", {"--events", "--from", "2027-01-02"},
         "Date (UT)  Time     Moon     Event                    West/East    North/South",
         "02/01/2027 03:58:51 Io       transit-start              0.999 E        0.049 N"},
        {"the table with --digits keeps significant digits", {"--events", "--digits", "6", "--from", "2027-01-02"},
         "Date (UT)  Time     Moon     Event                    West/East    North/South",
         "02/01/2027 03:58:51 Io       transit-start           0.998813 E    0.0485333 N"},
        {"CSV", {"--events", "--csv", "--from", "2027-01-02"}, "date,time,jd,moon,event,west,north",
         "02/01/2027,03:58:51,2461407.665868,Io,transit-start,-0.998813,0.0485333"},
        {"CSV in ISO, three digits", {"--events", "--csv", "--iso", "--digits", "3", "--from", "2027-01-02"},
         "instant,jd,moon,event,west,north", "2027-01-02T03:58:51Z,2461407.665868,Io,transit-start,-0.999,0.0485"},
        {"JSON", {"--events", "--json", "--from", "2027-01-02"}, "",
         "{\"date\":\"02/01/2027\",\"time\":\"03:58:51\",\"jd\":2461407.665868,\"moon\":\"Io\","
         "\"event\":\"transit-start\",\"west\":-0.998813,\"north\":0.0485333}"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunModel(c.args);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        auto lines = Lines(run.out);
        ASSERT_GT(lines.size(), 10u) << c.what;
        const std::size_t first = c.header.empty() ? 0 : 1;
        if (first == 1) {
            EXPECT_EQ(lines[0], c.header) << c.what;
        }
        EXPECT_EQ(lines[first], c.firstStart) << c.what;
    }
    // 48 hours: the last event of the default range falls on the 3rd, none on the 4th after 00:00.
    auto csv = Lines(RunModel({"--events", "--csv", "--from", "2027-01-02"}).out);
    EXPECT_EQ(Fields(csv.back())[0], "03/01/2027");
    auto more = Lines(RunModel({"--events", "--csv", "--from", "2027-01-02", "--to", "2027-01-05"}).out);
    EXPECT_GT(more.size(), csv.size() + 3);
    // Without a range: the next 48 hours from now, every event within them.
    const int64_t before = std::time(nullptr);
    ToolRun now = RunModel({"--events", "--json", "--iso"});
    const int64_t after = std::time(nullptr);
    ASSERT_EQ(now.status, 0) << now.err;
    int ioElongations = 0;
    for (const std::string& line : Lines(now.out)) {
        const InstantReading r = ReadInstant(line.substr(12, 20), 0);
        ASSERT_EQ(r.fault, nullptr) << line;
        EXPECT_GE(r.seconds, before) << line;
        EXPECT_LE(r.seconds, after + 48 * 3600) << line;
        ioElongations += line.find("\"Io\",\"event\":\"elongation") != std::string::npos;
    }
    EXPECT_GE(ioElongations, 2) << "Io is farthest east or west every 21 hours";
}

// --contacts adds the contacts' rows in every format and changes no other: the list without
// them is the list with them less their rows, byte for byte (the table but for its wider Event
// column), also from a place with --visible, by the local clock and on many threads; and the
// contacts' rows are the search's.
TEST(korvel_positions, ContactsAddTheirRowsAndChangeNoOther) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> environment;
    };
    const std::vector<std::string> night = {"--from", "2026-01-01T00:00Z", "--to", "2026-01-03T12:00Z"};
    const Case cases[] = {
        {"the table", {"--events"}, {}},
        {"CSV", {"--events", "--csv"}, {}},
        {"JSON in ISO", {"--events", "--json", "--iso"}, {}},
        {"CSV at an offset, 17 digits, on 5 threads", {"--events", "--csv", "--utc-offset", "+05:30", "--digits", "17",
                                                       "--threads", "5"}, {}},
        {"the visible ones from Berlin, by its clocks", {"--events", "--csv", "--visible", "--place", "52.52N,13.40E",
                                                         "--local"}, {"TZ=Europe/Berlin"}},
        {"the table from Cape Town", {"--events", "--place", "33.9S,18.4E"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> plainArgs = c.args, withArgs = c.args;
        plainArgs.insert(plainArgs.end(), night.begin(), night.end());
        withArgs.insert(withArgs.end(), night.begin(), night.end());
        withArgs.push_back("--contacts");
        const ToolRun plain = RunTool(plainArgs, "", c.environment), with = RunTool(withArgs, "", c.environment);
        ASSERT_EQ(plain.status, 0) << c.what << ": " << plain.err;
        ASSERT_EQ(with.status, 0) << c.what << ": " << with.err;
        const bool table = std::find(c.args.begin(), c.args.end(), "--csv") == c.args.end() &&
                           std::find(c.args.begin(), c.args.end(), "--json") == c.args.end();
        // The table's rows, from its title on, with their Event column brought back to its
        // width without contacts: four blanks fewer after the longest name a centre's event has.
        const std::vector<std::string> withLines = Lines(with.out);
        std::size_t title = 0, column = 0;
        while (table && title < withLines.size() && (column = withLines[title].find("Event")) == std::string::npos) ++title;
        const auto narrowed = [&](std::size_t k) {
            std::string line = withLines[k];
            if (table && k >= title && line.size() > column + 23) {
                EXPECT_EQ(line.substr(column + 19, 4), "    ") << c.what << ": " << line;
                line.erase(column + 19, 4);
            }
            return line;
        };
        std::vector<std::string> rest;
        int contacts = 0;
        const bool visible = std::find(c.args.begin(), c.args.end(), "--visible") != c.args.end();
        for (std::size_t k = 0; k < withLines.size(); ++k) {
            if (withLines[k].find("-contact-") == std::string::npos) {
                rest.push_back(narrowed(k));
                continue;
            }
            ++contacts;
            if (visible) {
                const std::vector<std::string> f = Fields(withLines[k]);
                ASSERT_EQ(f.size(), 9u) << withLines[k];
                EXPECT_GE(std::strtod(f[7].c_str(), nullptr), 10) << "Jupiter up: " << withLines[k];
                EXPECT_LE(std::strtod(f[8].c_str(), nullptr), -6) << "the Sun down: " << withLines[k];
            }
        }
        EXPECT_EQ(rest, Lines(plain.out)) << c.what;
        EXPECT_GT(contacts, 10) << c.what;
    }
    // The contacts' rows are the search's, written as every event row is.
    const int64_t from = ReadInstant(night[1], 0).seconds, to = ReadInstant(night[3], 0).seconds;
    OutputStyle style = StyleFor(Format::Csv, 17);
    style.contacts = true;
    Row row;
    WriteEventsHeader(style, row);
    std::string expected(row.View());
    EventSearch search;
    StartEventSearch(search, PreciseTheory(TimeScale::UT), from, to, 0x1e, false, true);
    for (MoonEvent e; NextEvent(search, e);) {
        WriteEventRow(style, e, row);
        expected += row.View();
    }
    const ToolRun run = RunTool({"--events", "--contacts", "--csv", "--digits", "17", "--from", night[1], "--to", night[3]});
    EXPECT_TRUE(run.out == expected);
    EXPECT_NE(run.out.find(",Io,eclipse-contact-1,"), std::string::npos);
}

// The table's Event column takes the contacts' longest name and two blanks, four more than
// without them, and its other columns stay under their titles.
TEST(korvel_positions, TheTableWithContactsKeepsItsColumnsUnderTheirTitles) {
    const std::vector<std::string> range = {"--events", "--from", "2026-01-01T15:00Z", "--to", "2026-01-01T19:00Z"};
    std::vector<std::string> withArgs = range;
    withArgs.push_back("--contacts");
    const auto plain = Lines(RunTool(range).out), with = Lines(RunTool(withArgs).out);
    ASSERT_GT(plain.size(), 3u);
    ASSERT_GT(with.size(), 5u);
    const std::size_t event = with[1].find("Event"), west = with[1].find("West/East");
    ASSERT_NE(west, std::string::npos) << with[1];
    EXPECT_EQ(west - event, plain[1].find("West/East") - plain[1].find("Event") + 4);
    EXPECT_GE(west - event, std::string("occultation-contact-1").size() + 2 + 1);
    for (std::size_t k = 2; k < with.size(); ++k) {
        const std::string& line = with[k];
        EXPECT_EQ(line.find(' ', event), line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-1234", event)) << line;
        const std::size_t side = line.find_first_of("WE", line.find(' ', event));
        EXPECT_EQ(side, west + std::string("West/Eas").size()) << "the side letter under the title's end: " << line;
    }
}

// Output that cannot be written is a failure, said in one line, whatever was being written.
TEST(korvel_positions, OutputThatCannotBeWrittenFailsWithStatusOne) {
    const ScratchFolder scratch("korvel_positions_pipe");
    const std::string& base = scratch.path;
    const std::string tool = Quote(KORVEL_POSITIONS_PATH);
    const std::string range = " --csv --from 01/01/2000 --to 01/01/2100 --step 00:01:00";
    struct Case {
        const char* what;
        std::string command;  // its status is the tool's
        const char* named;
    };
    const Case cases[] = {
        {"a full disk", tool + range + " 2>" + base + "/err >/dev/full", "No space"},
        {"a full disk, one thread", tool + range + " --threads 1 2>" + base + "/err >/dev/full", "No space"},
        {"a full disk, three threads", tool + range + " --threads 3 2>" + base + "/err >/dev/full", "No space"},
        {"a full disk, one instant", tool + " 01/01/2000 2>" + base + "/err >/dev/full", "No space"},
        {"a full disk, events", tool + " --events --from 2027-01-01 --to 2027-12-31 2>" + base + "/err >/dev/full",
         "No space"},
        {"a full disk, events on four threads",
         tool + " --events --threads 4 --from 2027-01-01 --to 2127-12-31 2>" + base + "/err >/dev/full", "No space"},
        {"a closed standard output", tool + " --help 2>" + base + "/err >&-", "cannot write"},
    };
    for (const Case& c : cases) {
        const std::string command = "bash -c " + Quote(c.command);
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.what;
        EXPECT_EQ(WEXITSTATUS(raw), 1) << c.what;
        const auto err = Lines(ReadAll(base + "/err"));
        ASSERT_EQ(err.size(), 1u) << c.what;
        EXPECT_NE(err[0].find("korvel-positions: cannot write the output"), std::string::npos) << err[0];
        EXPECT_NE(err[0].find(c.named), std::string::npos) << c.what << ": " << err[0];
    }
}

// A reader that stops early (head) has had what it asked for: the tool ends at once, quietly,
// however many threads were making its rows.
TEST(korvel_positions, ClosedPipeEndsQuietly) {
    const ScratchFolder scratch("korvel_positions_pipe");
    const std::string& base = scratch.path;
    for (const char* args : {"--csv --from 01/01/2000 --to 01/01/2100 --step 00:01:00",
                             "--csv --threads 1 --from 01/01/2000 --to 01/01/2100 --step 00:01:00",
                             "--json --threads 5 --from 01/01/2000 --to 01/01/2100 --step 00:01:00",
                             "--model --events --threads 3 --from 2000-01-01 --to 2900-01-01",
                             "--events --threads 3 --from 1900-01-01 --to 2700-01-01"}) {
        const std::string command = "bash -c " + Quote(Quote(KORVEL_POSITIONS_PATH) + " " + args + " 2>" + base +
                                                       "/err | head -c 1000 >/dev/null; exit ${PIPESTATUS[0]}");
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << args;
        EXPECT_EQ(WEXITSTATUS(raw), 0) << args;
        EXPECT_EQ(ReadAll(base + "/err"), "") << args;
    }
}

// Any number of threads writes the very bytes one thread writes: ranges that end inside a
// chunk of 512 instants or just after one, every format and option, event lists over many
// chunks of days.
TEST(korvel_positions, ThreadsWriteTheSameBytesAsOne) {
    const std::vector<std::vector<std::string>> cases = {
        {"--model", "--from", "2000-01-01", "--to", "2000-01-02T01:35", "--step", "00:01:00"},  // 1536 = 3 x 512
        {"--model", "--from", "2000-01-01", "--to", "2000-01-02T01:36", "--step", "00:01:00"},  // and one more
        {"--model", "--csv", "--digits", "17", "--from", "1583-10-01", "--to", "1583-11-09", "--step", "00:07:13"},
        {"--model", "--json", "--from", "0000-01-01", "--to", "0000-02-01", "--step", "00:11:00"},
        {"--model", "--csv", "--iso", "--utc-offset", "-09:30", "--from", "9999-11-01", "--to", "9999-12-31T14:29",
         "--step", "00:10:01"},
        {"--model", "--json", "--iso", "--digits", "3", "--from", "2027-01-01", "--to", "2027-02-11", "--step", "00:09:00"},
        {"--utc-offset", "+05:45", "--moon", "callisto", "--moon", "IO", "--from", "1900-02-20", "--to",
         "1900-03-20", "--step", "00:05:00"},
        {"--model", "--moon", "europa", "--digits", "1", "--from", "2000-01-01", "--to", "2000-01-01T00:10", "--step",
         "00:00:01"},
        {"--model", "--events", "--from", "2027-01-01", "--to", "2027-06-01T12:34:56"},
        {"--model", "--events", "--csv", "--digits", "17", "--from", "1999-12-25", "--to", "2000-03-01"},
        {"--model", "--events", "--json", "--iso", "--utc-offset", "+02:00", "--moon", "ganymede", "--from", "2100-01-01",
         "--to", "2101-01-01"},
        // The precise theory, the default (--precise says so and changes nothing): 680 instants to
        // a chunk, every format, vectors, TT.
        {"--from", "2026-01-01", "--to", "2026-01-01T11:19", "--step", "00:01:00"},  // 680
        {"--precise", "--csv", "--digits", "17", "--from", "2026-01-01", "--to", "2026-01-01T11:20", "--step", "00:01:00"},
        {"--precise", "--json", "--iso", "--utc-offset", "-09:30", "--moon", "io", "--from", "2026-01-01", "--to",
         "2026-01-03", "--step", "00:02:13"},
        {"--precise", "--vectors", "--csv", "--digits", "17", "--from", "1610-01-07", "--to", "1610-01-09", "--step",
         "00:01:17"},
        {"--precise", "--vectors", "--tt", "--json", "--iso", "--from", "2700-01-01", "--to", "2700-01-02", "--step",
         "00:01:00"},
        {"--precise", "--events", "--csv", "--digits", "17", "--from", "2026-01-01", "--to", "2026-04-01"},
        {"--precise", "--events", "--tt", "--json", "--iso", "--moon", "callisto", "--from", "2028-01-01", "--to",
         "2030-01-01"},
        // With the contacts, whose search is another.
        {"--events", "--contacts", "--csv", "--digits", "17", "--from", "2026-01-01", "--to", "2026-02-15"},
        {"--events", "--contacts", "--place", "52.52N,13.40E", "--visible", "--moon", "callisto", "--moon", "io",
         "--from", "2025-01-01", "--to", "2025-04-01"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> one = args;
        one.insert(one.begin(), {"--threads", "1"});
        const ToolRun alone = RunTool(one);
        ASSERT_EQ(alone.status, 0) << args[0] << ": " << alone.err;
        EXPECT_GT(Lines(alone.out).size(), 100u) << args[0];
        for (const char* threads : {"2", "7", "16"}) {
            std::vector<std::string> many = args;
            many.insert(many.begin(), {"--threads", threads});
            const ToolRun run = RunTool(many);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(run.out == alone.out) << threads << " threads, " << args[0] << " " << args[1];
        }
    }
    // The range that ends just after three chunks has every instant, once, in order.
    const ToolRun csv = RunTool({"--model", "--csv", "--threads", "4", "--from", "2000-01-01", "--to", "2000-01-02T01:36",
                                 "--step", "00:01:00"});
    const auto instants = InstantsOf(csv.out);
    ASSERT_EQ(instants.size(), 1537u);
    EXPECT_EQ(instants[512], "01/01/2000 08:32:00");
    EXPECT_EQ(instants.back(), "02/01/2000 01:36:00");
}

// What the rows were before the tool had a decimal writer of its own: each number by
// std::to_chars, from the model one instant at a time; but an angle that it would write in
// exponent form (few digits) comes in whole degrees, and one that would round to 360 as 0.
std::string LibraryNumber(double value, int digits) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr);
}

std::string LibraryAngle(double degrees, int digits) {
    std::string text = LibraryNumber(degrees, digits);
    if (text.find('e') != std::string::npos && degrees >= 1) {
        char whole[32];
        std::snprintf(whole, sizeof whole, "%.0f", degrees);
        text = whole;
    }
    return text == "360" ? "0" : text;
}

std::string LibraryPadded(double value, int digits, std::size_t width) {
    const std::string text = LibraryNumber(value, digits);
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

std::string LibraryRows(const std::string& format, int digits, const ObservationInstant& t) {
    MoonEphemeris e;
    MoonModelDetail detail;
    ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, e, &detail);
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%02u/%02u/%04u", t.day, t.month, t.year);
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", t.hour, t.minute, t.second);
    const std::size_t width = digits + 5 > 10 ? digits + 5 : 10;
    std::string rows;
    if (format == "--json") {
        rows = std::string("{\"date\":\"") + date + "\",\"time\":\"" + time + "\",\"jd\":" +
               LibraryNumber(detail.julianDay, digits > 13 ? digits : 13) + ",\"moons\":[";
    }
    for (int i = 1; i <= 4; ++i) {
        const double values[4] = {e.westOffset[i], e.northOffset[i], e.orbitAngle[i] * 180.0 / 3.141592653589793,
                                  e.orbitRadius[i]};
        const bool disk = values[0] * values[0] + values[1] * values[1] < 1;
        const std::string state = !disk ? "clear" : std::cos(e.orbitAngle[i]) >= 0 ? "transit" : "occulted";
        if (format == "--csv") {
            rows += std::string(date) + "," + time + "," + LibraryNumber(detail.julianDay, digits > 13 ? digits : 13) +
                    "," + moonNames[i];
            for (int k = 0; k < 4; ++k) rows += "," + (k == 2 ? LibraryAngle(values[k], digits) : LibraryNumber(values[k], digits));
            rows += "," + state + "\n";
        } else if (format == "--json") {
            rows += std::string(i > 1 ? "," : "") + "{\"moon\":\"" + moonNames[i] + "\",\"west\":" +
                    LibraryNumber(values[0], digits) + ",\"north\":" + LibraryNumber(values[1], digits) +
                    ",\"angle_deg\":" + LibraryAngle(values[2], digits) + ",\"radius\":" +
                    LibraryNumber(values[3], digits) + ",\"state\":\"" + state + "\"}";
        } else {
            char cells[128];
            std::snprintf(cells, sizeof cells, "%-11s%-9s%-9s", i == 1 ? date : "", i == 1 ? time : "", moonNames[i]);
            rows += cells;
            rows += "  " + LibraryPadded(std::fabs(values[0]), digits, width) + (values[0] >= 0 ? " W" : " E");
            rows += "  " + LibraryPadded(std::fabs(values[1]), digits, width) + (values[1] >= 0 ? " N" : " S");
            const std::string angle = LibraryAngle(values[2], digits);
            rows += "  " + std::string(angle.size() < width ? width - angle.size() : 0, ' ') + angle + "  " +
                    LibraryPadded(values[3], digits, width);
            rows += "  " + state + "\n";
        }
    }
    if (format == "--json") rows += "]}\n";
    return rows;
}

TEST(korvel_positions, RowsAreTheLibraryFormattingOverALargeRange) {
    // 20,000 instants at an odd step over four centuries (the last 100 seconds before the end), every format at three digit counts.
    const int64_t step = 7 * 86400 + 3 * 3600 + 17 * 60 + 29;
    for (const std::string format : {"--csv", "--json", "--table"}) {
        for (int digits : {2, 6, 17}) {
            std::vector<std::string> args = {"--from", "1800-01-01", "--to", "2190-10-18T16:30:51", "--step", "171:17:29",
                                             "--digits", std::to_string(digits)};
            if (format != "--table") args.push_back(format);
            const ToolRun run = RunModel(args);
            ASSERT_EQ(run.status, 0) << run.err;
            std::string expected;
            if (format == "--csv") expected = std::string(csvHeader) + "\n";
            const std::size_t header = format == "--table" ? run.out.find('\n') + 1 : 0;
            const int64_t first = ReadInstant("1800-01-01", 0).seconds, last = ReadInstant("2190-10-18T16:30:51", 0).seconds;
            int instants = 0;
            for (int64_t at = first; at <= last; at += step, ++instants) {
                expected += LibraryRows(format, digits, InstantFromSeconds(at));
            }
            EXPECT_EQ(instants, 20000);
            const std::string got = format == "--table" ? run.out.substr(header) : run.out;
            ASSERT_EQ(got.size(), expected.size()) << format << " " << digits;
            EXPECT_TRUE(got == expected) << format << " " << digits << ": first difference at byte "
                                         << std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
        }
    }
}

TEST(korvel_positions, UnreadableStandardInputFailsWithStatusOne) {
    const std::string command = "bash -c " + Quote(Quote(KORVEL_POSITIONS_PATH) + " --csv - < / 2>&1 >/dev/null");
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char text[400] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, pipe);
    const int raw = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const auto err = Lines(std::string(text, n));
    ASSERT_EQ(err.size(), 1u) << text;
    EXPECT_NE(err[0].find("cannot read standard input: Is a directory"), std::string::npos) << err[0];
}

// The tool as a co-process: its standard input a pipe that stays open, so a script can write
// an instant, read its rows and write the next.
struct CoProcess {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;  // this side's ends of the tool's standard streams
};

CoProcess StartCoProcess(const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    CoProcess tool;
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return tool;
    tool.pid = fork();
    if (tool.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv = {const_cast<char*>(KORVEL_POSITIONS_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KORVEL_POSITIONS_PATH, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    tool.in = in[1];
    tool.out = out[0];
    tool.err = err[0];
    return tool;
}

// What comes from fd until it holds `lines` line ends. The deadline only keeps a tool that
// never answers from holding the test up for ever; nothing here is timed.
std::string ReadLinesFrom(int fd, std::size_t lines) {
    std::string text;
    while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 20000) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(korvel_positions, StandardInputThatStaysOpenIsAnsweredLineByLine) {
    std::signal(SIGPIPE, SIG_IGN);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::size_t header, rows;  // lines of the header, and of the answer to one instant
        const char* first;         // how the first row of the first answer starts
    };
    const Case cases[] = {
        {"CSV", {"--csv", "-"}, 1, 4, "02/01/2027,04:00:00,"},
        {"JSON", {"--json", "-"}, 0, 1, "{\"date\":\"02/01/2027\",\"time\":\"04:00:00\""},
        {"the table, at an offset, under the line that names the theory", {"--utc-offset", "+01:00", "-"}, 2, 4,
         "02/01/2027       05:00:00 Io"},
    };
    for (const Case& c : cases) {
        CoProcess tool = StartCoProcess(c.args);
        ASSERT_GT(tool.pid, 0) << c.what;
        const std::string first = "2027-01-02T04:00Z\n", second = "15/06/1995 21:30\n", bad = "31/04/2001\n";
        ASSERT_EQ(write(tool.in, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        const auto answer = Lines(ReadLinesFrom(tool.out, c.header + c.rows));
        ASSERT_EQ(answer.size(), c.header + c.rows) << c.what << ": the first instant is not answered while input stays open";
        EXPECT_EQ(answer[c.header].rfind(c.first, 0), 0u) << c.what << ": " << answer[c.header];
        ASSERT_EQ(write(tool.in, second.data(), second.size()), static_cast<ssize_t>(second.size()));
        const auto next = Lines(ReadLinesFrom(tool.out, c.rows));
        ASSERT_EQ(next.size(), c.rows) << c.what << ": the second instant is not answered";
        EXPECT_NE(next[0].find("15/06/1995"), std::string::npos) << c.what << ": " << next[0];
        // A bad line is reported as soon as it is read, and ends the run with input still open.
        ASSERT_EQ(write(tool.in, bad.data(), bad.size()), static_cast<ssize_t>(bad.size()));
        const std::string said = ReadLinesFrom(tool.err, 1);
        EXPECT_NE(said.find("standard input line 3: no such calendar date '31/04/2001'"), std::string::npos)
            << c.what << ": " << said;
        int raw = 0;
        waitpid(tool.pid, &raw, 0);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << c.what;
        for (int fd : {tool.in, tool.out, tool.err}) close(fd);
    }
}

// --precise writes what the precise theory computes, at 17 digits the very doubles: its
// offsets, states and shadows, its vectors, in UT and in TT, typed in every form.
TEST(korvel_positions, PreciseRowsAreThePreciseTheorysNumbers) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        TimeScale scale;
    };
    const Case cases[] = {
        {"offsets, states and shadows in UT", {"--precise", "--csv", "--digits", "17", "-"}, TimeScale::UT},
        {"the same in TT", {"--precise", "--tt", "--csv", "--digits", "17", "-"}, TimeScale::TT},
        {"vectors in UT", {"--precise", "--vectors", "--csv", "--digits", "17", "-"}, TimeScale::UT},
        {"vectors in TT", {"--precise", "--tt", "--vectors", "--csv", "--digits", "17", "-"}, TimeScale::TT},
    };
    // Io in transit with its shadow, eclipsed, occulted; the first and the last seconds held.
    const int64_t instants[] = {ReadInstant("2025-06-16T13:30Z", 0).seconds, ReadInstant("2026-01-01T15:50Z", 0).seconds,
                                ReadInstant("2026-01-01T17:00Z", 0).seconds, ReadInstant("1610-01-07T18:00Z", 0).seconds};
    for (const Case& c : cases) {
        const MoonTheory& theory = PreciseTheory(c.scale);
        std::vector<int64_t> seconds(std::begin(instants), std::end(instants));
        seconds.push_back(theory.firstSecond);
        seconds.push_back(theory.lastSecond);
        std::string input;
        for (int64_t at : seconds) {
            const CivilTime t = CivilFromSeconds(at);
            char text[40];
            std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d%s\n", static_cast<long long>(t.year),
                          t.month, t.day, t.secondOfDay / 3600, t.secondOfDay / 60 % 60, t.secondOfDay % 60,
                          c.scale == TimeScale::TT ? " TT" : "Z");
            input += text;
        }
        const ToolRun run = RunTool(c.args, input);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        const bool vectors = std::find(c.args.begin(), c.args.end(), "--vectors") != c.args.end();
        OutputStyle style = StyleFor(Format::Csv, 17);
        style.tt = c.scale == TimeScale::TT;
        style.vectors = vectors;
        Row header;
        WritePositionsHeader(theory, style, header);
        std::string expected(header.View());
        for (int64_t at : seconds) {
            std::string rows(MaxInstantBytes, '\0');
            char* end = rows.data();
            if (vectors) {
                MoonVectors v;
                ComputePreciseMoonVectors(at, c.scale, 0x1e, v);
                end = WriteVectorRows(style, at, v, end);
            } else {
                MoonSky sky;
                theory.compute(at, 0x1e, sky);
                end = WriteSkyRows(theory, style, at, sky, end);
            }
            expected.append(rows.data(), static_cast<std::size_t>(end - rows.data()));
        }
        EXPECT_EQ(run.out, expected) << c.what;
        // And the numbers read back are the theory's own.
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 1 + 4 * seconds.size()) << c.what;
        for (std::size_t k = 1; k < lines.size(); ++k) {
            const std::vector<std::string> f = Fields(lines[k]);
            const int64_t at = seconds[(k - 1) / 4];
            const int moon = static_cast<int>((k - 1) % 4) + 1;
            ASSERT_EQ(f[3], moonNames[moon]) << lines[k];
            if (vectors) {
                MoonVectors v;
                ComputePreciseMoonVectors(at, c.scale, 0x1e, v);
                ASSERT_EQ(f.size(), 7u) << lines[k];
                for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(std::strtod(f[4 + axis].c_str(), nullptr), v.km[moon][axis]);
            } else {
                MoonSky sky;
                theory.compute(at, 0x1e, sky);
                EXPECT_EQ(std::strtod(f[4].c_str(), nullptr), sky.moon[moon].west) << lines[k];
                EXPECT_EQ(f[8], StateName(StateOf(sky.moon[moon]))) << lines[k];
                // A moon in Jupiter's shadow casts none: its three shadow fields are empty.
                if (sky.moon[moon].on[static_cast<int>(Phenomenon::Eclipse)]) {
                    EXPECT_EQ(lines[k].substr(lines[k].size() - 3), ",,,") << lines[k];
                    continue;
                }
                ASSERT_EQ(f.size(), 12u) << lines[k];
                EXPECT_EQ(std::strtod(f[9].c_str(), nullptr), sky.moon[moon].shadowWest) << lines[k];
            }
        }
    }
    const ToolRun states = RunTool({"--precise", "--csv", "--moon", "io", "-"}, "2025-06-16T13:30Z\n2026-01-01T15:50Z\n"
                                                                                "2026-01-01T17:00Z\n2026-01-01T12:00Z\n");
    const std::vector<std::string> io = Lines(states.out);
    ASSERT_EQ(io.size(), 5u) << states.err;
    const char* const ends[4] = {",transit,", ",eclipsed,", ",occulted,", ",clear,"};
    for (int k = 0; k < 4; ++k) EXPECT_NE(io[1 + k].find(ends[k]), std::string::npos) << io[1 + k];
    EXPECT_NE(io[1].find(",on-disk"), std::string::npos) << "Io's shadow falls on the disk during its transit";
    // Eclipsed, Io casts no shadow: empty in CSV, null in JSON, blank in the table, whose row
    // ends at the state (and keeps the altitudes' columns in place after the blanks).
    EXPECT_EQ(io[2].substr(io[2].size() - 12), ",eclipsed,,,") << io[2];
    const ToolRun json = RunTool({"--json", "--moon", "io", "2026-01-01T15:50Z"});
    EXPECT_NE(json.out.find("\"state\":\"eclipsed\",\"shadow_west\":null,\"shadow_north\":null,\"shadow\":null}"),
              std::string::npos)
        << json.out;
    const ToolRun table = RunTool({"--moon", "io", "2026-01-01T15:50Z"});
    EXPECT_EQ(table.out.substr(table.out.size() - 9), "eclipsed\n") << table.out;
    const ToolRun placed = RunTool({"--moon", "io", "--place", "52.5,13.4", "2026-01-01T15:50Z"});
    const std::vector<std::string> rows = Lines(placed.out);
    ASSERT_EQ(rows.size(), 3u) << placed.out;
    EXPECT_EQ(rows[2].size(), rows[1].size()) << "the altitudes end under their titles:\n" << placed.out;
    EXPECT_EQ(rows[2].find("W", rows[2].find("eclipsed")), std::string::npos) << rows[2];
}

// The precise event list is the event search's, on any number of threads, whichever second a
// chunk of eight days starts on: here on the very second Io's eclipse starts, the second after
// its occultation starts unseen, and the second its occultation ends.
TEST(korvel_positions, PreciseEventsAreTheSearchsAcrossChunkEdges) {
    for (const char* from : {"2025-12-24T15:45:08Z", "2025-12-24T15:58:25Z", "2025-12-24T18:15:08Z"}) {
        const int64_t start = ReadInstant(from, 0).seconds, end = start + 24 * SecondsPerDay;
        OutputStyle style = StyleFor(Format::Csv, 17);
        style.iso = true;
        Row row;
        WriteEventsHeader(style, row);
        std::string expected(row.View());
        EventSearch search;
        StartEventSearch(search, PreciseTheory(TimeScale::UT), start, end, 0x1e);
        for (MoonEvent e; NextEvent(search, e);) {
            WriteEventRow(style, e, row);
            expected += row.View();
        }
        ASSERT_NE(expected.find("2026-01-01T15:45:08Z,"), std::string::npos);
        for (const char* threads : {"1", "2", "3", "16"}) {
            const CivilTime t = CivilFromSeconds(end);
            char to[32];
            std::snprintf(to, sizeof to, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(t.year), t.month,
                          t.day, t.secondOfDay / 3600, t.secondOfDay / 60 % 60, t.secondOfDay % 60);
            const ToolRun run = RunTool({"--precise", "--events", "--csv", "--iso", "--digits", "17", "--threads", threads,
                                         "--from", from, "--to", to});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(run.out == expected) << from << " on " << threads << " threads";
        }
    }
}

// The mutual events are the search's over 30 days from --from, on any number of threads
// (chunks of 32 days cut the season at seconds of their own), with --all-depths the shallow
// ones too.
TEST(korvel_positions, MutualEventsAreTheSearchsOverTheirRange) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;  // "": the default, 30 days
        bool allDepths;
    };
    const Case cases[] = {
        {"30 days of September 2026", "2026-09-01T00:00:00Z", "", false},
        {"the same with every depth", "2026-09-01T00:00:00Z", "", true},
        {"the season under way", "2026-05-01T00:00:00Z", "2027-09-01T00:00:00Z", false},
    };
    for (const Case& c : cases) {
        const int64_t start = ReadInstant(c.from, 0).seconds;
        const int64_t end = *c.to != '\0' ? ReadInstant(c.to, 0).seconds : start + 30 * SecondsPerDay;
        OutputStyle style = StyleFor(Format::Csv, 17);
        style.iso = true;
        Row row;
        WriteMutualHeader(style, row);
        std::string expected(row.View());
        MutualSearch search;
        StartMutualSearch(search, PreciseTheory(TimeScale::UT), start, end, 0x1e, c.allDepths ? 0 : 0.01);
        int events = 0, shallow = 0;
        for (MutualEvent e; NextMutualEvent(search, e); ++events) {
            WriteMutualRow(style, e, row);
            expected += row.View();
            if (e.dropPair < 0.01) ++shallow;
        }
        EXPECT_GT(events, 10) << c.what;
        EXPECT_EQ(shallow > 0, c.allDepths) << c.what;
        for (const char* threads : {"1", "3"}) {
            std::vector<std::string> args = {"--mutual", "--csv", "--iso", "--digits", "17", "--threads", threads,
                                             "--from", c.from};
            if (*c.to != '\0') args.insert(args.end(), {"--to", c.to});
            if (c.allDepths) args.push_back("--all-depths");
            const ToolRun run = RunTool(args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(run.out == expected) << c.what << " on " << threads << " threads";
        }
    }
}

// From a place: the rows carry the altitudes at the start, the end and the greatest phase, and
// --visible keeps the events whose greatest phase Jupiter and the Sun allow; --night is the
// night's range.
TEST(korvel_positions, VisibleMutualEventsAreThoseOfTheirGreatestPhase) {
    const std::vector<std::string> place = {"--place", "52.52N,13.40E", "--from", "2026-12-01", "--to", "2027-03-01"};
    std::vector<std::string> all = {"--mutual", "--csv"}, visible = all;
    all.insert(all.end(), place.begin(), place.end());
    visible.insert(visible.end(), place.begin(), place.end());
    visible.push_back("--visible");
    const std::vector<std::string> every = Lines(RunTool(all).out), kept = Lines(RunTool(visible).out);
    ASSERT_GT(every.size(), 20u);
    ASSERT_EQ(Fields(every[0]).size(), 26u) << every[0];
    std::vector<std::string> expected = {every[0]};
    for (std::size_t k = 1; k < every.size(); ++k) {
        const std::vector<std::string> f = Fields(every[k]);
        ASSERT_EQ(f.size(), 26u) << every[k];
        if (std::stod(f[24]) >= 10 && std::stod(f[25]) <= -6) expected.push_back(every[k]);
    }
    EXPECT_EQ(kept, expected);
    EXPECT_GT(kept.size(), 2u);
    EXPECT_LT(kept.size(), every.size());
    // The night of 10 January 2027 in Berlin: the events whose greatest phase lies in it.
    const ToolRun night = RunTool({"--mutual", "--csv", "--iso", "--place", "52.52N,13.40E", "--night", "2027-01-10"});
    ASSERT_EQ(night.status, 0) << night.err;
    const NightSpan span = NightOfDate(DaysFromCivil(2027, 1, 10), SiteOf(ReadPlace("52.52N,13.40E").place));
    std::vector<std::string> inTheNight;
    MutualSearch search;
    StartMutualSearch(search, PreciseTheory(TimeScale::UT), span.start, span.end - 1, 0x1e);
    for (MutualEvent e; NextMutualEvent(search, e);) {
        const CivilTime t = CivilFromSeconds(e.maximum);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04lld-%02u-%02uT%02d:%02d:%02dZ,", static_cast<long long>(t.year), t.month,
                      t.day, t.secondOfDay / 3600, t.secondOfDay / 60 % 60, t.secondOfDay % 60);
        inTheNight.push_back(stamp);
    }
    const std::vector<std::string> rows = Lines(night.out);
    ASSERT_EQ(rows.size(), inTheNight.size() + 1) << night.out;
    ASSERT_FALSE(inTheNight.empty());
    for (std::size_t k = 0; k < inTheNight.size(); ++k) EXPECT_EQ(rows[k + 1].rfind(inTheNight[k], 0), 0u) << rows[k + 1];
}

// A year of precise events: each moon's transits and shadows start and end in turn, and its
// disappearances (into the shadow or behind the disk) and reappearances alternate, whichever
// hiding each is of, as an observer sees them; every kind of event comes many times. A moon
// that goes behind the disk and into the shadow in the same second is listed with both (as
// the search lists every change of one second), once in 2027: Io at 17:13:18 on 31 August.
TEST(korvel_positions, PreciseEventsOfAYearComeInTurn) {
    const ToolRun run = RunTool({"--precise", "--events", "--csv", "--from", "2027-01-01", "--to", "2027-12-31T23:59:59"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string lastTransit[5], lastShadow[5], lastHiding[5], lastHidingInstant[5];
    int sameSecond = 0;
    std::map<std::string, int> counts;
    for (const std::string& line : Lines(run.out)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 7 || f[0] == "date") continue;
        int moon = 1;
        while (moon <= 4 && f[3] != moonNames[moon]) ++moon;
        ASSERT_LE(moon, 4) << line;
        ++counts[f[3] + " " + f[4]];
        const std::string& kind = f[4];
        const std::string turn = kind.substr(kind.find('-') + 1);  // start, end, east, west
        std::string* last = kind.rfind("transit", 0) == 0  ? &lastTransit[moon]
                            : kind.rfind("shadow", 0) == 0 ? &lastShadow[moon]
                            : kind.rfind("elongation", 0) == 0 ? nullptr
                                                               : &lastHiding[moon];
        if (last == nullptr) continue;
        const std::string instant = f[0] + " " + f[1];
        if (last == &lastHiding[moon] && *last == turn && lastHidingInstant[moon] == instant) {
            ++sameSecond;
            continue;
        }
        EXPECT_NE(*last, turn) << "twice in a row: " << line;
        *last = turn;
        if (last == &lastHiding[moon]) lastHidingInstant[moon] = instant;
    }
    EXPECT_LE(sameSecond, 2) << "disappearing behind the disk and into the shadow at once is rare";
    for (int moon = 1; moon <= 4; ++moon) {
        for (const char* kind : {"transit-start", "transit-end", "shadow-start", "shadow-end", "occultation-start",
                                 "occultation-end", "eclipse-start", "eclipse-end", "elongation-east", "elongation-west"}) {
            EXPECT_GT(counts[std::string(moonNames[moon]) + " " + kind], 10) << moonNames[moon] << " " << kind;
        }
    }
}

TEST(korvel_positions, StandardInputLinesHoldExactly255Characters) {
    // Padded with blanks to the length, with and without a line end at the end of the input.
    auto padded = [](std::size_t length) { return "01/01/2000" + std::string(length - 10, ' '); };
    struct Case {
        const char* what;
        std::string input;
        int status;
    };
    const Case cases[] = {
        {"255 at the end of input", padded(255), 0},
        {"255 with a line end", padded(255) + "\n", 0},
        {"255 with a CR LF line end", padded(255) + "\r\n", 0},
        {"256 at the end of input", padded(256), 2},
        {"256 with a line end", padded(256) + "\n", 2},
        {"a long line is not taken for two", padded(400) + "02/01/2000\n", 2},
    };
    for (const Case& c : cases) {
        ToolRun run = RunModel({"--csv", "-"}, "03/01/2000\n" + c.input);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_EQ(InstantsOf(run.out).size(), c.status == 0 ? 2u : 1u) << c.what;
        if (c.status != 0) {
            EXPECT_NE(run.err.find("line 2: line longer than 255 characters"), std::string::npos) << run.err;
        }
    }
    EXPECT_NE(RunModel({"--help"}).out.find("255 characters"), std::string::npos);
}

// Where a night has no ordinary night, one line says so on standard error, standard output
// stays empty (no calendar, no header without rows), and the status is 3.
TEST(korvel_positions, APolarDayOrNightIsSaidInOneLine) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {"midsummer at Longyearbyen", {"--place", "78.2,15.6", "--night", "2027-06-21"},
         "korvel-positions: no night at 78.2N on 21/06/2027: the Sun stays above -6 degrees"},
        {"the same into a calendar", {"--ics", "--visible", "--place", "78.2N,15.6E", "--night", "21/06/2027"},
         "korvel-positions: no night at 78.2N on 21/06/2027: the Sun stays above -6 degrees"},
        {"midwinter there", {"--place", "78.2,15.6", "--night", "2027-12-21", "--step", "01:00"},
         "korvel-positions: polar night at 78.2N on 21/12/2027: the Sun stays below -6 degrees all day"},
        {"the evening the polar night begins",
         {"--events", "--place", "78.2,15.6", "--night", "2027-11-12"},
         "korvel-positions: polar night at 78.2N: the Sun stays below -6 degrees from 12/11/2027 to 30/01/2028 (UT)"},
        {"a midsummer night in Helsinki that never gets 12 degrees dark",
         {"--events", "--visible", "--sun-below", "12", "--place", "60.17,24.94", "--night", "2027-06-21"},
         "korvel-positions: no night at 60.17N on 21/06/2027: the Sun stays above -12 degrees"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 3) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, std::string(c.line) + "\n") << c.what;
    }
    // An ordinary night there, a week before, lists its events.
    const ToolRun night = RunTool({"--events", "--place", "78.2,15.6", "--night", "2027-11-05"});
    EXPECT_EQ(night.status, 0) << night.err;
    EXPECT_GT(Lines(night.out).size(), 2u);
}

// --local: the system's zone (TZ here) for every time written and every time typed without a
// zone, daylight saving time included; a time that a clock change skips or repeats refused
// with its reason; a TZ that names no zone refused rather than taken for UTC.
TEST(korvel_positions, LocalTimeIsTheSystemsZone) {
    struct Case {
        const char* what;
        const char* tz;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string expected;  // in the output, or for a refusal in the message
    };
    const Case cases[] = {
        {"a winter event at +01:00", "Europe/Berlin", {"--local", "--events", "--csv", "--from", "2027-01-02T00:00Z"}, "", 0,
         "\n02/01/2027,04:58:51+01:00,2461407.665868,Io,transit-start,"},
        {"a summer instant at +02:00, typed as local time", "Europe/Berlin", {"--local", "--csv", "2027-07-01", "12:00"},
         "", 0, "01/07/2027,12:00:00+02:00,2461587.916667,Io,"},
        {"a typed zone keeps its meaning", "Europe/Berlin", {"--local", "--csv", "2027-07-01T12:00Z"}, "", 0,
         "01/07/2027,14:00:00+02:00,2461588,Io,"},
        {"west of Greenwich, in ISO", "America/New_York", {"--local", "--csv", "--iso", "2027-01-02T04:00Z"}, "", 0,
         "2027-01-01T23:00:00-05:00,2461407.666667,Io,"},
        {"the table names the zone and writes each offset", "Europe/Berlin", {"--local", "--events", "--from", "2027-01-02T00:00Z"},
         "", 0, "Date (Europe/Berlin)  Time           Moon     Event"},
        {"", "Europe/Berlin", {"--local", "--events", "--from", "2027-01-02T00:00Z"}, "", 0,
         "02/01/2027            04:58:51+01:00 Io       transit-start"},
        {"standard input read as local time", "Europe/Berlin", {"--local", "--json", "-"}, "2027-07-01 12:00\n", 0,
         "{\"date\":\"01/07/2027\",\"time\":\"12:00:00+02:00\",\"jd\":2461587.916667,"},
        {"Berlin's mean time of old keeps its seconds", "Europe/Berlin", {"--local", "--csv", "1850-01-01T12:00Z"}, "", 0,
         "01/01/1850,12:53:28+00:53:28,"},
        {"a skipped time", "Europe/Berlin", {"--local", "2027-03-28", "02:30"}, "", 2,
         "korvel-positions: 02:30 does not exist on 28/03/2027 in Europe/Berlin: the clocks go from 02:00 to 03:00 "
         "'2027-03-28 02:30'"},
        {"a repeated time, and how to tell its two instants apart", "Europe/Berlin",
         {"--local", "--events", "--from", "31/10/2027 02:30"}, "", 2,
         "korvel-positions: --from: 02:30 happens twice on 31/10/2027 in Europe/Berlin (the clocks go back from 03:00 "
         "to 02:00): write 02:30+02:00 for the first or 02:30+01:00 for the second '31/10/2027 02:30'"},
        {"one of them, with its offset", "Europe/Berlin", {"--local", "--csv", "2027-10-31T02:30+01:00"}, "", 0,
         "31/10/2027,02:30:00+01:00,"},
        {"a skipped time on standard input", "Europe/Berlin", {"--local", "-"}, "2027-03-28 02:30\n", 2,
         "korvel-positions: standard input line 1: 02:30 does not exist on 28/03/2027"},
        {"a zone that does not exist", "Europe/Berln", {"--local", "2027-01-02"}, "", 2,
         "korvel-positions: --local: TZ names no time zone known here, and the C library would take it for UTC "
         "'Europe/Berln'"},
        {"the last hour of 9999 at +14:00", "Pacific/Kiritimati", {"--local", "9999-12-31T23:00Z"}, "", 2,
         "outside the years 0000 to 9999 in local time"},
        // What the C library would quietly take for UTC, and a clock that counts leap seconds.
        {"a folder of zones", "Europe", {"--local", "2027-01-02"}, "", 2,
         "korvel-positions: --local: TZ names a folder of time zones, not a zone, and the C library would take it for "
         "UTC 'Europe'"},
        {"a folder of zones, with its slash", "Europe/", {"--local", "2027-01-02"}, "", 2, "a folder of time zones"},
        {"the folder of the zones' copies", "posix", {"--local", "2027-01-02"}, "", 2, "a folder of time zones"},
        {"a table in the zone folder", "zone1970.tab", {"--local", "2027-01-02"}, "", 2,
         "korvel-positions: --local: TZ names a file that is not a compiled time zone, and the C library would take "
         "it for UTC 'zone1970.tab'"},
        {"a text file", "/etc/passwd", {"--local", "2027-01-02"}, "", 2, "not a compiled time zone, and the C library would take it for UTC '/etc/passwd'"},
        {"a device", "/dev/null", {"--local", "2027-01-02"}, "", 2, "not a compiled time zone, and the C library would take it for UTC '/dev/null'"},
        {"a leap-second clock", "right/Europe/Berlin", {"--local", "2027-01-02"}, "", 2,
         "korvel-positions: --local: TZ names a zone whose clock counts leap seconds (a right/ zone), which would put "
         "every time up to 27 s off: name the same zone without right/ 'right/Europe/Berlin'"},
        {"a rule with a slip", "CET-1CEST,M3.5.0,M13.5.0/3", {"--local", "2027-01-02"}, "", 2,
         "nor a whole rule such as CET-1CEST,M3.5.0,M10.5.0/3"},
        // A rule that changes the clocks twice within a few hours: 01:00 to 02:00 and 05:00 to 04:00.
        {"a range through two changes of one morning", "AAA0BBB,J100/1,J100/5",
         {"--local", "--csv", "--moon", "io", "--from", "2027-04-09T20:00Z", "--to", "2027-04-10T06:00Z", "--step",
          "00:30"}, "", 0, "10/04/2027,03:30:00+01:00,"},
        {"the hour the first change skips", "AAA0BBB,J100/1,J100/5", {"--local", "2027-04-10", "01:30"}, "", 2,
         "korvel-positions: 01:30 does not exist on 10/04/2027 in AAA0BBB,J100/1,J100/5: the clocks go from 01:00 to "
         "02:00"},
        {"the hour the second repeats", "AAA0BBB,J100/1,J100/5", {"--local", "2027-04-10", "04:30"}, "", 2,
         "04:30 happens twice on 10/04/2027 in AAA0BBB,J100/1,J100/5 (the clocks go back from 05:00 to 04:00): "
         "write 04:30+01:00 for the first or 04:30+00:00 for the second"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunModel(c.args, c.input, {std::string("TZ=") + c.tz});
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        const std::string& where = c.status == 0 ? run.out : run.err;
        EXPECT_NE(where.find(c.expected), std::string::npos) << c.what << ":\n" << where;
        if (c.status != 0) {
            EXPECT_EQ(Lines(run.err).size(), 1u) << c.what;
        }
    }
    // The offset follows daylight saving time through a range.
    const ToolRun spring = RunModel({"--local", "--csv", "--moon", "io", "--from", "2027-03-28T00:00+01:00", "--to",
                                    "2027-03-28T04:00+02:00", "--step", "01:00"},
                                   "", {"TZ=Europe/Berlin"});
    std::vector<std::string> times;
    for (const std::string& line : Lines(spring.out)) {
        if (line.rfind("28/03/2027", 0) == 0) times.push_back(Fields(line)[1]);
    }
    EXPECT_EQ(times, (std::vector<std::string>{"00:00:00+01:00", "01:00:00+01:00", "03:00:00+02:00", "04:00:00+02:00"}));
    // And through two changes a few hours apart, row by row as for one instant at a time.
    const std::vector<std::string> range = {"--local", "--csv", "--moon", "io", "--from", "2027-04-10T00:00Z", "--to",
                                            "2027-04-10T06:00Z", "--step", "00:20"};
    const ToolRun morning = RunTool(range, "", {"TZ=AAA0BBB,J100/1,J100/5"});
    ASSERT_EQ(morning.status, 0) << morning.err;
    std::vector<std::string> rows;
    for (const std::string& line : Lines(morning.out)) {
        if (line.rfind("10/04/2027", 0) == 0) rows.push_back(Fields(line)[1]);
    }
    ASSERT_EQ(rows.size(), 19u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int minutes = static_cast<int>(k) * 20;
        char instant[32];
        std::snprintf(instant, sizeof instant, "2027-04-10T%02d:%02d:00Z", minutes / 60, minutes % 60);
        const ToolRun one = RunTool({"--local", "--csv", "--moon", "io", instant}, "", {"TZ=AAA0BBB,J100/1,J100/5"});
        ASSERT_EQ(Lines(one.out).size(), 2u) << instant;
        EXPECT_EQ(rows[k], Fields(Lines(one.out)[1])[1]) << instant;
    }
    EXPECT_EQ(rows[3], "02:00:00+01:00") << "01:00 UT, the first second of summer time";
    EXPECT_EQ(rows[12], "04:00:00+00:00") << "04:00 UT, the first second of standard time again";
}

// Offsets with seconds (Amsterdam's mean time, +00:19:32, and its summer time, +01:19:32, until
// 1937): the table's time column has room for them wherever the instants written meet one, so
// that every row's moon stands under the title Moon, also where the offsets change within the
// rows; and the tables of today keep their narrower column.
TEST(korvel_positions, TableColumnsStayApartWithOffsetsOfOld) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::size_t moonColumn;  // where the title Moon starts
    };
    const Case cases[] = {
        {"one instant of 1920", {"--local", "--moon", "io", "1920-07-01T12:00"}, "", 43},
        {"the same in ISO", {"--local", "--iso", "--moon", "io", "1920-07-01T12:00"}, "", 29},
        {"events across the change of 1 July 1937",
         {"--local", "--events", "--moon", "io", "--from", "1937-06-28", "--to", "1937-07-03"}, "", 43},
        {"positions across it", {"--local", "--from", "1937-06-30", "--to", "1937-07-02", "--step", "12:00"}, "", 43},
        {"standard input, which may bring any instant", {"--local", "--moon", "io", "-"},
         "1920-07-01T12:00\n2020-07-01T12:00\n", 43},
        {"today's offsets alone: the narrower column", {"--local", "--moon", "io", "2027-07-01T12:00"}, "", 40},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args, c.input, {"TZ=Europe/Amsterdam"});
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_GE(lines.size(), 3u) << c.what;
        EXPECT_EQ(lines[1].find("Moon"), c.moonColumn) << c.what << ":\n" << run.out;
        int rows = 0;
        for (std::size_t k = 2; k < lines.size(); ++k) {
            for (int i = 1; i <= 4; ++i) {
                const std::size_t at = lines[k].find(std::string(" ") + moonNames[i] + " ");
                if (at == std::string::npos) continue;
                EXPECT_EQ(at + 1, c.moonColumn) << c.what << ":\n" << lines[1] << "\n" << lines[k];
                ++rows;
            }
        }
        EXPECT_GE(rows, 1) << c.what;
    }
}

// At any digits, on either theory and in CSV and JSON, the angle is a number of degrees in
// fixed notation from 0 to below 360: few digits round it to whole degrees, never to 4e+02.
std::vector<std::string> AnglesOf(const std::string& out, bool csv) {
    std::vector<std::string> angles;
    if (csv) {
        const std::vector<std::string> lines = Lines(out);
        for (std::size_t k = 1; k < lines.size(); ++k) angles.push_back(Fields(lines[k])[6]);
        return angles;
    }
    const std::string key = "\"angle_deg\":";
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at)) {
        at += key.size();
        angles.push_back(out.substr(at, out.find(',', at) - at));
    }
    return angles;
}

TEST(korvel_positions, AnglesStayWithinTheCircleAtAnyDigits) {
    for (const char* theory : {"--model", "--precise"}) {
        for (const char* digits : {"1", "2", "3"}) {
            for (const char* format : {"--csv", "--json"}) {
                const ToolRun run = RunTool({theory, format, "--digits", digits, "--from", "2027-01-01", "--to",
                                             "2027-01-09", "--step", "01:17"});
                ASSERT_EQ(run.status, 0) << run.err;
                int large = 0;
                const std::vector<std::string> angles = AnglesOf(run.out, format[2] == 'c');
                for (const std::string& text : angles) {
                    const double degrees = std::strtod(text.c_str(), nullptr);
                    EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << theory << " " << digits << ": " << text;
                    EXPECT_TRUE(degrees >= 0 && degrees < 360) << text;
                    large += degrees >= 100;
                }
                EXPECT_GT(angles.size(), 400u) << theory << " " << format;
                EXPECT_GT(large, 100) << "angles beyond what one or two digits hold";
            }
        }
    }
}

}  // namespace
