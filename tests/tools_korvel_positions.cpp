// korvel-positions run as a subprocess, the way scripts use it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void RemoveDirectory(const std::string& path) {
    EXPECT_EQ(std::system(("rm -rf " + Quote(path)).c_str()), 0);
}

// Runs the tool with the given arguments and standard input; captures both outputs.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "") {
    char dir[] = "/tmp/korvel_positions_test_XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    std::ofstream(base + "/in") << input;
    std::string command = Quote(KORVEL_POSITIONS_PATH);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " <" + base + "/in >" + base + "/out 2>" + base + "/err";
    int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(base + "/out");
    run.err = ReadAll(base + "/err");
    RemoveDirectory(base);
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    return fields;
}

const char csvHeader[] = "date,time,jd,moon,west,north,angle_deg,radius,state";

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
        ToolRun run = RunTool({"--csv", date, time});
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
                        "29/02/2000 23:59:59\n01/01/0 00:00:00\n";
    ToolRun run = RunTool({"--csv", "--digits", "17", "-"}, input);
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
        {"no leap day in 1900, a step over a day",
         {"--from", "27/02/1900", "--to", "03/03/1900", "--step", "48:00:00"},
         {"27/02/1900 00:00:00", "01/03/1900 00:00:00", "03/03/1900 00:00:00"}},
        {"a step that does not divide the range stops before the end",
         {"--from", "31/12/1999 23:59:58", "--to", "01/01/2000 00:00:03", "--step", "00:00:02"},
         {"31/12/1999 23:59:58", "01/01/2000 00:00:00", "01/01/2000 00:00:02"}},
        {"one instant when the ends are equal",
         {"--from", "15/06/1995 21:30:00", "--to", "15/06/1995 21:30:00", "--step", "01:00:00"},
         {"15/06/1995 21:30:00"}},
        {"year 0 runs on into year 1",
         {"--from", "31/12/0 12:00:00", "--to", "01/01/1 12:00:00", "--step", "12:00:00"},
         {"31/12/0 12:00:00", "01/01/1 00:00:00", "01/01/1 12:00:00"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--csv");
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_EQ(InstantsOf(run.out), c.instants) << c.what;
        EXPECT_EQ(Lines(run.out).size(), 1 + 4 * c.instants.size()) << c.what;
    }
}

TEST(korvel_positions, BadLineOnStandardInputStopsAfterTheValidRows) {
    ToolRun run = RunTool({"--csv", "-"},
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

TEST(korvel_positions, BadInputGetsOneLineNamingItAndStatusTwo) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::string named;  // the text the message must quote
    };
    const Case cases[] = {
        {"an impossible date", {"30/02/2001"}, "", "30/02/2001"},
        {"29 February of a century year", {"29/02/1900"}, "", "29/02/1900"},
        {"a malformed date", {"1-1-2000"}, "", "1-1-2000"},
        {"a year beyond four digits", {"01/01/10000"}, "", "01/01/10000"},
        {"an hour past 23", {"01/01/2000", "24:00:00"}, "", "24:00:00"},
        {"a time without seconds", {"01/01/2000", "12:30"}, "", "12:30"},
        {"a time with letters", {"01/01/2000 12:3x:00"}, "", "12:3x:00"},
        {"a step of zero",
         {"--from", "01/01/2000", "--to", "02/01/2000", "--step", "00:00:00"}, "", "00:00:00"},
        {"a malformed step", {"--from", "01/01/2000", "--to", "02/01/2000", "--step", "1h"}, "",
         "1h"},
        {"an impossible range end",
         {"--from", "31/04/2001", "--to", "02/05/2001", "--step", "01:00:00"}, "", "31/04/2001"},
        {"a range that ends before it starts",
         {"--from", "02/01/2000", "--to", "01/01/2000", "--step", "01:00:00"}, "", "01/01/2000"},
        {"a range without a step", {"--from", "01/01/2000", "--to", "02/01/2000"}, "", "--step"},
        {"an unknown option", {"--frobnicate"}, "", "--frobnicate"},
        {"digits out of range", {"--digits", "18", "01/01/2000"}, "", "18"},
        {"digits that are not a number", {"--digits", "six", "01/01/2000"}, "", "six"},
        {"an option without its value", {"--digits"}, "", "--digits"},
        {"a second instant", {"01/01/2000", "02/01/2000"}, "", "02/01/2000"},
        {"a bad first line of standard input", {"-"}, "hello\n", "line 1"},
        {"a bad time on standard input", {"-"}, "01/01/2000 00:00:00\n01/01/2000 7:61:00\n",
         "7:61:00"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args, c.input);
        EXPECT_EQ(run.status, 2) << c.what;
        auto err = Lines(run.err);
        ASSERT_EQ(err.size(), 1u) << c.what << ": " << run.err;
        EXPECT_EQ(err[0].rfind("korvel-positions: ", 0), 0u) << c.what << ": " << err[0];
        EXPECT_NE(err[0].find(c.named), std::string::npos) << c.what << ": " << err[0];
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
        ToolRun run = RunTool({"--csv", date, time});
        ASSERT_EQ(run.status, 0) << run.err;
        auto lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(Fields(lines[1]).back(), c.state) << date << " " << time;
        ToolRun table = RunTool({date, time});
        EXPECT_NE(table.out.find(c.state), std::string::npos) << table.out;
    }
    ToolRun clear = RunTool({"--csv", "01/01/2000"});
    for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(Fields(Lines(clear.out)[k]).back(), "clear");
}

TEST(korvel_positions, TableNamesTheSidesInWordsAPersonReads) {
    ToolRun run = RunTool({"01/01/2000"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u);
    struct Case {
        std::size_t line;
        const char* moon;
        const char* west;
        const char* north;
    };
    const Case cases[] = {{1, "Io", "5.37946 W", "0.125378 S"},
                          {2, "Europa", "6.84655 E", "0.322901 S"},
                          {3, "Ganymede", "3.08057 E", "0.740521 S"},
                          {4, "Callisto", "18.0589 E", "0.96752 N"}};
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
        ToolRun run = RunTool({"--digits", digits, "01/01/2000"});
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
    EXPECT_EQ(version.out, "KORVEL 4.0\n");
}

TEST(korvel_positions, NowPrintsOneInstant) {
    ToolRun run = RunTool({"--csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(InstantsOf(run.out).size(), 1u);
}

TEST(korvel_positions, ClosedPipeEndsQuietly) {
    char dir[] = "/tmp/korvel_positions_pipe_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    std::string command = "bash -c \"" + Quote(KORVEL_POSITIONS_PATH) +
                          " --csv --from 01/01/2000 --to 01/01/2100 --step 00:01:00 2>" + base +
                          "/err | head -c 1000 >/dev/null; exit \\${PIPESTATUS[0]}\"";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_EQ(ReadAll(base + "/err"), "");
    RemoveDirectory(base);
}

}  // namespace
