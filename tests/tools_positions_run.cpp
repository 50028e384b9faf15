// korvel-positions run in this process: against outputs that fail (once a write has failed,
// nothing more goes out, so what was written is the start of the full output), on a small
// theory with shadows of the tests' own, at clocks that read what the precise theory does not
// hold, and from an observer's place on either theory, the model and the precise one.
#include "tools/positions/run.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/local_time.h"
#include "ephemeris/precise/observer_sky.h"
#include "ephemeris/precise/precise_theory.h"
#include "tests/support/circles_theory.h"
#include "ephemeris/events/event_search.h"
#include "ephemeris/events/red_spot.h"

namespace {

// Takes writes until `refuseAt` bytes would be passed, refuses that one (a cookie's write
// says so with 0), and takes every write after it again: a device that has room once more,
// or a smaller write that fits.
struct Flaky {
    std::string taken;
    std::size_t refuseAt = 0;
    bool refused = false;
    int triedAfter = 0;  // writes offered once one was refused
};

ssize_t FlakyWrite(void* cookie, const char* data, std::size_t size) {
    Flaky& f = *static_cast<Flaky*>(cookie);
    if (f.refused) {
        ++f.triedAfter;
        f.taken.append(data, size);
        return static_cast<ssize_t>(size);
    }
    if (f.taken.size() + size > f.refuseAt && f.taken.size() + size > f.refuseAt) {
        f.refused = true;
        return 0;
    }
    f.taken.append(data, size);
    return static_cast<ssize_t>(size);
}

struct Result {
    int status = -1;
    std::string out, err;
};

Result RunInProcess(std::vector<std::string> args, int cores, Flaky* flaky, const MoonTheory* theory = nullptr,
                    const std::string& input = "", int64_t now = 0) {
    std::vector<char*> argv = {const_cast<char*>("korvel-positions")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outLength = 0, errLength = 0;
    std::FILE* out = flaky != nullptr
                         ? fopencookie(flaky, "w", cookie_io_functions_t{nullptr, FlakyWrite, nullptr, nullptr})
                         : open_memstream(&outText, &outLength);
    std::FILE* err = open_memstream(&errText, &errLength);
    std::string inputText = input;
    std::FILE* in = input.empty() ? std::fopen("/dev/null", "r") : fmemopen(inputText.data(), inputText.size(), "r");
    Result r;
    r.status =
        RunPositions(static_cast<int>(argv.size()) - 1, argv.data(), ToolContext{in, out, err, now, cores, theory});
    std::fclose(out);
    std::fclose(err);
    std::fclose(in);
    if (outText != nullptr) r.out.assign(outText, outLength);
    r.err.assign(errText, errLength);
    std::free(outText);
    std::free(errText);
    return r;
}

TEST(PositionsRun, AfterAFailedWriteNothingMoreGoesOut) {
    const std::vector<std::vector<std::string>> cases = {
        {"--csv", "--utc-offset", "-05:00", "--from", "2020-01-01", "--to", "2027-01-02 03:00", "--step", "01:30:00"},
        {"--json", "--digits", "17", "--from", "2020-01-01", "--to", "2020-03-01", "--step", "00:10:00"},
        {"--events", "--from", "2020-01-01", "--to", "2021-01-01"},
    };
    for (const auto& args : cases) {
        for (int cores : {1, 3}) {
            const Result full = RunInProcess(args, cores, nullptr);
            ASSERT_EQ(full.status, 0) << full.err;
            for (std::size_t refuseAt : {std::size_t(0), std::size_t(100), std::size_t(65536), full.out.size() / 2}) {
                Flaky flaky;
                flaky.refuseAt = refuseAt;
                const Result r = RunInProcess(args, cores, &flaky);
                EXPECT_EQ(r.status, 1) << args[0] << " refused at " << refuseAt;
                EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
                EXPECT_EQ(flaky.triedAfter, 0) << args[0] << " on " << cores << " cores, refused at " << refuseAt
                                               << ": the output was written to again after a refused write";
                EXPECT_LE(flaky.taken.size(), refuseAt);
                EXPECT_EQ(full.out.compare(0, flaky.taken.size(), flaky.taken), 0)
                    << args[0] << " on " << cores << " cores, refused at " << refuseAt
                    << ": what went out is not the start of the output";
            }
        }
    }
}

Result RunCircles(std::vector<std::string> args, const std::string& input = "") {
    return RunInProcess(std::move(args), 1, nullptr, &CirclesTheory(), input);
}

std::size_t LineCount(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Ranges that end inside a chunk of instants or just after one (680 instants with shadows),
// every format and option, event lists over many chunks of days.
TEST(PositionsRun, ATheoryWithShadowsWritesTheSameBytesOnAnyThreads) {
    const std::vector<std::vector<std::string>> cases = {
        {"--from", "2000-01-01", "--to", "2000-01-02T09:59", "--step", "00:01:00"},  // 2040 = 3 x 680
        {"--from", "2000-01-01", "--to", "2000-01-02T10:00", "--step", "00:01:00"},  // and one more
        {"--csv", "--digits", "17", "--from", "1999-10-01", "--to", "1999-11-09", "--step", "00:07:13"},
        {"--json", "--iso", "--utc-offset", "-09:30", "--from", "2000-05-20", "--to", "2000-06-30", "--step", "00:11:00"},
        {"--csv", "--iso", "--moon", "callisto", "--moon", "IO", "--digits", "3", "--from", "1991-01-01", "--to",
         "1991-02-01", "--step", "00:05:00"},
        {"--events", "--from", "2000-01-01", "--to", "2000-06-01T12:34:56"},
        // From the theory's first second: what no second before it decides.
        {"--events", "--csv", "--digits", "17", "--from", "1990-01-01", "--to", "1990-03-01"},
        {"--events", "--json", "--iso", "--utc-offset", "+02:00", "--moon", "ganymede", "--from", "2036-01-01", "--to",
         "2037-01-01"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> one = args;
        one.insert(one.begin(), {"--threads", "1"});
        const Result alone = RunCircles(one);
        ASSERT_EQ(alone.status, 0) << args[0] << ": " << alone.err;
        EXPECT_GT(LineCount(alone.out), 100u) << args[0];
        for (const char* threads : {"2", "7", "16"}) {
            std::vector<std::string> many = args;
            many.insert(many.begin(), {"--threads", threads});
            const Result run = RunCircles(many);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(run.out == alone.out) << threads << " threads, " << args[0] << " " << args[1];
        }
    }
}

TEST(PositionsRun, ATheoryWithShadowsAnswersEachLineOfStandardInput) {
    const std::string input = "2000-06-01T00:30Z\n\n01/06/2000 21:00:00\n2000-06-01 23:00\n";
    const Result run = RunCircles({"--csv", "-"}, input);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected = "date,time,jd,moon,west,north,angle_deg,radius,state,shadow_west,shadow_north,shadow\n";
    for (const char* instant : {"2000-06-01T00:30Z", "2000-06-01T21:00Z", "2000-06-01T23:00Z"}) {
        Row row;
        WritePositionRow(CirclesTheory(), StyleFor(Format::Csv, 6), ReadInstant(instant, 0).seconds, row);
        expected += row.View();
    }
    EXPECT_EQ(run.out, expected);
    for (const char* state : {",transit,", ",eclipsed,", ",occulted,", ",on-disk\n", ",off-disk\n"}) {
        EXPECT_NE(run.out.find(state), std::string::npos) << state;
    }
}

TEST(PositionsRun, ATheoryWithShadowsListsItsEventsAsTheSearchFindsThem) {
    const Result run = RunCircles({"--events", "--csv", "--digits", "17", "--threads", "3", "--from", "2000-05-01",
                                   "--to", "2000-07-01"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected = "date,time,jd,moon,event,west,north\n";
    EventSearch search;
    StartEventSearch(search, CirclesTheory(), ReadInstant("2000-05-01", 0).seconds, ReadInstant("2000-07-01", 0).seconds,
                     0x1e);
    MoonEvent event;
    while (NextEvent(search, event)) {
        Row row;
        WriteEventRow(StyleFor(Format::Csv, 17), event, row);
        expected += row.View();
    }
    EXPECT_EQ(run.out, expected);
    for (const char* name : {",shadow-start,", ",shadow-end,", ",eclipse-start,", ",eclipse-end,", ",transit-start,",
                             ",occultation-end,", ",elongation-west,"}) {
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
    }
}

// "Now" is the clock's: where the precise theory does not hold it, whatever would take it is
// refused, and what is typed is not; near the end of what it holds the default event list
// ends there, as the model's ends at 9999.
TEST(PositionsRun, TheClockIsHeldToThePreciseTheorysSpan) {
    const MoonTheory& precise = PreciseTheory(TimeScale::UT);
    const int64_t beyond = ReadInstant("2800-01-01", 0).seconds;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int status;
        const char* said;  // in the message, for a refusal
    };
    const Case cases[] = {
        {"the positions now", {"--precise"}, "", 2, "the computer's clock: outside the instants the precise theory holds"},
        {"now typed", {"--precise", "now"}, "", 2, "outside the instants the precise theory holds, 1130-04-04T12:15:04Z"},
        {"now on standard input", {"--precise", "-"}, "2027-01-02\nnow\n", 2, "standard input line 2: outside"},
        {"the events of the next 48 hours", {"--precise", "--events"}, "", 2, "the computer's clock"},
        {"events from a typed instant", {"--precise", "--events", "--from", "2027-01-02"}, "", 0, ""},
        {"without --precise too, the default", {"--events"}, "", 2, "the computer's clock"},
        {"the model holds it", {"--model", "--events"}, "", 0, ""},
    };
    for (const Case& c : cases) {
        const Result r = RunInProcess(c.args, 1, nullptr, nullptr, c.input, beyond);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        if (c.status == 0) continue;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(LineCount(r.err), 1u) << c.what << ": " << r.err;
    }
    // Twenty hours before the end: the default list (and one from a --from) stops there.
    const int64_t late = precise.lastSecond - 20 * 3600;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--precise", "--events", "--csv", "--digits", "17"},
          std::vector<std::string>{"--precise", "--events", "--csv", "--digits", "17", "--from", "2762-09-26T18:34:31Z"}}) {
        const Result r = RunInProcess(args, 2, nullptr, nullptr, "", late);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string expected = "date,time,jd,moon,event,west,north\n";
        EventSearch search;
        StartEventSearch(search, precise, late, precise.lastSecond, 0x1e);
        for (MoonEvent e; NextEvent(search, e);) {
            Row row;
            WriteEventRow(StyleFor(Format::Csv, 17), e, row);
            expected += row.View();
        }
        EXPECT_EQ(r.out, expected) << args.back();
        EXPECT_GT(LineCount(r.out), 5u) << "events in the last hours";
    }
    // In TT the clock is Delta T later, to the nearest second.
    const int64_t now = ReadInstant("2027-01-02T04:00Z", 0).seconds;
    const Result tt = RunInProcess({"--precise", "--tt", "--csv", "--iso", "--moon", "io"}, 1, nullptr, nullptr, "", now);
    ASSERT_EQ(tt.status, 0) << tt.err;
    Row row;
    OutputStyle style = StyleFor(Format::Csv, 6);
    style.iso = true;
    style.tt = true;
    style.moons = 0x02;
    WritePositionRow(PreciseTheory(TimeScale::TT), style, std::llround(TtSecondsOf(now, TimeScale::UT)), row);
    EXPECT_EQ(tt.out, "instant,jd,moon,west,north,angle_deg,radius,state,shadow_west,shadow_north,shadow\n" +
                          std::string(row.View()));
    EXPECT_EQ(tt.out.find("2027-01-02T04:00:00"), std::string::npos) << "the clock in UT, not TT: " << tt.out;
}

// ---- the observer's place, on either theory --------------------------------------------------

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma - at));
        if (comma == std::string::npos) return fields;
        at = comma + 1;
    }
}

int64_t CsvSeconds(const std::vector<std::string>& f) { return ReadInstant(f[0] + " " + f[1], 0).seconds; }

const MoonTheory& PreciseUt() { return PreciseTheory(TimeScale::UT); }

Result RunOn(const MoonTheory& theory, std::vector<std::string> args, int cores = 1) {
    return RunInProcess(std::move(args), cores, nullptr, &theory);
}

const char berlin[] = "52.52N,13.40E,34";

// Each row's two last columns are Jupiter's and the Sun's altitudes at its second, exactly
// as the observer's sky gives them: events and positions, both theories (the precise one with
// its shadows' columns before them).
TEST(PositionsRun, EitherTheoryGivesTheAltitudesAtThePlace) {
    const ObserverSite site = SiteOf(ObserverPlace{52.52, 13.40, 34});
    for (const MoonTheory* theory : {&ModelTheory(), &PreciseUt()}) {
        const std::vector<std::vector<std::string>> cases = {
            {"--events", "--csv", "--digits", "17", "--place", berlin, "--from", "2027-01-02", "--to", "2027-01-05"},
            {"--csv", "--digits", "17", "--place", berlin, "--from", "2027-01-02", "--to", "2027-01-03", "--step",
             "01:07:00"},
        };
        for (const auto& args : cases) {
            const Result run = RunOn(*theory, args);
            ASSERT_EQ(run.status, 0) << run.err;
            const auto lines = SplitLines(run.out);
            ASSERT_GT(lines.size(), 20u);
            EXPECT_EQ(lines[0].substr(lines[0].size() - 20), ",jupiter_alt,sun_alt") << lines[0];
            const std::size_t columns = CsvFields(lines[0]).size();
            for (std::size_t k = 1; k < lines.size(); ++k) {
                const auto f = CsvFields(lines[k]);
                ASSERT_EQ(f.size(), columns) << lines[k];
                const SkyAltitudes sky = AltitudesAt(CsvSeconds(f), site);
                EXPECT_EQ(std::strtod(f[columns - 2].c_str(), nullptr), sky.jupiter) << theory->name << ": " << lines[k];
                EXPECT_EQ(std::strtod(f[columns - 1].c_str(), nullptr), sky.sun) << theory->name << ": " << lines[k];
            }
        }
        // JSON: the keys of each event, and each instant's (once, before its moons).
        const Result events = RunOn(*theory, {"--events", "--json", "--place", berlin, "--from", "2027-01-02"});
        for (const std::string& line : SplitLines(events.out)) {
            EXPECT_NE(line.find(",\"jupiter_alt\":"), std::string::npos) << line;
            EXPECT_EQ(line.substr(line.size() - 1), "}");
            EXPECT_NE(line.find(",\"sun_alt\":"), std::string::npos) << line;
        }
        const Result instant = RunOn(*theory, {"--json", "--place", berlin, "2027-01-02T04:00Z"});
        EXPECT_NE(instant.out.find(",\"jupiter_alt\":45.89"), std::string::npos) << instant.out;
        EXPECT_LT(instant.out.find("\"sun_alt\":"), instant.out.find("\"moons\":")) << instant.out;
    }
}

// Where each blank-separated word of a line ends.
std::vector<std::size_t> WordEnds(const std::string& line) {
    std::vector<std::size_t> ends;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] != ' ' && (k + 1 == line.size() || line[k + 1] == ' ')) ends.push_back(k + 1);
    }
    return ends;
}

// In the table the altitudes stand under their titles, on the first row of each instant, in
// three decimals; the other rows of the instant end at their state or shadow.
TEST(PositionsRun, TheTablesAltitudesStandUnderTheirTitles) {
    for (const MoonTheory* theory : {&ModelTheory(), &PreciseUt()}) {
        for (bool events : {false, true}) {
            std::vector<std::string> args = {"--place", berlin, "--from", "2027-01-02", "--to", "2027-01-03T06:00"};
            if (events) {
                args.insert(args.begin(), "--events");
            } else {
                args.insert(args.end(), {"--step", "03:00"});
            }
            const Result run = RunOn(*theory, args);
            ASSERT_EQ(run.status, 0) << run.err;
            auto lines = SplitLines(run.out);
            ASSERT_GT(lines.size(), 3u);
            // The precise theory's table says so on its first line; the model's is as it was.
            const bool named = lines[0].rfind("Computed with the precise theory: ", 0) == 0;
            EXPECT_EQ(named, theory != &ModelTheory()) << lines[0];
            if (named) lines.erase(lines.begin());
            const auto titles = WordEnds(lines[0]);
            EXPECT_EQ(lines[0].substr(lines[0].size() - 24), "Jupiter alt      Sun alt") << lines[0];
            for (std::size_t k = 1; k < lines.size(); ++k) {
                const bool first = events || (k - 1) % 4 == 0;
                const auto ends = WordEnds(lines[k]);
                if (!first) {
                    EXPECT_LT(lines[k].size(), lines[0].size() - 20) << lines[k];
                    continue;
                }
                ASSERT_GE(ends.size(), 2u);
                EXPECT_EQ(ends.back(), titles.back()) << theory->name << ": " << lines[k];
                EXPECT_EQ(ends[ends.size() - 2], titles[titles.size() - 3]) << theory->name << ": " << lines[k];
                const std::string last = lines[k].substr(lines[k].rfind(' ') + 1);
                EXPECT_EQ(last.size() - last.find('.'), 4u) << "three decimals: " << lines[k];
            }
        }
    }
}

// --visible keeps exactly the events whose altitudes pass, at the default limits and at
// others, on either theory and any number of threads.
TEST(PositionsRun, VisibleKeepsTheEventsSeenFromThePlace) {
    struct Case {
        const char* what;
        std::vector<std::string> limits;
        double jupiterUp, sunDown;
    };
    const Case cases[] = {
        {"the default limits", {}, 10, 6},
        {"Jupiter higher, the sky darker", {"--jupiter-above", "25.5", "--sun-below", "12"}, 25.5, 12},
        {"the horizon itself", {"--jupiter-above", "0", "--sun-below", "0"}, 0, 0},
        {"signed as --place takes them", {"--jupiter-above", "+25.5", "--sun-below", "+12"}, 25.5, 12},
    };
    for (const MoonTheory* theory : {&ModelTheory(), &PreciseUt()}) {
        const std::vector<std::string> range = {"--events", "--csv", "--digits", "17", "--place", "-33.9,18.4",
                                                "--from", "2027-03-01", "--to", "2027-05-01"};
        const Result all = RunOn(*theory, range);
        ASSERT_EQ(all.status, 0) << all.err;
        const auto lines = SplitLines(all.out);
        for (const Case& c : cases) {
            std::string expected = lines[0] + "\n";
            std::size_t kept = 0;
            for (std::size_t k = 1; k < lines.size(); ++k) {
                const auto f = CsvFields(lines[k]);
                const double jupiter = std::strtod(f[f.size() - 2].c_str(), nullptr);
                const double sun = std::strtod(f.back().c_str(), nullptr);
                if (jupiter >= c.jupiterUp && sun <= -c.sunDown) {
                    expected += lines[k] + "\n";
                    ++kept;
                }
            }
            EXPECT_GT(kept, 10u) << c.what;
            EXPECT_LT(kept, lines.size() - 10) << c.what;
            std::vector<std::string> args = range;
            args.push_back("--visible");
            args.insert(args.end(), c.limits.begin(), c.limits.end());
            for (int cores : {1, 5}) {
                const Result visible = RunInProcess(args, cores, nullptr, theory);
                ASSERT_EQ(visible.status, 0) << visible.err;
                EXPECT_EQ(visible.out, expected) << theory->name << ", " << c.what << " on " << cores << " threads";
            }
        }
    }
}

// "02/01/2027 15:44:55 UT", or at an offset "02/01/2027 16:44:55+01:00".
std::string When(int64_t seconds, int32_t offset = 0, const char* zone = " UT") {
    const CivilTime c = CivilFromSeconds(seconds + offset);
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%04lld %02d:%02d:%02d%s", c.day, c.month, static_cast<long long>(c.year),
                  c.secondOfDay / 3600, c.secondOfDay / 60 % 60, c.secondOfDay % 60, zone);
    return text;
}

// The night-start or night-end row of a CSV event list: at the second given, with no moon
// and no offsets, the Sun at the night's limit then.
void ExpectNightRow(const std::string& line, const char* event, int64_t seconds, double limit, const std::string& what) {
    const auto f = CsvFields(line);
    ASSERT_EQ(f.size(), 9u) << what << ": " << line;
    EXPECT_EQ(CsvSeconds(f), seconds) << what << ": " << line;
    EXPECT_EQ(f[3] + "|" + f[4] + "|" + f[5] + "|" + f[6], std::string("|") + event + "||") << what << ": " << line;
    EXPECT_NEAR(std::strtod(f[8].c_str(), nullptr), limit, 0.01) << what << ": " << line;
}

// --night is the night's range: the events of the night of a date, or of the night under way
// at the clock's instant, between a night-start and a night-end row, and with --step the
// positions through it, from its first second.
TEST(PositionsRun, TheNightIsTheRange) {
    const ObserverPlace place{52.52, 13.40, 34};
    const ObserverSite site = SiteOf(place);
    const NightSpan night = NightOfDate(DaysFromCivil(2027, 1, 2), site);
    ASSERT_EQ(night.kind, NightKind::Night);
    const NightSpan dark = NightOfDate(DaysFromCivil(2027, 1, 2), site, -18);
    const NightSpan underWay = NextNight(0, site);  // the clock of these runs: 1970-01-01 00:00 UT
    ASSERT_LT(underWay.start, 0);
    struct Case {
        const char* what;
        std::vector<std::string> night, range;
        NightSpan span;
        double limit;
        bool events;
    };
    auto iso = [](int64_t seconds) {
        const CivilTime c = CivilFromSeconds(seconds);
        char text[40];
        std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(c.year), c.month,
                      c.day, c.secondOfDay / 3600, c.secondOfDay / 60 % 60, c.secondOfDay % 60);
        return std::string(text);
    };
    const Case cases[] = {
        {"the night of a date", {"--night", "02/01/2027"}, {"--events", "--from", iso(night.start), "--to", iso(night.end - 1)},
         night, -6, true},
        {"the night under way", {"--night"}, {"--events", "--from", iso(underWay.start), "--to", iso(underWay.end - 1)},
         underWay, -6, true},
        {"a darker night, as --visible reckons it", {"--night", "2027-01-02", "--sun-below", "18"},
         {"--events", "--from", iso(dark.start), "--to", iso(dark.end - 1)}, dark, -18, true},
        {"positions through the night", {"--night", "2027-01-02", "--step", "00:30"},
         {"--from", iso(night.start), "--to", iso(night.end - 1), "--step", "00:30"}, night, -6, false},
    };
    for (const MoonTheory* theory : {&ModelTheory(), &PreciseUt()}) {
        for (const Case& c : cases) {
            std::vector<std::string> asked = {"--csv", "--place", berlin}, plain = asked;
            asked.insert(asked.end(), c.night.begin(), c.night.end());
            plain.insert(plain.end(), c.range.begin(), c.range.end());
            const Result byNight = RunOn(*theory, asked);
            const Result byRange = RunOn(*theory, plain);
            ASSERT_EQ(byNight.status, 0) << c.what << ": " << byNight.err;
            const std::string what = std::string(theory->name) + ": " + c.what;
            if (!c.events) {
                EXPECT_EQ(byNight.out, byRange.out) << what;
                continue;
            }
            // The range's events, the night's own rows around them.
            auto lines = SplitLines(byNight.out);
            const auto range = SplitLines(byRange.out);
            ASSERT_GE(lines.size(), 4u) << what;
            ExpectNightRow(lines[1], "night-start", c.span.start, c.limit, what);
            ExpectNightRow(lines.back(), "night-end", c.span.end, c.limit, what);
            lines.erase(lines.begin() + 1);
            lines.pop_back();
            EXPECT_EQ(lines, range) << what;
            EXPECT_GE(range.size(), 3u) << what;
        }
    }
    const auto positions = SplitLines(RunOn(ModelTheory(), {"--csv", "--place", berlin, "--night", "2027-01-02", "--step", "00:30"}).out);
    EXPECT_EQ(CsvSeconds(CsvFields(positions[1])), night.start);
    EXPECT_LE(CsvSeconds(CsvFields(positions.back())), night.end - 1);
    EXPECT_GT(CsvSeconds(CsvFields(positions.back())), night.end - 1 - 1800);
    // The table says what the night is before its positions, by the output's clock.
    const Result table = RunOn(ModelTheory(), {"--place", berlin, "--night", "2027-01-02", "--step", "03:00"});
    const auto tableLines = SplitLines(table.out);
    ASSERT_GE(tableLines.size(), 3u);
    EXPECT_EQ(tableLines[1], "Night of 02/01/2027 at 52.52N 13.4E, the Sun 6 degrees or more below the horizon: from " +
                                 When(night.start) + " to " + When(night.end));
}

// A night the theory does not hold all through is refused, as a range would be: before the
// precise theory's first second, after its last, across either, also as one night of several;
// and a date without a night beyond its years too. The model holds them all.
TEST(PositionsRun, ANightOutsideTheTheoryIsRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* said;  // empty: the model computes it
    };
    const Case cases[] = {
        {"positions millennia after it, which would be no numbers", {"--place", "52,13", "--night", "9000-01-01", "--step",
         "01:00", "--json"}, "the night of 01/01/9000, 9000-01-01T16:04:15Z to 9000-01-02T06:38:32Z, lies outside the "
         "instants the precise theory holds, 1130-04-04T12:15:04Z to 2762-09-27T14:34:31Z '9000-01-01'"},
        {"events a millennium before it", {"--place", "52,13", "--night", "0001-01-01"}, "lies outside"},
        {"the night after its last second", {"--place", "52,13", "--night", "2762-09-27"}, "lies outside"},
        {"a calendar of the night before its first", {"--ics", "--place", "52,13", "--night", "1129-04-03"}, "lies outside"},
        {"a night across its first second", {"--place", "0,-170", "--night", "1130-04-03"},
         "the night of 03/04/1130, 1130-04-04T05:47:21Z to 1130-04-04T16:58:59Z, reaches outside"},
        {"a night across its last second", {"--place", "0,-170", "--night", "2762-09-26"}, "reaches outside"},
        {"the fourth of five nights", {"--place", "52,13", "--night", "2762-09-24", "--nights", "5"},
         "the night of 27/09/2762"},
        {"a date without a night, beyond it", {"--place", "78.2,15.6", "--night", "9000-01-01"}, "the day of 01/01/9000"},
        {"the coming night, when the clock is beyond it", {"--place", "52,13", "--night"}, "lies outside"},
    };
    const int64_t beyond = ReadInstant("2800-01-01", 0).seconds;
    for (const Case& c : cases) {
        const Result r = RunInProcess(c.args, 1, nullptr, nullptr, "", beyond);
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(LineCount(r.err), 1u) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.rfind("korvel-positions: --night: the ", 0), 0u) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        std::vector<std::string> model = c.args;
        model.insert(model.begin(), "--model");
        const Result m = RunInProcess(model, 1, nullptr, nullptr, "", beyond);
        EXPECT_NE(m.status, 2) << c.what << " on the model: " << m.err;
        EXPECT_EQ(m.out.find("nan"), std::string::npos) << c.what;
    }
    // Its first and last nights at the place are taken.
    for (const char* date : {"1130-04-04", "2762-09-26"}) {
        const Result r = RunInProcess({"--csv", "--place", "52,13", "--night", date}, 1, nullptr, nullptr);
        EXPECT_EQ(r.status, 0) << date << ": " << r.err;
    }
}

// --nights N: each night's rows in turn, the same as each night asked for alone, on any
// number of threads; a calendar of the nights holds each phenomenon of theirs once.
TEST(PositionsRun, EachNightInTurn) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::size_t header;  // lines before the first night's rows
    };
    const Case cases[] = {
        {"events as CSV", {"--csv"}, 1},
        {"visible events as JSON", {"--json", "--visible"}, 0},
        {"the table's positions", {"--step", "02:00", "--moon", "io"}, 2},
        {"positions as CSV", {"--csv", "--step", "01:30"}, 1},
    };
    const char* const dates[] = {"2027-01-30", "2027-01-31", "2027-02-01", "2027-02-02", "2027-02-03"};
    for (const Case& c : cases) {
        std::string alone;
        for (const char* date : dates) {
            std::vector<std::string> args = {"--place", berlin, "--night", date};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const Result r = RunInProcess(args, 1, nullptr, nullptr);
            ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
            const auto lines = SplitLines(r.out);
            if (alone.empty()) {
                for (std::size_t k = 0; k < c.header; ++k) alone += lines[k] + "\n";
            }
            for (std::size_t k = c.header; k < lines.size(); ++k) alone += lines[k] + "\n";
        }
        std::vector<std::string> args = {"--place", berlin, "--night", dates[0], "--nights", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        for (int cores : {1, 4}) {
            const Result all = RunInProcess(args, cores, nullptr, nullptr);
            ASSERT_EQ(all.status, 0) << c.what << ": " << all.err;
            EXPECT_EQ(all.out, alone) << c.what << " on " << cores << " threads";
        }
        EXPECT_GT(SplitLines(alone).size(), 15u) << c.what;
    }
    // The calendar: the phenomena of the five nights, each once, with both ends.
    std::map<std::string, int> uids;
    for (const char* date : dates) {
        const Result r = RunInProcess({"--ics", "--place", berlin, "--night", date}, 1, nullptr, nullptr);
        for (std::size_t at = r.out.find("\nUID:"); at != std::string::npos; at = r.out.find("\nUID:", at + 1)) {
            ++uids[r.out.substr(at + 5, r.out.find('\r', at) - at - 5)];
        }
    }
    const Result calendar = RunInProcess({"--ics", "--place", berlin, "--night", dates[0], "--nights", "5"}, 3, nullptr, nullptr);
    ASSERT_EQ(calendar.status, 0) << calendar.err;
    std::map<std::string, int> once;
    for (std::size_t at = calendar.out.find("\nUID:"); at != std::string::npos; at = calendar.out.find("\nUID:", at + 1)) {
        ++once[calendar.out.substr(at + 5, calendar.out.find('\r', at) - at - 5)];
    }
    for (auto& [uid, count] : uids) count = 1;
    EXPECT_EQ(once, uids);
    EXPECT_GT(once.size(), 10u);
}

// A night with nothing to see says what the night is (its night-start and night-end rows, or
// the table's line) and, in one line on standard error, that nothing in it can be seen, and
// why; a date without a night among several is said so in its turn, and the others listed.
TEST(PositionsRun, ANightWithNothingToSeeSaysSo) {
    const ObserverPlace sydney{-33.87, 151.21, 0}, berlinPlace{52.52, 13.40, 34}, tromso{69.65, 18.96, 0};
    const char* const noEvent = "no event of the moons comes while Jupiter stands 10 degrees or more above the horizon";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* tz;  // for --local
        std::size_t rows;  // of standard output, the header included
        ObserverPlace place;
        const char* placeWords;
        std::vector<int64_t> dates;  // the nights with nothing to see (days from 1970-01-01)
        int32_t offset;  // of the local clocks then
        const char* why;
        const char* after;  // the line after them, for a date without a night
    };
    const int64_t summer = DaysFromCivil(2027, 1, 4);
    const Case cases[] = {
        {"the visible events of a summer night in Sydney", {"--csv", "--visible", "--place", "33.87S,151.21E", "--night",
         "2027-01-04"}, nullptr, 3, sydney, "33.87S 151.2E", {summer}, 0, noEvent, ""},
        {"all its events, none of them seen", {"--csv", "--place", "33.87S,151.21E", "--night", "2027-01-04"}, nullptr, 4,
         sydney, "33.87S 151.2E", {summer}, 0, noEvent, ""},
        {"by the local clocks", {"--csv", "--visible", "--local", "--place", "33.87S,151.21E", "--night", "2027-01-04"},
         "Australia/Sydney", 3, sydney, "33.87S 151.2E", {summer}, 11 * 3600, noEvent, ""},
        {"the positions of a night near Jupiter's conjunction", {"--csv", "--place", berlin, "--night", "2026-07-20",
         "--step", "01:00", "--moon", "io"}, nullptr, 8, berlinPlace, "52.52N 13.4E", {DaysFromCivil(2026, 7, 20)}, 0,
         "Jupiter stands lower than 10 degrees above the horizon at every row", ""},
        {"short nights without events, among nights", {"--csv", "--moon", "io", "--place", "69.65,18.96", "--night",
         "2027-04-25", "--nights", "5"}, nullptr, 10, tromso, "69.65N 18.96E",
         {DaysFromCivil(2027, 4, 25), DaysFromCivil(2027, 4, 26), DaysFromCivil(2027, 4, 27)}, 0,
         "the moons have no event in it", "korvel-positions: no night at 69.65N on 29/04/2027: the Sun stays above -6 degrees\n"},
    };
    for (const Case& c : cases) {
        if (c.tz != nullptr) setenv("TZ", c.tz, 1);
        ReadSystemTimeZone();
        const Result r = RunInProcess(c.args, 1, nullptr, nullptr, "", 0);
        unsetenv("TZ");
        ReadSystemTimeZone();
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(SplitLines(r.out).size(), c.rows) << c.what << ":\n" << r.out;
        std::string expected;
        const ObserverSite site = SiteOf(c.place);
        for (int64_t days : c.dates) {
            const NightSpan night = NightOfDate(days, site);
            char zone[16] = " UT";
            if (c.tz != nullptr) std::snprintf(zone, sizeof zone, "+%02d:00", c.offset / 3600);
            expected += "korvel-positions: nothing to see in the night of " + When(days * SecondsPerDay).substr(0, 10) +
                        " at " + c.placeWords + ", " + When(night.start, c.offset, zone) + " to " +
                        When(night.end, c.offset, zone) + ": " + c.why + "\n";
        }
        EXPECT_EQ(r.err, expected + c.after) << c.what;
    }
}

// A calendar is the same on any number of threads, its time stamp the run's clock.
TEST(PositionsRun, ACalendarIsTheSameOnAnyThreads) {
    for (const MoonTheory* theory : {&ModelTheory(), &PreciseUt()}) {
        const std::vector<std::string> args = {"--ics", "--visible", "--place", berlin, "--from", "2027-01-01",
                                               "--to", "2027-12-31T23:59:59"};
        const Result alone = RunOn(*theory, args, 1);
        ASSERT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(alone.out.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KORVEL//korvel-positions ", 0), 0u);
        EXPECT_EQ(alone.out.substr(alone.out.size() - 15), "END:VCALENDAR\r\n");
        EXPECT_NE(alone.out.find("DTSTAMP:19700101T000000Z\r\n"), std::string::npos);
        EXPECT_GT(LineCount(alone.out), 3000u) << theory->name;
        for (int cores : {2, 7}) {
            const Result many = RunOn(*theory, args, cores);
            EXPECT_TRUE(many.out == alone.out) << theory->name << " on " << cores << " threads";
        }
    }
}

// ---- Jupiter itself and the Red Spot ---------------------------------------------------------

const char jupiterHeader[] =
    "date,time,jd,ra_deg,dec_deg,distance_au,light_time_s,diameter_eq_arcsec,diameter_pol_arcsec,phase_deg,"
    "elongation_deg,magnitude,pole_angle_deg,earth_lat_deg,cm1_deg,cm2_deg,cm3_deg";

// The planet's numbers at a second, in the columns' order.
std::vector<double> DiskValues(int64_t seconds) {
    JupiterDisk d;
    PreciseUt().computeJupiter(seconds, d);
    return {d.rightAscension, d.declination,   d.distance,    d.lightTime,  d.equatorialDiameter,
            d.polarDiameter,  d.phase,         d.elongation,  d.magnitude,  d.poleAngle,
            d.earthLatitude,  d.centralMeridian[0], d.centralMeridian[1], d.centralMeridian[2]};
}

// The keys of a JSON object in the order they stand, and their values as written.
std::vector<std::pair<std::string, std::string>> JsonPairs(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t at = line.find('"'); at != std::string::npos;) {
        const std::size_t keyEnd = line.find('"', at + 1);
        const std::size_t valueEnd = line.find_first_of(",}", keyEnd + 2);
        std::string value = line.substr(keyEnd + 2, valueEnd - keyEnd - 2);
        if (value.size() > 1 && value[0] == '"') value = value.substr(1, value.size() - 2);
        pairs.emplace_back(line.substr(at + 1, keyEnd - at - 1), value);
        at = line.find('"', valueEnd);
    }
    return pairs;
}

// Every format writes the planet's own numbers, to the last digit asked for; from a place the
// right ascension and declination are the place's and its altitude and azimuth follow, the
// altitude the very one the moons' rows give there.
TEST(PositionsRun, JupiterRowsAreThePlanetsNumbersInEveryFormat) {
    const int64_t t = ReadInstant("2027-01-10T00:00Z", 0).seconds;
    const std::vector<double> values = DiskValues(t);
    const Result csv = RunOn(PreciseUt(), {"--jupiter", "--csv", "--digits", "17", "2027-01-10T00:00Z"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    auto lines = SplitLines(csv.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], jupiterHeader);
    auto f = CsvFields(lines[1]);
    ASSERT_EQ(f.size(), 17u) << lines[1];
    EXPECT_EQ(f[0] + "," + f[1], "10/01/2027,00:00:00");
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_EQ(std::strtod(f[k + 3].c_str(), nullptr), values[k]) << k;

    const Result json = RunOn(PreciseUt(), {"--jupiter", "--json", "--iso", "--digits", "17", "2027-01-10T00:00Z"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto pairs = JsonPairs(SplitLines(json.out).at(0));
    const auto keys = CsvFields(jupiterHeader);
    ASSERT_EQ(pairs.size(), 3 + values.size()) << json.out;
    EXPECT_EQ(pairs[0].first + "=" + pairs[0].second, "instant=2027-01-10T00:00:00Z");
    EXPECT_EQ(pairs[2].first + "=" + pairs[2].second, "theory=precise");
    for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_EQ(pairs[k + 3].first, keys[k + 3]);
        EXPECT_EQ(std::strtod(pairs[k + 3].second.c_str(), nullptr), values[k]) << pairs[k + 3].first;
    }

    // The table: the theory's line, a title over each column, three decimals.
    const Result table = RunOn(PreciseUt(), {"--jupiter", "2027-01-10T00:00Z"});
    lines = SplitLines(table.out);
    ASSERT_EQ(lines.size(), 3u) << table.out;
    EXPECT_EQ(lines[0].rfind("Computed with the precise theory: ", 0), 0u);
    const auto ends = WordEnds(lines[2]);
    ASSERT_EQ(ends.size(), 2 + values.size()) << lines[2];
    const char* const titles[] = {"RA",         "Dec",       "Distance", "Light (s)", "Diam eq", "Diam pol", "Phase",
                                  "Elongation", "Magnitude", "Pole angle", "Earth lat", "CM I", "CM II", "CM III"};
    std::size_t title = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        title = lines[1].find(std::string(" ") + titles[k], title) + 1;
        EXPECT_EQ(ends[k + 2], title + std::strlen(titles[k])) << lines[1] << "\n" << lines[2];
        const std::size_t start = lines[2].rfind(' ', ends[k + 2] - 1) + 1;
        EXPECT_NEAR(std::strtod(lines[2].c_str() + start, nullptr), values[k], 0.0005) << k;
    }

    // From Berlin.
    const ObserverSite site = SiteOf(ObserverPlace{52.52, 13.40, 34});
    const Result place = RunOn(PreciseUt(), {"--jupiter", "--csv", "--digits", "17", "--place", berlin, "2027-01-10T00:00Z"});
    lines = SplitLines(place.out);
    ASSERT_EQ(lines.size(), 2u) << place.err;
    EXPECT_EQ(lines[0], std::string(jupiterHeader) + ",alt_deg,az_deg");
    f = CsvFields(lines[1]);
    ASSERT_EQ(f.size(), 19u);
    const SeenPlace seen = JupiterFromPlace(t, site);
    EXPECT_EQ(std::strtod(f[3].c_str(), nullptr), seen.rightAscension / RadiansPerDegree);
    EXPECT_EQ(std::strtod(f[4].c_str(), nullptr), seen.declination / RadiansPerDegree);
    EXPECT_EQ(std::strtod(f[17].c_str(), nullptr), AltitudesAt(t, site).jupiter);
    EXPECT_EQ(std::strtod(f[18].c_str(), nullptr), seen.azimuth / RadiansPerDegree);
    // Jupiter's parallax, at most 8.8 arcseconds over its distance in au, parts the two places.
    const double apart = std::hypot((std::strtod(f[3].c_str(), nullptr) - values[0]) * std::cos(values[1] * RadiansPerDegree),
                                    std::strtod(f[4].c_str(), nullptr) - values[1]) * 3600;
    EXPECT_GT(apart, 0.1);
    EXPECT_LT(apart, 8.8 / values[2]);
    for (std::size_t k = 2; k < values.size(); ++k) EXPECT_EQ(std::strtod(f[k + 3].c_str(), nullptr), values[k]) << k;
}

// A range on any number of threads, over chunks, and standard input: each row is the one of its
// instant alone.
TEST(PositionsRun, JupiterRowsOfARangeAreThoseOfEachInstant) {
    const std::vector<std::string> range = {"--jupiter", "--csv", "--digits", "17", "--from", "2027-01-01", "--to",
                                            "2027-01-08T08:00", "--step", "00:05:00"};
    const Result alone = RunOn(PreciseUt(), range, 1);
    ASSERT_EQ(alone.status, 0) << alone.err;
    const auto lines = SplitLines(alone.out);
    ASSERT_EQ(lines.size(), 1u + 7 * 288 + 97);
    for (int cores : {3, 8}) EXPECT_TRUE(RunOn(PreciseUt(), range, cores).out == alone.out) << cores;
    const Result input = RunOn(PreciseUt(), {"--jupiter", "--csv", "--digits", "17", "-"},
                               1);  // no input: the header alone
    EXPECT_EQ(input.out, std::string(jupiterHeader) + "\n");
    const Result piped = RunInProcess({"--jupiter", "--csv", "--digits", "17", "-"}, 1, nullptr, &PreciseUt(),
                                      "2027-01-03T12:35Z\n\n2027-01-01\n2027-01-08 08:00\n");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, lines[0] + "\n" + lines[1 + 2 * 288 + 151] + "\n" + lines[1] + "\n" + lines.back() + "\n");
}

// With --grs the spot's transits join the moons' events, as its search finds them, the moon
// column Jupiter and no offsets; without them the list is the moons' as before; threads and
// chunks of days change nothing.
TEST(PositionsRun, RedSpotTransitsJoinTheEventList) {
    const std::vector<std::string> range = {"--events", "--csv", "--digits", "17", "--from", "2027-01-01", "--to",
                                            "2027-02-10"};
    const Result moons = RunOn(PreciseUt(), range);
    ASSERT_EQ(moons.status, 0) << moons.err;
    std::vector<std::string> args = range;
    args.insert(args.end(), {"--grs", "60@2027-01-01,1.2"});
    const Result all = RunOn(PreciseUt(), args);
    ASSERT_EQ(all.status, 0) << all.err;
    RedSpotSearch search;
    StartRedSpotSearch(search, PreciseUt(), RedSpot{60, ReadInstant("2027-01-01", 0).seconds, 1.2},
                       ReadInstant("2027-01-01", 0).seconds, ReadInstant("2027-02-10", 0).seconds);
    std::vector<int64_t> transits;
    for (MoonEvent e; NextRedSpotTransit(search, e);) transits.push_back(e.seconds);
    EXPECT_EQ(transits.size(), 97u);
    std::string withoutSpot;
    std::vector<int64_t> listed;
    int64_t before = 0;
    for (const std::string& line : SplitLines(all.out)) {
        const auto f = CsvFields(line);
        if (f[3] != "Jupiter") {
            withoutSpot += line + "\n";
            continue;
        }
        EXPECT_EQ(f[4] + "," + f[5] + "," + f[6], "grs-transit,,") << line;
        listed.push_back(CsvSeconds(f));
        EXPECT_GE(listed.back(), before) << "in time order: " << line;
        before = listed.back();
    }
    EXPECT_EQ(listed, transits);
    EXPECT_EQ(withoutSpot, moons.out);
    for (int cores : {2, 6}) EXPECT_TRUE(RunOn(PreciseUt(), args, cores).out == all.out) << cores;
    const Result json = RunOn(PreciseUt(), {"--events", "--json", "--from", "2027-01-01", "--grs", "60"});
    EXPECT_NE(json.out.find("\"moon\":\"Jupiter\",\"event\":\"grs-transit\",\"west\":null,\"north\":null}"),
              std::string::npos) << json.out;
}

// --visible keeps the transits seen from the place, as for the moons; a calendar has each as an
// instant whose number counts the spot's turns, one a transit.
TEST(PositionsRun, RedSpotTransitsSeenFromThePlaceAndInTheCalendar) {
    const ObserverSite site = SiteOf(ObserverPlace{52.52, 13.40, 34});
    const std::vector<std::string> range = {"--events", "--csv", "--digits", "17", "--place", berlin, "--grs", "294",
                                            "--from", "2027-01-01", "--to", "2027-01-20"};
    const Result all = RunOn(PreciseUt(), range);
    std::vector<std::string> args = range;
    args.push_back("--visible");
    const Result visible = RunOn(PreciseUt(), args);
    ASSERT_EQ(visible.status, 0) << visible.err;
    std::size_t seen = 0, hidden = 0;
    std::vector<std::string> expected;
    for (const std::string& line : SplitLines(all.out)) {
        const auto f = CsvFields(line);
        if (f[3] != "Jupiter") continue;
        const bool visibleThen = IsVisible(AltitudesAt(CsvSeconds(f), site), VisibilityLimits{});
        (visibleThen ? seen : hidden) += 1;
        if (visibleThen) expected.push_back(line);
    }
    std::vector<std::string> kept;
    for (const std::string& line : SplitLines(visible.out)) {
        if (CsvFields(line)[3] == "Jupiter") kept.push_back(line);
    }
    EXPECT_EQ(kept, expected);
    EXPECT_GT(seen, 5u);
    EXPECT_GT(hidden, 5u);

    const Result ics = RunOn(PreciseUt(), {"--ics", "--grs", "294", "--from", "2027-01-01", "--to", "2027-01-20"});
    ASSERT_EQ(ics.status, 0) << ics.err;
    std::vector<long long> turns;
    for (std::size_t at = 0; (at = ics.out.find("UID:jupiter-grs-transit-", at)) != std::string::npos; ++at) {
        turns.push_back(std::atoll(ics.out.c_str() + at + 24));
    }
    ASSERT_EQ(turns.size(), seen + hidden);
    for (std::size_t k = 1; k < turns.size(); ++k) EXPECT_EQ(turns[k], turns[k - 1] + 1) << k;
    EXPECT_NE(ics.out.find("SUMMARY:Jupiter's Great Red Spot on the central meridian\r\n"), std::string::npos);
}

}  // namespace
