// The mutual events' calendar: each event of the list once, from its start to its end; UIDs
// that tell every event of a season apart and stay the same when the times move, as they do
// between theories and versions; any cut of the range; what --visible keeps.
#include "tools/positions/mutual_calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ephemeris/instant_reader.h"
#include "ephemeris/moon_model.h"
#include "ephemeris/precise/precise_theory.h"
#include "tools/positions/calendar.h"

#include "tests/support/calendar_properties.h"

namespace {

int64_t At(const char* text) { return ReadInstant(text, 0).seconds; }

// Options as the command line makes them, on the theory given.
Options Make(std::vector<std::string> args, const MoonTheory& theory) {
    std::vector<char*> argv = {const_cast<char*>("korvel-positions")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const ToolContext context{stdin, stdout, stderr, At("2026-12-25T11:00Z"), 1, &theory};
    Options options;
    EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), context, options), -1);
    return options;
}

std::vector<MutualEvent> Listed(const Options& options) {
    MutualSearch search;
    StartMutualSearch(search, *options.theory, options.from, options.to, options.style.moons,
                      options.allDepths ? 0.0 : DefaultMinimumPairDrop);
    std::vector<MutualEvent> events;
    MutualEvent e;
    while (NextMutualEvent(search, e)) events.push_back(e);
    return events;
}

const MoonTheory& Precise() { return PreciseTheory(TimeScale::UT); }

TEST(MutualCalendar, EachEventOfTheListRunsFromItsStartToItsEnd) {
    const Options options = Make({"--mutual", "--ics", "--from", "2026-09-01", "--to", "2026-10-01"}, Precise());
    const std::vector<MutualEvent> listed = Listed(options);
    std::vector<Properties> events = Events(MutualCalendarEvents(options, options.from, options.to));
    ASSERT_EQ(events.size(), listed.size());
    ASSERT_GT(listed.size(), 20u);
    for (std::size_t k = 0; k < listed.size(); ++k) {
        EXPECT_EQ(events[k]["DTSTART"], UtcStamp(listed[k].start)) << k;
        EXPECT_EQ(events[k]["DTEND"], UtcStamp(listed[k].end)) << k;
        const std::string summary = events[k]["SUMMARY"];
        EXPECT_NE(summary.find(moonNames[listed[k].moon]), std::string::npos) << summary;
        EXPECT_NE(summary.find(MutualTypeName(listed[k].type)), std::string::npos) << summary;
    }
}

// The precise theory with every instant ten minutes late: the times of its events move by ten
// minutes, as they might between theories, while the events stay the same ones.
int64_t lateBy = 600;
void LateCompute(int64_t seconds, uint8_t moons, MoonSky& sky) { Precise().compute(seconds - lateBy, moons, sky); }
void LateMutual(int64_t seconds, uint8_t moons, MutualSky& sky) { Precise().computeMutual(seconds - lateBy, moons, sky); }

std::vector<std::string> Uids(const Options& options) {
    std::vector<std::string> uids;
    for (Properties& e : Events(MutualCalendarEvents(options, options.from, options.to))) uids.push_back(e["UID"]);
    return uids;
}

TEST(MutualCalendar, UidsTellASeasonsEventsApartAndStayWhenTheTimesMove) {
    const std::vector<std::string> args = {"--mutual", "--ics", "--all-depths", "--from", "2026-05-01", "--to",
                                           "2027-09-01"};
    const std::vector<std::string> uids = Uids(Make(args, Precise()));
    ASSERT_GT(uids.size(), 250u);
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());
    MoonTheory late = Precise();
    late.compute = LateCompute;
    late.computeMutual = LateMutual;
    for (int64_t minutes : {10, -10}) {
        lateBy = minutes * 60;
        std::vector<std::string> moved = Uids(Make(args, late));
        // The ends of the season move past the range's edges; the rest are the same events.
        std::set<std::string> a(uids.begin() + 2, uids.end() - 2), b(moved.begin(), moved.end());
        for (const std::string& uid : a) EXPECT_EQ(b.count(uid), 1u) << uid << ", " << minutes << " minutes late";
    }
}

TEST(MutualCalendar, ARangeCutAnywhereGivesEachEventOnce) {
    const Options options = Make({"--mutual", "--ics", "--from", "2027-08-01", "--to", "2027-08-20"}, Precise());
    const std::string whole = MutualCalendarEvents(options, options.from, options.to);
    for (const char* cut : {"2027-08-10T08:00Z", "2027-08-10T08:37:16Z", "2027-08-10T08:37:17Z"}) {
        const int64_t at = At(cut);
        EXPECT_EQ(MutualCalendarEvents(options, options.from, at - 1) + MutualCalendarEvents(options, at, options.to),
                  whole)
            << cut;
    }
}

TEST(MutualCalendar, VisibleKeepsWhatCanBeWatchedAtTheMaximum) {
    const Options options =
        Make({"--mutual", "--ics", "--visible", "--place", "52.52N,13.40E", "--from", "2026-12-01", "--to", "2027-03-01"},
             Precise());
    std::vector<MutualEvent> visible;
    for (const MutualEvent& e : Listed(options)) {
        if (IsVisible(AltitudesAt(e.maximum, options.site), options.limits)) visible.push_back(e);
    }
    std::vector<Properties> events = Events(MutualCalendarEvents(options, options.from, options.to));
    ASSERT_EQ(events.size(), visible.size());
    ASSERT_FALSE(visible.empty());
    for (std::size_t k = 0; k < visible.size(); ++k) {
        EXPECT_EQ(events[k]["DTSTART"], UtcStamp(visible[k].start));
        EXPECT_NE(events[k]["DESCRIPTION"].find("From 52.52N 13.4E: at the start Jupiter"), std::string::npos);
    }
}

}  // namespace
