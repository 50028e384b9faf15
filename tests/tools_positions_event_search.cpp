// The event search against the plainest search there is: the model at every second.
#include "tools/positions/event_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"

namespace {

// 0x1e is binary 11110: bits 1 to 4 are set, the same numbers the loops below use for the moons,
// and bit 0 stays clear.
constexpr uint8_t AllMoons = 0x1e;

// A text that cannot be read fails the running test and is shown in the message, but the function
// still returns, as EXPECT, unlike ASSERT, does not leave it.
int64_t At(const char* text) {
    const InstantReading r = ReadInstant(text, 0);
    EXPECT_EQ(r.fault, nullptr) << text;
    return r.seconds;
}

// Events are compared as these lines. Seventeen significant digits tell any two different doubles
// apart, so equal lines mean the two searches agree on the offsets exactly, not just nearly. Count
// looks for pieces such as "06:07:00 Callisto transit-start", so time, moon and kind must stay
// next to each other in this order.
std::string Show(const MoonEvent& e) {
    const ObservationInstant t = InstantFromSeconds(e.seconds);
    char text[120];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u %s %s w=%.17g n=%.17g", t.day, t.month, t.year,
                  t.hour, t.minute, t.second, moonNames[e.moon], EventName(e.kind), e.west, e.north);
    return text;
}

// Drains a fresh search until NextEvent returns false. Both ends belong to the window: an event on
// second from or on second to is listed.
std::vector<std::string> Search(int64_t from, int64_t to, uint8_t moons = AllMoons) {
    EventSearch search;
    StartEventSearch(search, from, to, moons);
    std::vector<std::string> events;
    MoonEvent e;
    while (NextEvent(search, e)) events.push_back(Show(e));
    return events;
}

// Every second from..to: a change of state where the state differs from the second before; an
// elongation where the west offset rises to it and does not rise after it (a fall, or a tie
// whose later second is then not an extreme).
std::vector<std::string> BruteForce(int64_t from, int64_t to) {
    std::vector<std::string> events;
    // Three neighbouring seconds, s - 1, s and s + 1, that slide along the range together.
    MoonEphemeris before, here, after;
    // A change at a second needs the second before it.
    int64_t s = from > FirstInstantSeconds ? from : from + 1;
    ComputeAtSecond(s - 1, before);
    ComputeAtSecond(s, here);
    for (; s <= to; ++s) {
        // There is no second to compute after the last instant; after then keeps an old value,
        // which the elongation tests below must not read.
        if (s < LastInstantSeconds) ComputeAtSecond(s + 1, after);
        for (int i = 1; i <= 4; ++i) {
            MoonEvent e{s, i, EventKind::TransitStart, here.westOffset[i], here.northOffset[i]};
            const MoonState was = StateOf(before, i), is = StateOf(here, i);
            // The end is pushed before the start, so a moon that went from one state straight to
            // another, with no clear second between, would give both events at the same second in
            // that order.
            if (was != is && was != MoonState::Clear) {
                e.kind = was == MoonState::Transit ? EventKind::TransitEnd : EventKind::OccultationEnd;
                events.push_back(Show(e));
            }
            if (was != is && is != MoonState::Clear) {
                e.kind = is == MoonState::Transit ? EventKind::TransitStart : EventKind::OccultationStart;
                events.push_back(Show(e));
            }
            if (s == LastInstantSeconds) continue;
            // With offsets 5, 7, 7, 6 the first 7 is listed, since 5 < 7 and 7 >= 7; at the second
            // 7 the offset no longer rises into it, so the maximum counts once.
            const double w0 = before.westOffset[i], w1 = here.westOffset[i], w2 = after.westOffset[i];
            if (w0 < w1 && w1 >= w2) events.push_back(Show({s, i, EventKind::ElongationWest, w1, here.northOffset[i]}));
            if (w0 > w1 && w1 <= w2) events.push_back(Show({s, i, EventKind::ElongationEast, w1, here.northOffset[i]}));
        }
        // Shifting the samples means the model runs once for each new second instead of three
        // times.
        before = here;
        here = after;
    }
    return events;
}

// Counts the lines that hold the word, not its occurrences: a line with the word twice still adds
// one.
int Count(const std::vector<std::string>& events, const std::string& word) {
    int n = 0;
    for (const std::string& e : events) n += e.find(word) != std::string::npos;
    return n;
}

TEST(EventSearch, FindsWhatEverySecondOfTheModelShows) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* holds;  // a text the list must hold, so the window shows what it is chosen for
    };
    const Case cases[] = {
        {"the shortest transit of Callisto in 0-9999, 45 seconds long, grazing the limb",
         "13/04/6966 00:00:00", "13/04/6966 18:00:00", "06:07:00 Callisto transit-start"},
        {"a grazing occultation of Callisto, 149 seconds", "01/11/2087 12:00:00", "02/11/2087 06:00:00",
         "18:58:51 Callisto occultation-start"},
        {"a grazing transit of Callisto in 1883", "26/03/1883 18:00:00", "27/03/1883 18:00:00",
         "00:39:46 Callisto transit-start"},
        {"a transit of Io that began before the window, and transits ending straight to clear at the limb",
         "02/01/2027 04:30:00", "03/01/2027 04:30:00", "06:16:04 Io transit-end"},
        {"a window that starts on the second a transit starts and ends on the second it ends",
         "02/01/2027 03:58:51", "02/01/2027 06:16:04", "03:58:51 Io transit-start"},
        {"the first day computed", "01/01/0000 00:00:00", "01/01/0000 23:59:59", "elongation"},
        {"the last day computed", "31/12/9999 00:00:00", "31/12/9999 23:59:59", "elongation"},
    };
    // The full lists must match in content and order. The count then makes sure that they did not
    // agree merely by both missing the event the window was chosen for.
    for (const Case& c : cases) {
        const std::vector<std::string> found = Search(At(c.from), At(c.to));
        const std::vector<std::string> expected = BruteForce(At(c.from), At(c.to));
        EXPECT_EQ(found, expected) << c.what;
        EXPECT_GE(Count(found, c.holds), 1) << c.what;
    }
    // This transit runs from 03:58:51 to 06:16:04, so a window opening at 04:30:00 begins inside
    // it and may list only its end.
    const std::vector<std::string> midTransit = Search(At("02/01/2027 04:30:00"), At("02/01/2027 07:00:00"));
    EXPECT_EQ(Count(midTransit, "Io transit-start"), 0) << "the start before the window is not listed";
    EXPECT_EQ(Count(midTransit, "Io transit-end"), 1);
}

TEST(EventSearch, AWindowSplitInTwoListsTheSameEventsOnce) {
    const int64_t from = At("2027-01-01T00:00Z"), to = At("2027-03-01T00:00Z");
    const std::vector<std::string> whole = Search(from, to);
    // The first two splits fall on the second before Io's transit starts and on the start itself,
    // so the event is once the first second of the later part and once the last second of the
    // earlier one.
    for (const char* split : {"2027-01-02T03:58:50Z", "2027-01-02T03:58:51Z", "2027-01-02T15:43:10Z", "2027-02-01T12:00Z"}) {
        std::vector<std::string> parts = Search(from, At(split));
        // The split second already belongs to the first part; without the + 1 an event on it would
        // be listed twice.
        const std::vector<std::string> rest = Search(At(split) + 1, to);
        parts.insert(parts.end(), rest.begin(), rest.end());
        EXPECT_EQ(parts, whole) << split;
    }
}

TEST(EventSearch, EachMoonAlternatesItsEventsOverCenturies) {
    // Over whole centuries, each start is followed by its own end and the elongations alternate:
    // nothing is missed and nothing is listed twice.
    for (const char* from : {"0005-01-01", "1995-01-01", "9990-01-01"}) {
        EventSearch search;
        const int64_t start = At(from);
        StartEventSearch(search, start, start + 3 * 365 * SecondsPerDay, AllMoons);
        // Disk events and elongations form two separate chains for each moon, since an elongation
        // can fall between an end and the next start. The arrays are indexed by moon number, so
        // entry 0 is unused.
        EventKind lastDisk[5] = {}, lastElongation[5] = {};
        bool seenDisk[5] = {}, seenElongation[5] = {};
        int64_t last = start;
        MoonEvent e;
        int events = 0;
        while (NextEvent(search, e)) {
            ++events;
            // Equal times are allowed, because two moons can have events in the same second.
            ASSERT_GE(e.seconds, last) << from << ": in time order";
            last = e.seconds;
            const bool elongation = e.kind == EventKind::ElongationEast || e.kind == EventKind::ElongationWest;
            // These are references, so the assignments at the end of the loop write back into the
            // chain chosen here. The first event of a chain is not checked: the window may open in
            // the middle of a transit.
            EventKind& previous = elongation ? lastElongation[e.moon] : lastDisk[e.moon];
            bool& seen = elongation ? seenElongation[e.moon] : seenDisk[e.moon];
            if (seen && elongation) {
                EXPECT_NE(e.kind, previous) << Show(e);
            }
            if (seen && !elongation) {
                const bool start = e.kind == EventKind::TransitStart || e.kind == EventKind::OccultationStart;
                // A start may follow an end of either kind, but an end must follow its own start.
                // That check relies on the enum listing each end directly after its start.
                const bool follows = start ? (previous == EventKind::TransitEnd || previous == EventKind::OccultationEnd)
                                           : static_cast<int>(e.kind) == static_cast<int>(previous) + 1;
                EXPECT_TRUE(follows) << Show(e);
            }
            seen = true;
            previous = e.kind;
        }
        // Io alone has about 400 transits and occultations and 400 elongations a year.
        EXPECT_GT(events, 3 * 2000) << from;
    }
}

TEST(EventSearch, TheSpeedBoundsHoldWithRoomToSpare) {
    // The largest change of the offsets in one second, at a spread of instants over 0-9999 with
    // each moon near conjunction and near elongation among them, stays well below the bounds.
    double most[5][2] = {};
    for (int64_t s = FirstInstantSeconds + 1; s < LastInstantSeconds - 1; s += 77777777) {
        // Forty samples 36720 seconds apart cover 17 days, a little more than one orbit of
        // Callisto, the slowest of the four.
        for (int64_t offset = 0; offset < 86400 * 17; offset += 86400 * 17 / 40) {
            MoonEphemeris a, b;
            ComputeAtSecond(s + offset, a);
            ComputeAtSecond(s + offset + 1, b);
            for (int i = 1; i <= 4; ++i) {
                most[i][0] = std::fmax(most[i][0], std::fabs(b.westOffset[i] - a.westOffset[i]));
                most[i][1] = std::fmax(most[i][1], std::fabs(b.northOffset[i] - a.northOffset[i]));
            }
        }
    }
    for (int i = 1; i <= 4; ++i) {
        const SpeedBounds bound = SpeedBoundsOf(i);
        // The west speed is held from both sides: for a bound of 1.2, the largest step seen must
        // lie between about 0.92 and 1.09. The north speed is checked only from above.
        EXPECT_LT(most[i][0], bound.west / 1.1) << moonNames[i];
        EXPECT_LT(most[i][1], bound.north / 1.2) << moonNames[i];
        EXPECT_GT(most[i][0], bound.west / 1.3) << moonNames[i] << ": the bound is not loose either";
    }
}

}  // namespace
