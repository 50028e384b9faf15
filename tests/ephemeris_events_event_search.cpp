// The event search against the plainest search there is: the theory at every second, judged
// by the listing rule in its own words. Over the screen's model, over a small theory of
// circles with every phenomenon, grazing ones, and moons that go from one hiding straight
// into the other, and over the precise theory of korvel-positions --precise, in UT and in TT,
// with and without the contacts.
#include "ephemeris/events/event_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/moon_model.h"
#include "ephemeris/precise/precise_theory.h"
#include "tests/support/circles_theory.h"

namespace {

constexpr uint8_t AllMoons = 0x1e;
constexpr int Occultation = static_cast<int>(Phenomenon::Occultation);
constexpr int Shadow = static_cast<int>(Phenomenon::Shadow);
constexpr int Eclipse = static_cast<int>(Phenomenon::Eclipse);

int64_t At(const char* text) {
    const InstantReading r = ReadInstant(text, 0);
    EXPECT_EQ(r.fault, nullptr) << text;
    return r.seconds;
}

std::string Show(const MoonEvent& e) {
    const CivilTime t = CivilFromSeconds(e.seconds);
    char text[160];
    std::snprintf(text, sizeof text, "%02u/%02u/%04lld %02d:%02d:%02d %s %s w=%.17g n=%.17g jd=%.17g", t.day, t.month,
                  static_cast<long long>(t.year), t.secondOfDay / 3600, t.secondOfDay / 60 % 60, t.secondOfDay % 60,
                  moonNames[e.moon], EventName(e.kind), e.west, e.north, e.julianDay);
    return text;
}

std::vector<std::string> Search(const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons = AllMoons,
                                bool contacts = false) {
    EventSearch search;
    StartEventSearch(search, theory, from, to, moons, false, contacts);
    std::vector<std::string> events;
    MoonEvent e;
    while (NextEvent(search, e)) events.push_back(Show(e));
    return events;
}

// The theory at one second, with the contacts when they are asked for.
struct Look {
    MoonSky sky;
    ContactSky contacts;
};

Look LookAt(const MoonTheory& theory, int64_t seconds, bool contacts) {
    Look look;
    if (contacts) {
        theory.computeContacts(seconds, AllMoons, look.sky, look.contacts);
    } else {
        theory.compute(seconds, AllMoons, look.sky);
    }
    return look;
}

MoonSky SkyAt(const MoonTheory& theory, int64_t seconds) { return LookAt(theory, seconds, false).sky; }

bool Hidden(const MoonView& v) { return v.on[Occultation] || v.on[Eclipse]; }

// A phenomenon's contacts in the rule's words: the Touch and the Whole of a transit, an
// occultation and an eclipse (none for a shadow), the kind of its contact 1, and what hides it
// the other way (-1: nothing).
struct ContactRule {
    int touch;
    EventKind first;
    int hiddenBy;
};
const ContactRule contactRules[PhenomenonCount] = {
    {static_cast<int>(Contact::TransitTouch), EventKind::TransitContact1, -1},
    {static_cast<int>(Contact::OccultationTouch), EventKind::OccultationContact1, Eclipse},
    {-1, EventKind::TransitContact1, -1},
    {static_cast<int>(Contact::EclipseTouch), EventKind::EclipseContact1, Occultation},
};

// Every second from..to (within the theory's seconds), each moon in turn:
//   - what ends at s: a phenomenon on at s - 1 and off at s; an occultation or an eclipse only
//     when the moon is in sight at s (neither holds then);
//   - then what starts at s: off at s - 1, on at s; an occultation or an eclipse only when the
//     moon was in sight at s - 1;
//   each in the order transit, occultation, shadow, eclipse, a shadow's with the shadow's
//   offsets;
//   - with contacts, about each end contact 3 before it (its Whole held at s - 1 and no longer
//     at s) and contact 4 after it (its Touch), about each start contact 1 before it (its Touch
//     holds at s, not at s - 1) and contact 2 after it (its Whole); an occultation's not when
//     the moon's centre is eclipsed, an eclipse's not when it is behind the disk, at s - 1 for
//     contacts 1 and 2 and at s for 3 and 4;
//   - then an elongation where the west offset rises to s and does not rise after it (a fall,
//     or a tie whose later second is then not an extreme), or the same falling.
std::vector<std::string> BruteForce(const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons = AllMoons,
                                    bool contacts = false) {
    from = from > theory.firstSecond ? from : theory.firstSecond;
    to = to < theory.lastSecond ? to : theory.lastSecond;
    std::vector<std::string> events;
    // A change at a second needs the second before it.
    int64_t s = from > theory.firstSecond ? from : from + 1;
    Look before = LookAt(theory, s - 1, contacts), here = LookAt(theory, s, contacts), after;
    const EventKind starts[4] = {EventKind::TransitStart, EventKind::OccultationStart, EventKind::ShadowStart,
                                 EventKind::EclipseStart};
    const EventKind ends[4] = {EventKind::TransitEnd, EventKind::OccultationEnd, EventKind::ShadowEnd,
                               EventKind::EclipseEnd};
    for (; s <= to; ++s) {
        if (s < theory.lastSecond) after = LookAt(theory, s + 1, contacts);
        for (int i = 1; i <= 4; ++i) {
            if ((moons >> i & 1) == 0) continue;
            const MoonView &was = before.sky.moon[i], &is = here.sky.moon[i];
            const MoonContacts &had = before.contacts.moon[i], &has = here.contacts.moon[i];
            // Contact number n of phenomenon p, if it comes at s and is seen.
            const auto contact = [&](int p, int n) {
                const ContactRule& rule = contactRules[p];
                if (!contacts || rule.touch < 0) return;
                const int c = rule.touch + (n == 1 || n == 4 ? 0 : 1);
                const bool comes = n <= 2 ? !had.on[c] && has.on[c] : had.on[c] && !has.on[c];
                const bool hidden = rule.hiddenBy >= 0 && (n <= 2 ? was : is).on[rule.hiddenBy];
                if (!comes || hidden) return;
                events.push_back(Show({s, i, static_cast<EventKind>(static_cast<int>(rule.first) + n - 1), is.west,
                                       is.north, here.sky.julianDay}));
            };
            for (int pass = 0; pass < 2; ++pass) {
                for (int p = 0; p < PhenomenonCount; ++p) {
                    contact(p, pass == 0 ? 3 : 1);
                    const bool ending = pass == 0 && was.on[p] && !is.on[p];
                    const bool starting = pass == 1 && !was.on[p] && is.on[p];
                    const bool hides = p == Occultation || p == Eclipse;
                    const bool shadow = p == Shadow;
                    if ((ending && !(hides && Hidden(is))) || (starting && !(hides && Hidden(was)))) {
                        events.push_back(Show({s, i, ending ? ends[p] : starts[p], shadow ? is.shadowWest : is.west,
                                               shadow ? is.shadowNorth : is.north, here.sky.julianDay}));
                    }
                    contact(p, pass == 0 ? 4 : 2);
                }
            }
            if (s == theory.lastSecond) continue;
            const double w0 = was.west, w1 = is.west, w2 = after.sky.moon[i].west;
            if (w0 < w1 && w1 >= w2) events.push_back(Show({s, i, EventKind::ElongationWest, w1, is.north, here.sky.julianDay}));
            if (w0 > w1 && w1 <= w2) events.push_back(Show({s, i, EventKind::ElongationEast, w1, is.north, here.sky.julianDay}));
        }
        before = here;
        here = after;
    }
    return events;
}

int Count(const std::vector<std::string>& events, const std::string& word) {
    int n = 0;
    for (const std::string& e : events) n += e.find(word) != std::string::npos;
    return n;
}

struct Window {
    const char* what;
    const char* from;
    const char* to;
    std::vector<const char*> holds;  // texts the list must hold, so the window shows what it is chosen for
};

void ExpectTheScan(const MoonTheory& theory, const Window& c, bool contacts = false) {
    const std::vector<std::string> found = Search(theory, At(c.from), At(c.to), AllMoons, contacts);
    const std::vector<std::string> expected = BruteForce(theory, At(c.from), At(c.to), AllMoons, contacts);
    EXPECT_EQ(found, expected) << c.what;
    for (const char* text : c.holds) EXPECT_GE(Count(found, text), 1) << c.what << ": " << text;
}

TEST(EventSearch, FindsWhatEverySecondOfTheModelShows) {
    const Window cases[] = {
        {"the shortest transit of Callisto in 0-9999, 45 seconds long, grazing the limb",
         "13/04/6966 00:00:00", "13/04/6966 18:00:00", {"06:07:00 Callisto transit-start"}},
        {"a grazing occultation of Callisto, 149 seconds", "01/11/2087 12:00:00", "02/11/2087 06:00:00",
         {"18:58:51 Callisto occultation-start"}},
        {"a grazing transit of Callisto in 1883", "26/03/1883 18:00:00", "27/03/1883 18:00:00",
         {"00:39:46 Callisto transit-start"}},
        {"a transit of Io that began before the window, and transits ending straight to clear at the limb",
         "02/01/2027 04:30:00", "03/01/2027 04:30:00", {"06:16:04 Io transit-end"}},
        {"a window that starts on the second a transit starts and ends on the second it ends",
         "02/01/2027 03:58:51", "02/01/2027 06:16:04", {"03:58:51 Io transit-start"}},
        {"the first day computed", "01/01/0000 00:00:00", "01/01/0000 23:59:59", {"elongation"}},
        {"the last day computed", "31/12/9999 00:00:00", "31/12/9999 23:59:59", {"elongation"}},
    };
    for (const Window& c : cases) ExpectTheScan(ModelTheory(), c);
    const std::vector<std::string> midTransit = Search(ModelTheory(), At("02/01/2027 04:30:00"), At("02/01/2027 07:00:00"));
    EXPECT_EQ(Count(midTransit, "Io transit-start"), 0) << "the start before the window is not listed";
    EXPECT_EQ(Count(midTransit, "Io transit-end"), 1);
}

TEST(EventSearch, FindsWhatEverySecondOfATheoryWithShadowsShows) {
    const Window cases[] = {
        {"the Sun east: Io and Europa go from eclipse straight into occultation, and shadows cross",
         "2000-06-01T00:00Z", "2000-06-03T00:00Z",
         {"20:30:17 Io eclipse-start", "23:31:23 Io occultation-end", "Europa eclipse-start", "Europa occultation-end",
          "Io shadow-start", "Io shadow-end", "Io transit-start", "Io transit-end", "elongation-east",
          "elongation-west"}},
        {"the Sun west: Io is occulted first, eclipsed behind the disk, and comes out of the shadow in sight",
         "2000-01-02T12:00Z", "2000-01-04T00:00Z",
         {"12:32:09 Io occultation-start", "15:53:20 Io eclipse-end", "Europa shadow-start"}},
        {"Callisto's transit of 4 seconds, grazing the limb, and its shadow's",
         "1991-01-09T05:00Z", "1991-01-09T08:30Z",
         {"05:36:53 Callisto transit-start", "05:36:57 Callisto transit-end", "Callisto shadow-start"}},
        {"Callisto's eclipse of 67 seconds, grazing the umbra, clear of the disk", "2029-07-08T12:00Z",
         "2029-07-09T06:00Z", {"04:11:59 Callisto eclipse-start", "04:13:06 Callisto eclipse-end",
                               "Callisto occultation-start"}},
        {"a window that starts on the second an eclipse starts and ends on the second an occultation ends",
         "2000-06-01T20:30:17Z", "2000-06-01T23:31:23Z", {"20:30:17 Io eclipse-start", "23:31:23 Io occultation-end"}},
        {"a window from within an eclipse behind the disk: the occultation's end is listed, nothing before",
         "2000-06-01T22:00Z", "2000-06-02T00:00Z", {"23:31:23 Io occultation-end"}},
        {"the first day the theory holds, the search reaching back before it",
         "1989-12-30T00:00Z", "1990-01-02T00:00Z", {"01/01/1990", "elongation"}},
        {"the last day it holds, the search reaching on after it", "2039-12-30T00:00Z", "2040-01-02T00:00Z",
         {"31/12/2039", "elongation"}},
    };
    for (const Window& c : cases) ExpectTheScan(CirclesTheory(), c);
    const std::vector<std::string> late = Search(CirclesTheory(), At("2000-06-01T22:00Z"), At("2000-06-02T00:00Z"));
    EXPECT_EQ(Count(late, "Io eclipse"), 0) << "an eclipse that ends behind the disk is not seen";
    EXPECT_EQ(Count(late, "Io occultation-start"), 0) << "nor an occultation that starts in the shadow";
    const std::vector<std::string> beyond = Search(CirclesTheory(), At("2040-01-01T00:00Z"), At("2041-01-01T00:00Z"));
    EXPECT_TRUE(beyond.empty()) << "nothing past the seconds the theory is valid for";
}

// The precise theory, scanned second by second over windows that hold each kind of event of
// each moon, the grazing ones and the hidden ones among them (a few seconds of scanning).
TEST(EventSearch, FindsWhatEverySecondOfThePreciseTheoryShows) {
    const Window cases[] = {
        {"near opposition: Io goes from eclipse straight into occultation, and neither its occultation's start "
         "nor its eclipse's end is seen; Europa's transit and shadow; elongations of every moon",
         "2026-01-01T00:00Z", "2026-01-02T12:00Z",
         {"15:45:08 Io eclipse-start", "18:15:08 Io occultation-end", "02:00:28 Europa shadow-start",
          "Europa transit-end", "Io elongation-west", "Io elongation-east", "Ganymede elongation-west",
          "Callisto eclipse-start"}},
        {"Callisto's grazing transit, three and a half minutes long", "2031-10-04T11:00Z", "2031-10-04T13:00Z",
         {"12:01:15 Callisto transit-start", "12:04:48 Callisto transit-end"}},
        {"near quadrature: Io's transit starts 76 s after it crosses the dark limb, its eclipse ends in sight; "
         "the shadows fall far from the moons", "2026-04-10T14:00Z", "2026-04-11T18:30Z",
         {"14:26:45 Io transit-start", "20:49:44 Io eclipse-end", "17:16:00 Io occultation-start",
          "Io shadow-start", "Io shadow-end", "Europa shadow-end"}},
        {"Callisto's grazing shadow, ten minutes on the disk", "2025-05-20T19:00Z", "2025-05-20T20:30Z",
         {"19:43:41 Callisto shadow-start", "19:53:28 Callisto shadow-end"}},
        {"Callisto's shortest occultation of the decade, all of it within its eclipse", "2028-03-15T21:30Z",
         "2028-03-16T00:30Z", {"21:43:50 Callisto eclipse-start", "00:09:35 Callisto eclipse-end"}},
    };
    for (const Window& c : cases) ExpectTheScan(PreciseTheory(TimeScale::UT), c);
    // Io disappears into the shadow and reappears from behind the disk; its occultation starts
    // (15:58:24) and its eclipse ends (18:01:48) unseen in between.
    const std::vector<std::string> io =
        Search(PreciseTheory(TimeScale::UT), At("2026-01-01T15:00Z"), At("2026-01-01T19:00Z"), 0x02);
    ASSERT_EQ(io.size(), 2u);
    EXPECT_NE(io[0].find("15:45:08 Io eclipse-start"), std::string::npos) << io[0];
    EXPECT_NE(io[1].find("18:15:08 Io occultation-end"), std::string::npos) << io[1];
    EXPECT_EQ(Count(Search(PreciseTheory(TimeScale::UT), At("2028-03-15T21:30Z"), At("2028-03-16T00:30Z"), 0x10),
                    "occultation"),
              0)
        << "an occultation within an eclipse shows nothing";
}

// With contacts, the precise theory scanned second by second over windows that hold each
// contact of each kind, hidden ones and grazes among them.
TEST(EventSearch, FindsTheContactsEverySecondOfThePreciseTheoryShows) {
    const Window cases[] = {
        {"near opposition: Io fades into the shadow in sight, its occultation's first contacts are hidden in it "
         "and the eclipse's last behind the disk; Europa's transit and its shadow", "2026-01-01T00:00Z",
         "2026-01-01T20:00Z",
         {"15:42:57 Io eclipse-contact-1", "15:45:08 Io eclipse-start", "15:47:18 Io eclipse-contact-2",
          "18:13:20 Io occultation-contact-3", "18:16:57 Io occultation-contact-4", "02:26:49 Europa transit-contact-1",
          "02:30:43 Europa transit-contact-2", "05:18:06 Europa transit-contact-3", "05:21:59 Europa transit-contact-4"}},
        {"Callisto's disk grazing the limb in front: contacts 1 and 4 alone", "2025-05-20T13:00Z", "2025-05-20T16:00Z",
         {"13:46:35 Callisto transit-contact-1", "14:51:37 Callisto transit-contact-4"}},
        {"Callisto's disk grazing the penumbra", "2025-04-08T19:30Z", "2025-04-08T21:30Z",
         {"20:16:40 Callisto eclipse-contact-1", "20:56:37 Callisto eclipse-contact-4"}},
        {"Callisto's disk grazing the limb behind", "2025-05-12T01:00Z", "2025-05-12T03:30Z",
         {"01:49:12 Callisto occultation-contact-1", "02:40:30 Callisto occultation-contact-4"}},
        {"Callisto's transit of three and a half minutes, its disk never wholly on the disk", "2031-10-04T11:00Z",
         "2031-10-04T13:00Z",
         {"11:23:36 Callisto transit-contact-1", "12:01:15 Callisto transit-start", "12:42:27 Callisto transit-contact-4"}},
        {"Callisto behind the disk within its eclipse: the occultation's first contact is seen before the centre is "
         "eclipsed, the eclipse's second hidden behind the disk", "2028-03-15T21:00Z", "2028-03-16T01:00Z",
         {"21:27:36 Callisto eclipse-contact-1", "21:28:02 Callisto occultation-contact-1",
          "23:49:40 Callisto eclipse-contact-3", "00:25:48 Callisto eclipse-contact-4"}},
        {"near quadrature: Io goes behind the disk in sight, is eclipsed there (the eclipse's first contacts hidden) "
         "and comes out of the shadow far from the disk", "2026-04-10T16:30Z", "2026-04-10T21:30Z",
         {"17:14:13 Io occultation-contact-1", "17:17:48 Io occultation-contact-2", "20:47:35 Io eclipse-contact-3",
          "20:51:53 Io eclipse-contact-4"}},
    };
    for (const Window& c : cases) ExpectTheScan(PreciseTheory(TimeScale::UT), c, true);
    const MoonTheory& precise = PreciseTheory(TimeScale::UT);
    const std::vector<std::string> io = Search(precise, At("2026-01-01T15:00Z"), At("2026-01-01T19:00Z"), 0x02, true);
    for (const char* hidden : {"occultation-contact-1", "occultation-contact-2", "eclipse-contact-3", "eclipse-contact-4"})
        EXPECT_EQ(Count(io, hidden), 0) << hidden << ": hidden the other way";
    const std::vector<std::string> quadrature =
        Search(precise, At("2026-04-10T16:30Z"), At("2026-04-10T21:30Z"), 0x02, true);
    EXPECT_EQ(Count(quadrature, "Io eclipse-contact-1") + Count(quadrature, "Io eclipse-contact-2"), 0)
        << "an eclipse that begins behind the disk shows none of its first contacts";
    const std::vector<std::string> graze = Search(precise, At("2025-05-20T13:00Z"), At("2025-05-20T16:00Z"), 0x10, true);
    EXPECT_EQ(Count(graze, "Callisto transit-contact-2") + Count(graze, "Callisto transit-contact-3"), 0);
    // Without contacts, the list is the list without them, event for event.
    std::vector<std::string> centres;
    for (const std::string& e : Search(precise, At("2026-01-01T00:00Z"), At("2026-01-03T00:00Z"), AllMoons, true))
        if (e.find("-contact-") == std::string::npos) centres.push_back(e);
    EXPECT_EQ(centres, Search(precise, At("2026-01-01T00:00Z"), At("2026-01-03T00:00Z")));
    EXPECT_EQ(Search(ModelTheory(), At("2027-01-01T00:00Z"), At("2027-01-03T00:00Z"), AllMoons, true),
              Search(ModelTheory(), At("2027-01-01T00:00Z"), At("2027-01-03T00:00Z")))
        << "a theory without contacts gives none";
}

// A window cut anywhere, on a contact or a second before it, lists each contact once.
TEST(EventSearch, AWindowSplitInTwoListsEachContactOnce) {
    const MoonTheory& precise = PreciseTheory(TimeScale::UT);
    const int64_t from = At("2025-12-31T00:00Z"), to = At("2026-01-03T00:00Z");
    const std::vector<std::string> whole = Search(precise, from, to, AllMoons, true);
    for (const char* split : {"2026-01-01T15:42:55Z", "2026-01-01T15:42:56Z", "2026-01-01T15:56:33Z",
                              "2026-01-01T15:56:34Z", "2026-01-01T18:16:54Z", "2026-01-01T18:16:55Z"}) {
        std::vector<std::string> parts = Search(precise, from, At(split), AllMoons, true);
        const std::vector<std::string> rest = Search(precise, At(split) + 1, to, AllMoons, true);
        parts.insert(parts.end(), rest.begin(), rest.end());
        EXPECT_EQ(parts, whole) << "split at " << split;
    }
}

// An almanac's list of the first nine days of January 2016 (tests/data/jupiter_phenomena_2016.txt,
// to the minute, an eclipse at its midpoint): each of its phenomena is one of the precise list's,
// of the same moon and kind, within a minute, and the precise list holds nothing else. The
// eclipses are the test of half light: timed at the umbra's edge they came up to 4.5 minutes off.
TEST(EventSearch, ThePreciseListIsAnAlmanacsToTheMinute) {
    struct Listed {
        int64_t seconds;
        int moon;
        EventKind kind;
    };
    const char* const numerals[5] = {"", "I", "II", "III", "IV"};
    const struct {
        const char* word;
        EventKind kind;
    } kinds[] = {{"Ec.D", EventKind::EclipseStart},     {"Ec.R", EventKind::EclipseEnd},
                 {"Oc.D", EventKind::OccultationStart}, {"Oc.R", EventKind::OccultationEnd},
                 {"Tr.I", EventKind::TransitStart},     {"Tr.E", EventKind::TransitEnd},
                 {"Sh.I", EventKind::ShadowStart},      {"Sh.E", EventKind::ShadowEnd}};
    std::vector<Listed> listed;
    std::ifstream file(std::string(KORVEL_TEST_DATA) + "/jupiter_phenomena_2016.txt");
    ASSERT_TRUE(file.good());
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string date, time, what;
        fields >> date >> time >> what;
        const std::size_t dot = what.find('.');
        Listed l{At((date + "T" + time + "Z").c_str()), 0, EventKind::ElongationWest};
        for (int i = 1; i <= 4; ++i) l.moon = what.substr(0, dot) == numerals[i] ? i : l.moon;
        for (const auto& k : kinds) l.kind = what.substr(dot + 1) == k.word ? k.kind : l.kind;
        ASSERT_TRUE(l.moon != 0 && l.kind != EventKind::ElongationWest) << line;
        listed.push_back(l);
    }
    ASSERT_EQ(listed.size(), 60u);
    EventSearch search;
    StartEventSearch(search, PreciseTheory(TimeScale::UT), At("2016-01-01T00:00Z"), At("2016-01-09T23:59:59Z"), AllMoons);
    std::vector<MoonEvent> found;
    for (MoonEvent e; NextEvent(search, e);) {
        if (e.kind != EventKind::ElongationEast && e.kind != EventKind::ElongationWest) found.push_back(e);
    }
    ASSERT_EQ(found.size(), listed.size()) << "the same phenomena, none more";
    std::vector<double> apart;
    for (const Listed& l : listed) {
        const auto match = std::find_if(found.begin(), found.end(), [&](const MoonEvent& e) {
            return e.moon == l.moon && e.kind == l.kind && std::llabs(e.seconds - l.seconds) <= 60;
        });
        ASSERT_NE(match, found.end()) << moonNames[l.moon] << " " << EventName(l.kind) << " near " << l.seconds;
        apart.push_back(std::fabs(static_cast<double>(match->seconds - l.seconds)));
        found.erase(match);
    }
    std::sort(apart.begin(), apart.end());
    // Rounding to the minute alone leaves a median of 15 s.
    EXPECT_LT(apart[apart.size() / 2], 30) << "the median";
}

TEST(EventSearch, ThePreciseTheoryIsSearchedToTheEdgesOfItsSpan) {
    for (TimeScale scale : {TimeScale::UT, TimeScale::TT}) {
        const MoonTheory& theory = PreciseTheory(scale);
        struct Case {
            const char* what;
            int64_t from, to;
        };
        const Case cases[] = {
            {"the first hours it holds, the search reaching back before them", theory.firstSecond - 3600,
             theory.firstSecond + 20 * 3600},
            {"the last hours it holds, the search reaching on after them", theory.lastSecond - 20 * 3600,
             theory.lastSecond + 3600},
        };
        for (const Case& c : cases) {
            const std::vector<std::string> found = Search(theory, c.from, c.to);
            EXPECT_EQ(found, BruteForce(theory, c.from, c.to)) << c.what;
            EXPECT_GE(Count(found, "elongation"), 1) << c.what;
        }
        EXPECT_TRUE(Search(theory, theory.lastSecond + 1, theory.lastSecond + 86400).empty());
    }
}

// The same sky counted in TT: each event of the UT list comes in the TT list at the TT of its
// UT second, to within the second that each count rounds to (a change between two seconds is
// listed at the later one of either count), and nothing else comes.
TEST(EventSearch, TheTtListIsTheUtListInTerrestrialTime) {
    struct Case {
        const char* from;
        const char* to;
    };
    // No event within minutes of the windows' ends, so that both lists hold the same ones.
    bool kinds[10] = {};
    for (const Case& c : {Case{"2026-01-01T00:00Z", "2026-01-09T00:00Z"}, Case{"1610-01-07T00:00Z", "1610-01-15T00:00Z"},
                          Case{"2400-06-01T00:00Z", "2400-06-09T00:00Z"}}) {
        const int64_t from = At(c.from), to = At(c.to);
        EventSearch ut, tt;
        StartEventSearch(ut, PreciseTheory(TimeScale::UT), from, to, AllMoons);
        StartEventSearch(tt, PreciseTheory(TimeScale::TT), std::llround(TtSecondsOf(from, TimeScale::UT)),
                         std::llround(TtSecondsOf(to, TimeScale::UT)), AllMoons);
        std::vector<MoonEvent> inUt, inTt;
        for (MoonEvent e; NextEvent(ut, e);) inUt.push_back(e);
        for (MoonEvent e; NextEvent(tt, e);) inTt.push_back(e);
        ASSERT_EQ(inUt.size(), inTt.size()) << c.from;
        EXPECT_GT(inUt.size(), 60u) << c.from;
        for (std::size_t k = 0; k < inUt.size(); ++k) {
            const MoonEvent &u = inUt[k], &t = inTt[k];
            kinds[static_cast<int>(u.kind)] = true;
            EXPECT_GT(u.seconds - from, 600) << Show(u);
            EXPECT_GT(to - u.seconds, 600) << Show(u);
            EXPECT_EQ(u.moon, t.moon) << Show(u) << " / " << Show(t);
            EXPECT_EQ(u.kind, t.kind) << Show(u) << " / " << Show(t);
            const double apart = static_cast<double>(t.seconds) - TtSecondsOf(u.seconds, TimeScale::UT);
            const bool elongation = u.kind == EventKind::ElongationEast || u.kind == EventKind::ElongationWest;
            // An extreme is the whole second nearest it, within half a second of it on either count.
            EXPECT_LT(std::fabs(apart), elongation ? 1.0 + 1e-6 : 1.0) << Show(u) << " / " << Show(t);
            EXPECT_DOUBLE_EQ(t.julianDay, 2440587.5 + static_cast<double>(t.seconds) / 86400) << "the Julian day in TT";
        }
    }
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(kinds[k]) << EventName(static_cast<EventKind>(k)) << " in no window";
}

// A theory in steps of one second, so that many things change at once: Io and Europa in
// transit with their shadows at seconds 1, 4, 7, ... and occulted and eclipsed at 2, 5, 8, ...;
// Ganymede occulted at 2, 5, ... and eclipsed at 3, 6, ...; every moon at its western elongation
// at second 11. Each phenomenon is calm for no second.
void StepCompute(int64_t seconds, uint8_t moons, MoonSky& sky) {
    sky.julianDay = static_cast<double>(seconds);
    const int phase = static_cast<int>(seconds % 3);
    for (int i = 1; i <= 4; ++i) {
        if ((moons >> i & 1) == 0) continue;
        MoonView& v = sky.moon[i];
        v = MoonView{};
        const double fromPeak = static_cast<double>(seconds - 11);
        v.west = 10 - fromPeak * fromPeak;
        v.angle = NormalizeAngle(1.5707963267948966 + fromPeak * 1e-4);
        const bool ganymede = i == 3;
        v.on[static_cast<int>(Phenomenon::Transit)] = !ganymede && phase == 1;
        v.on[Shadow] = !ganymede && phase == 1;
        v.on[Occultation] = phase == 2;
        v.on[Eclipse] = ganymede ? phase == 0 : phase == 2;
    }
}

// The same with every contact condition changing with its phenomenon.
void StepContacts(int64_t seconds, uint8_t moons, MoonSky& sky, ContactSky& contacts) {
    StepCompute(seconds, moons, sky);
    for (int i = 1; i <= 4; ++i) {
        if ((moons >> i & 1) == 0) continue;
        const bool* on = sky.moon[i].on;
        const bool held[ContactCount] = {on[0], on[0], on[Occultation], on[Occultation], on[Eclipse], on[Eclipse]};
        for (int c = 0; c < ContactCount; ++c) contacts.moon[i].on[c] = held[c];
    }
}

TEST(EventSearch, EventsOfOneSecondComeInTheirOrder) {
    const MoonTheory steps{"steps", 0x0f, 0, 1000000, StepCompute};
    std::vector<std::string> listed;
    EventSearch search;
    StartEventSearch(search, steps, 10, 12, 0x0e);
    MoonEvent e;
    while (NextEvent(search, e)) {
        listed.push_back(std::to_string(e.seconds) + " " + moonNames[e.moon] + " " + EventName(e.kind));
    }
    const std::vector<std::string> expected = {
        "10 Io transit-start", "10 Io shadow-start",
        "10 Europa transit-start", "10 Europa shadow-start",
        "10 Ganymede eclipse-end",
        // What ends before what starts, then the elongation.
        "11 Io transit-end", "11 Io shadow-end", "11 Io occultation-start", "11 Io eclipse-start",
        "11 Io elongation-west",
        "11 Europa transit-end", "11 Europa shadow-end", "11 Europa occultation-start", "11 Europa eclipse-start",
        "11 Europa elongation-west",
        "11 Ganymede occultation-start", "11 Ganymede elongation-west",
        // Ganymede goes from behind the disk straight into the shadow: neither shows.
        "12 Io occultation-end", "12 Io eclipse-end",
        "12 Europa occultation-end", "12 Europa eclipse-end",
    };
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(Search(steps, 10, 12, 0x0e), BruteForce(steps, 10, 12, 0x0e)) << "and the scan lists the same";

    MoonTheory touching = steps;
    touching.computeContacts = StepContacts;
    listed.clear();
    StartEventSearch(search, touching, 10, 12, 0x0e, false, true);
    while (NextEvent(search, e)) {
        listed.push_back(std::to_string(e.seconds) + " " + moonNames[e.moon] + " " + EventName(e.kind));
    }
    const std::vector<std::string> withContacts = {
        "10 Io transit-contact-1", "10 Io transit-start", "10 Io transit-contact-2", "10 Io shadow-start",
        "10 Europa transit-contact-1", "10 Europa transit-start", "10 Europa transit-contact-2", "10 Europa shadow-start",
        "10 Ganymede eclipse-contact-3", "10 Ganymede eclipse-end", "10 Ganymede eclipse-contact-4",
        // About each end contacts 3 and 4, about each start 1 and 2.
        "11 Io transit-contact-3", "11 Io transit-end", "11 Io transit-contact-4", "11 Io shadow-end",
        "11 Io occultation-contact-1", "11 Io occultation-start", "11 Io occultation-contact-2",
        "11 Io eclipse-contact-1", "11 Io eclipse-start", "11 Io eclipse-contact-2", "11 Io elongation-west",
        "11 Europa transit-contact-3", "11 Europa transit-end", "11 Europa transit-contact-4", "11 Europa shadow-end",
        "11 Europa occultation-contact-1", "11 Europa occultation-start", "11 Europa occultation-contact-2",
        "11 Europa eclipse-contact-1", "11 Europa eclipse-start", "11 Europa eclipse-contact-2",
        "11 Europa elongation-west",
        "11 Ganymede occultation-contact-1", "11 Ganymede occultation-start", "11 Ganymede occultation-contact-2",
        "11 Ganymede elongation-west",
        "12 Io occultation-contact-3", "12 Io occultation-end", "12 Io occultation-contact-4",
        "12 Io eclipse-contact-3", "12 Io eclipse-end", "12 Io eclipse-contact-4",
        "12 Europa occultation-contact-3", "12 Europa occultation-end", "12 Europa occultation-contact-4",
        "12 Europa eclipse-contact-3", "12 Europa eclipse-end", "12 Europa eclipse-contact-4",
        // Ganymede from behind the disk straight into the shadow: none of their contacts shows.
    };
    EXPECT_EQ(listed, withContacts);
    EXPECT_EQ(Search(touching, 10, 12, 0x0e, true), BruteForce(touching, 10, 12, 0x0e, true))
        << "and the scan lists the same";
}

TEST(EventSearch, AWindowSplitInTwoListsTheSameEventsOnce) {
    struct Case {
        const MoonTheory& theory;
        const char* from;
        const char* to;
        std::vector<const char*> splits;
    };
    const Case cases[] = {
        {ModelTheory(), "2027-01-01T00:00Z", "2027-03-01T00:00Z",
         {"2027-01-02T03:58:50Z", "2027-01-02T03:58:51Z", "2027-01-02T15:43:10Z", "2027-02-01T12:00Z"}},
        // Splits on, and a second before, a hidden reappearance, a listed one and a disappearance.
        {CirclesTheory(), "2000-05-25T00:00Z", "2000-06-20T00:00Z",
         {"2000-06-01T20:30:16Z", "2000-06-01T20:30:17Z", "2000-06-01T23:31:22Z", "2000-06-01T23:31:23Z",
          "2000-06-10T12:00Z"}},
        // Io's eclipse start, its hidden occultation start and eclipse end, its occultation end.
        {PreciseTheory(TimeScale::UT), "2025-12-30T00:00Z", "2026-01-04T00:00Z",
         {"2026-01-01T15:45:07Z", "2026-01-01T15:45:08Z", "2026-01-01T15:58:23Z", "2026-01-01T15:58:24Z",
          "2026-01-01T18:01:47Z", "2026-01-01T18:01:48Z", "2026-01-01T18:15:07Z", "2026-01-01T18:15:08Z"}},
    };
    for (const Case& c : cases) {
        const int64_t from = At(c.from), to = At(c.to);
        const std::vector<std::string> whole = Search(c.theory, from, to);
        for (const char* split : c.splits) {
            std::vector<std::string> parts = Search(c.theory, from, At(split));
            const std::vector<std::string> rest = Search(c.theory, At(split) + 1, to);
            parts.insert(parts.end(), rest.begin(), rest.end());
            EXPECT_EQ(parts, whole) << c.theory.name << " split at " << split;
        }
    }
}

TEST(EventSearch, EachMoonAlternatesItsEventsOverCenturies) {
    // Over whole centuries, each start is followed by its own end and the elongations alternate:
    // nothing is missed and nothing is listed twice.
    for (const char* from : {"0005-01-01", "1995-01-01", "9990-01-01"}) {
        EventSearch search;
        const int64_t start = At(from);
        StartEventSearch(search, ModelTheory(), start, start + 3 * 365 * SecondsPerDay, AllMoons);
        EventKind lastDisk[5] = {}, lastElongation[5] = {};
        bool seenDisk[5] = {}, seenElongation[5] = {};
        int64_t last = start;
        MoonEvent e;
        int events = 0;
        while (NextEvent(search, e)) {
            ++events;
            ASSERT_GE(e.seconds, last) << from << ": in time order";
            last = e.seconds;
            const bool elongation = e.kind == EventKind::ElongationEast || e.kind == EventKind::ElongationWest;
            EventKind& previous = elongation ? lastElongation[e.moon] : lastDisk[e.moon];
            bool& seen = elongation ? seenElongation[e.moon] : seenDisk[e.moon];
            if (seen && elongation) {
                EXPECT_NE(e.kind, previous) << Show(e);
            }
            if (seen && !elongation) {
                const bool start = e.kind == EventKind::TransitStart || e.kind == EventKind::OccultationStart;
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

TEST(EventSearch, TheCirclesTheoryKeepsItsCalms) {
    // The test theory's calm seconds are what its searches rest on: every second of windows
    // with each phenomenon starting and ending, grazing ones among them, the next change of
    // each comes no sooner than the calm said.
    const char* const windows[][2] = {
        {"2000-06-01T00:00Z", "2000-06-01T23:59:59Z"},
        {"2000-01-03T10:00Z", "2000-01-03T18:00Z"},
        {"1991-01-09T05:30Z", "1991-01-09T08:00Z"},
        {"2029-07-09T04:00Z", "2029-07-09T04:20Z"},
    };
    for (const auto& w : windows) {
        std::vector<MoonSky> skies;
        for (int64_t s = At(w[0]); s <= At(w[1]); ++s) skies.push_back(SkyAt(CirclesTheory(), s));
        int changes = 0;
        for (int i = 1; i <= 4; ++i) {
            for (int p = 0; p < PhenomenonCount; ++p) {
                std::size_t nextChange = skies.size();
                for (std::size_t k = skies.size(); k-- > 0;) {
                    if (k + 1 < skies.size() && skies[k + 1].moon[i].on[p] != skies[k].moon[i].on[p]) {
                        nextChange = k + 1;
                        ++changes;
                    }
                    if (nextChange < skies.size()) {
                        ASSERT_GE(static_cast<double>(nextChange - k), skies[k].moon[i].calm[p])
                            << w[0] << ", moon " << i << ", phenomenon " << p << " at " << k;
                    }
                }
            }
        }
        EXPECT_GE(changes, 2) << w[0];
    }
}

}  // namespace
