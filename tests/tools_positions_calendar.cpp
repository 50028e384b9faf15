// The calendar: its lines as RFC 5545 has them, each phenomenon the event list lists once with
// both its ends, the same UIDs from either theory and any cut of the range, and revolution
// numbers that count each moon's revolutions without doubt over the years either theory covers.
#include "tools/positions/calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/moon_model.h"
#include "ephemeris/precise/precise_theory.h"
#include "ephemeris/events/event_search.h"
#include "tests/support/calendar_properties.h"
#include "ephemeris/events/red_spot.h"
#include "tests/support/circles_theory.h"

namespace {

int64_t At(const char* text) { return ReadInstant(text, 0).seconds; }

// Options as the command line makes them, on the theory given.
struct Made {
    Options options;
    int status = 0;
    std::string err;
};

void Make(std::vector<std::string> args, const MoonTheory& theory, Made& made) {
    std::vector<char*> argv = {const_cast<char*>("korvel-positions")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    char* errText = nullptr;
    std::size_t errLength = 0;
    std::FILE* err = open_memstream(&errText, &errLength);
    const ToolContext context{stdin, stdout, err, At("2026-12-25T11:00Z"), 1, &theory};
    made.status = ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), context, made.options);
    std::fclose(err);
    made.err.assign(errText, errLength);
    std::free(errText);
}

std::string Stamp(int64_t seconds) {
    const CivilTime c = CivilFromSeconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld%02u%02uT%02d%02d%02dZ", static_cast<long long>(c.year), c.month, c.day,
                  c.secondOfDay / 3600, c.secondOfDay / 60 % 60, c.secondOfDay % 60);
    return text;
}

const MoonTheory& Precise() { return PreciseTheory(TimeScale::UT); }

TEST(Calendar, LinesAreFoldedAt75OctetsAndTextEscaped) {
    struct Case {
        const char* what;
        std::string line;
    };
    const std::string e = "\xc3\xa9";  // two octets
    const Case cases[] = {
        {"a short line stays whole", "SUMMARY:Io crosses Jupiter"},
        {"75 octets fit one line", "DESCRIPTION:" + std::string(63, 'a')},
        {"76 octets take a second", "DESCRIPTION:" + std::string(64, 'a')},
        {"a long line takes several", "DESCRIPTION:" + std::string(400, 'b')},
        {"a two-octet character across the cut moves whole to the next line", "DESCRIPTION:" + std::string(62, 'c') + e + "d"},
        {"many of them", "DESCRIPTION:" + [&] { std::string t; for (int k = 0; k < 100; ++k) t += e; return t; }()},
    };
    for (const Case& c : cases) {
        const std::string folded = FoldedLine(c.line);
        ASSERT_GE(folded.size(), 2u) << c.what;
        EXPECT_EQ(folded.substr(folded.size() - 2), "\r\n") << c.what;
        std::string unfolded;
        std::size_t at = 0;
        for (std::size_t end; (end = folded.find("\r\n", at)) != std::string::npos; at = end + 2) {
            std::string physical = folded.substr(at, end - at);
            EXPECT_LE(physical.size(), 75u) << c.what;
            EXPECT_EQ(physical.find('\n'), std::string::npos) << c.what;
            if (at > 0) {
                ASSERT_EQ(physical[0], ' ') << c.what;
                physical.erase(0, 1);
            }
            // No line starts inside a character: its first octet is no continuation octet.
            if (!physical.empty()) {
                EXPECT_NE(static_cast<unsigned char>(physical[0]) & 0xC0, 0x80) << c.what;
            }
            unfolded += physical;
        }
        EXPECT_EQ(unfolded, c.line) << c.what;
    }
    EXPECT_EQ(FoldedLine("DESCRIPTION:" + std::string(63, 'a')).find("\r\n "), std::string::npos);
    EXPECT_NE(FoldedLine("DESCRIPTION:" + std::string(64, 'a')).find("\r\n "), std::string::npos);

    const struct {
        const char* text;
        const char* escaped;
    } texts[] = {
        {"plain", "plain"},
        {"Io, Europa; Ganymede", "Io\\, Europa\\; Ganymede"},
        {"a\\b", "a\\\\b"},
        {"two\nlines", "two\\nlines"},
    };
    for (const auto& t : texts) EXPECT_EQ(EscapedText(t.text), t.escaped) << t.text;
}

// Every change of the theory over a span, with each phenomenon's start and end.
struct Passage {
    int moon;
    int kind;  // 0..3 as Phenomenon
    int64_t start, end;
};

std::vector<Passage> Passages(const MoonTheory& theory, int64_t from, int64_t to) {
    std::vector<Passage> passages;
    EventSearch search;
    StartEventSearch(search, theory, from, to, 0x1e, true);
    std::map<std::pair<int, int>, int64_t> open;
    MoonEvent e;
    while (NextEvent(search, e)) {
        int kind = -1;
        bool start = false;
        switch (e.kind) {
            case EventKind::TransitStart: start = true; [[fallthrough]];
            case EventKind::TransitEnd: kind = 0; break;
            case EventKind::OccultationStart: start = true; [[fallthrough]];
            case EventKind::OccultationEnd: kind = 1; break;
            case EventKind::ShadowStart: start = true; [[fallthrough]];
            case EventKind::ShadowEnd: kind = 2; break;
            case EventKind::EclipseStart: start = true; [[fallthrough]];
            case EventKind::EclipseEnd: kind = 3; break;
            default: break;
        }
        if (kind < 0) continue;
        if (start) {
            open[{e.moon, kind}] = e.seconds;
        } else if (open.count({e.moon, kind}) != 0) {
            passages.push_back({e.moon, kind, open[{e.moon, kind}], e.seconds});
            open.erase({e.moon, kind});
        }
    }
    return passages;
}

double SynodicDays(int moon) { return 360 / moonRate[moon]; }

int64_t NumberAt(const MoonTheory& theory, const Passage& p, int64_t seconds) {
    MoonSky sky;
    theory.compute(seconds, static_cast<uint8_t>(1u << p.moon), sky);
    return RevolutionNumber(p.moon, seconds, sky.moon[p.moon].angle, p.kind == 0 || p.kind == 2);
}

// At its start, its middle and its end, a phenomenon is of one revolution; the next of its
// kind is as many revolutions on as the time between them holds (Callisto misses the disk in
// some years, so a gap of several is no fault); over the years each theory covers.
TEST(Calendar, RevolutionNumbersCountEachMoonsRevolutions) {
    struct Case {
        const MoonTheory* theory;
        int year;
    };
    const Case cases[] = {{&ModelTheory(), 10},  {&ModelTheory(), 1900}, {&ModelTheory(), 2027}, {&ModelTheory(), 5000},
                          {&ModelTheory(), 9990}, {&Precise(), 1200},     {&Precise(), 2027},     {&Precise(), 2700}};
    for (const Case& c : cases) {
        const int64_t from = DaysFromCivil(c.year, 1, 1) * SecondsPerDay;
        const std::vector<Passage> passages = Passages(*c.theory, from, from + 200 * SecondsPerDay);
        EXPECT_GT(passages.size(), 150u) << c.theory->name << " " << c.year;
        std::map<std::pair<int, int>, std::pair<int64_t, int64_t>> last;  // the middle and its number
        for (const Passage& p : passages) {
            const int64_t middle = p.start + (p.end - p.start) / 2;
            const int64_t n = NumberAt(*c.theory, p, middle);
            EXPECT_EQ(NumberAt(*c.theory, p, p.start), n) << c.theory->name << " " << c.year << " moon " << p.moon;
            EXPECT_EQ(NumberAt(*c.theory, p, p.end), n) << c.theory->name << " " << c.year << " moon " << p.moon;
            const auto before = last.find({p.moon, p.kind});
            if (before != last.end()) {
                const double revolutions = (middle - before->second.first) / (SynodicDays(p.moon) * SecondsPerDay);
                EXPECT_EQ(n - before->second.second, std::llround(revolutions))
                    << c.theory->name << " " << c.year << " moon " << p.moon << " kind " << p.kind;
            }
            last[{p.moon, p.kind}] = {middle, n};
        }
    }
}

std::vector<int64_t> SpotTransits(const RedSpot& spot, int64_t from, int64_t to) {
    RedSpotSearch search;
    StartRedSpotSearch(search, Precise(), spot, from, to);
    std::vector<int64_t> transits;
    for (MoonEvent e; NextRedSpotTransit(search, e);) transits.push_back(e.seconds);
    return transits;
}

// The Red Spot's turns go up by one a transit through a whole round of Jupiter about the Sun
// (twelve years, with the Earth on either side of the Sun each year) and near both ends of the
// precise theory's years; a spot ten degrees further on, whose transits come 16 minutes later,
// or one drifting, gives each transit the number it had.
TEST(Calendar, RedSpotTurnsCountOneATransit) {
    struct Case {
        const char* what;
        int year, days;
    };
    const Case cases[] = {
        {"a round of Jupiter about the Sun", 2020, 12 * 366},
        {"the theory's first years", 1131, 400},
        {"its last years", 2761, 400},
    };
    for (const Case& c : cases) {
        const int64_t from = DaysFromCivil(c.year, 1, 1) * SecondsPerDay, to = from + c.days * SecondsPerDay;
        const RedSpot spot{40, from, 0}, further{50, from, 0}, drifting{40, from + to / 2 - from / 2, 3};
        const std::vector<int64_t> transits = SpotTransits(spot, from, to);
        ASSERT_GT(transits.size(), static_cast<std::size_t>(2 * c.days)) << c.what;
        int64_t turn = RedSpotTurn(Precise(), spot, transits[0]);
        for (std::size_t k = 1; k < transits.size(); ++k) {
            const int64_t next = RedSpotTurn(Precise(), spot, transits[k]);
            ASSERT_EQ(next, turn + 1) << c.what << ", transit " << k;
            turn = next;
        }
        const std::vector<int64_t> later = SpotTransits(further, from, to);
        for (std::size_t k = 1; k < later.size(); k += 97) {
            // The transit of the spot ten degrees short of it, just before.
            const int64_t before = *(std::lower_bound(transits.begin(), transits.end(), later[k]) - 1);
            EXPECT_NEAR(static_cast<double>(later[k] - before), 16.5 * 60, 60) << c.what;
            EXPECT_EQ(RedSpotTurn(Precise(), further, later[k]), RedSpotTurn(Precise(), spot, before)) << c.what;
        }
        for (int64_t t : SpotTransits(drifting, from, from + 30 * SecondsPerDay)) {
            const int64_t own = RedSpotTurn(Precise(), drifting, t);
            const auto nearest = std::lower_bound(transits.begin(), transits.end(), t - 5 * 3600);
            ASSERT_NE(nearest, transits.end());
            EXPECT_EQ(own, RedSpotTurn(Precise(), spot, *nearest)) << c.what;
        }
    }
}

// The same phenomenon has the same UID from either theory: the model's transits and
// occultations of 2027 and the precise theory's, matched one to one by their times.
TEST(Calendar, EitherTheoryGivesTheSamePhenomenonTheSameUid) {
    Made model, precise;
    const std::vector<std::string> args = {"--ics", "--from", "2027-01-01", "--to", "2027-03-01"};
    Make(args, ModelTheory(), model);
    Make(args, Precise(), precise);
    ASSERT_EQ(model.status, -1) << model.err;
    ASSERT_EQ(precise.status, -1) << precise.err;
    const auto a = Events(CalendarEvents(model.options, model.options.from, model.options.to));
    const auto b = Events(CalendarEvents(precise.options, precise.options.from, precise.options.to));
    std::map<std::string, const Properties*> byUid;
    for (const Properties& e : b) byUid[e.at("UID")] = &e;
    int matched = 0, inEclipse = 0;
    for (const Properties& e : a) {
        auto other = byUid.find(e.at("UID"));
        const std::size_t occultation = e.at("UID").find("-occultation-");
        if (other == byUid.end() && occultation != std::string::npos) {
            // Near opposition Io may enter the shadow seconds before it passes behind the disk and
            // come out from behind it seconds before it leaves the shadow: neither end of the
            // occultation is seen, and the calendar has the eclipse of that revolution instead.
            std::string eclipse = e.at("UID");
            eclipse.replace(occultation, 13, "-eclipse-");
            other = byUid.find(eclipse);
            ASSERT_NE(other, byUid.end()) << e.at("UID") << " of the model at " << e.at("DTSTART");
            EXPECT_NE(other->second->at("DESCRIPTION").find("Io is eclipsed"), std::string::npos) << eclipse;
            const int64_t shift = std::llabs(At(other->second->at("DTSTART").c_str()) - At(e.at("DTSTART").c_str()));
            EXPECT_LT(shift, 1200) << eclipse;
            ++inEclipse;
            continue;
        }
        ASSERT_NE(other, byUid.end()) << e.at("UID") << " of the model at " << e.at("DTSTART");
        EXPECT_EQ(other->second->at("SUMMARY"), e.at("SUMMARY"));
        // Within the model's quarter of an hour of the precise times.
        const int64_t shift = std::llabs(At(other->second->at("DTSTART").c_str()) - At(e.at("DTSTART").c_str()));
        EXPECT_LT(shift, 1200) << e.at("UID");
        ++matched;
    }
    EXPECT_GT(matched, 200);
    EXPECT_LE(inEclipse, 3) << "only the occultations of Io within days of opposition";
    std::set<std::string> uids;
    for (const Properties& e : b) EXPECT_TRUE(uids.insert(e.at("UID")).second) << "twice: " << e.at("UID");
    EXPECT_GT(b.size(), a.size()) << "the precise theory adds the shadows and the eclipses";
    // Each calendar says in its description which theory its times are from.
    const auto describes = [](const Options& options, const char* words) {
        std::string head = CalendarHead(options);
        for (std::size_t k; (k = head.find("\r\n ")) != std::string::npos;) head.erase(k, 3);
        return head.find("\r\nX-WR-CALDESC:Jupiter's moons\\, computed by korvel-positions with " + std::string(words)) !=
               std::string::npos;
    };
    EXPECT_TRUE(describes(model.options, "the program's model")) << CalendarHead(model.options);
    EXPECT_TRUE(describes(precise.options, "the precise theory: the moons' L1.2 series")) << CalendarHead(precise.options);
}

// What the event list lists (with a place, and with --visible) is in the calendar: each start
// and end the DTSTART or DTEND of one event of its moon and kind, each elongation one instant,
// and no calendar event without a listed end.
TEST(Calendar, EachListedEventBelongsToOneCalendarEvent) {
    const char* summaries[] = {" crosses Jupiter", " passes behind Jupiter", "'s shadow crosses Jupiter",
                               " is eclipsed by Jupiter's shadow"};
    for (const MoonTheory* theory : {&ModelTheory(), &Precise()}) {
        for (bool visible : {false, true}) {
            std::vector<std::string> args = {"--ics", "--place", "52.52,13.40", "--from", "2027-01-01", "--to", "2027-02-15"};
            if (visible) args.push_back("--visible");
            Made made;
            Make(args, *theory, made);
            ASSERT_EQ(made.status, -1) << made.err;
            const Options& o = made.options;
            const auto calendar = Events(CalendarEvents(o, o.from, o.to));
            std::map<std::string, int> uses;  // summary and instant
            for (const Properties& e : calendar) {
                uses[e.at("SUMMARY") + "@" + e.at("DTSTART")] += 0;
                if (e.count("DTEND") != 0) uses[e.at("SUMMARY") + "@" + e.at("DTEND")] += 0;
            }
            EventSearch search;
            StartEventSearch(search, *theory, o.from, o.to, 0x1e);
            MoonEvent event;
            int listed = 0;
            std::set<std::string> listedKeys;
            while (NextEvent(search, event)) {
                if (visible && !IsVisible(AltitudesAt(event.seconds, o.site), o.limits)) continue;
                std::string summary = moonNames[event.moon];
                switch (event.kind) {
                    case EventKind::ElongationWest: summary += " at greatest western elongation"; break;
                    case EventKind::ElongationEast: summary += " at greatest eastern elongation"; break;
                    case EventKind::TransitStart: case EventKind::TransitEnd: summary += summaries[0]; break;
                    case EventKind::OccultationStart: case EventKind::OccultationEnd: summary += summaries[1]; break;
                    case EventKind::ShadowStart: case EventKind::ShadowEnd: summary += summaries[2]; break;
                    default: summary += summaries[3]; break;
                }
                const std::string key = summary + "@" + Stamp(event.seconds);
                ASSERT_EQ(uses.count(key), 1u) << theory->name << (visible ? " visible: " : ": ") << key;
                ++uses[key];
                ++listed;
            }
            EXPECT_GT(listed, visible ? 20 : 200) << theory->name;
            // Every calendar event has a listed end: its start or its end was counted above.
            for (const Properties& e : calendar) {
                const int count = uses[e.at("SUMMARY") + "@" + e.at("DTSTART")] +
                                  (e.count("DTEND") != 0 ? uses[e.at("SUMMARY") + "@" + e.at("DTEND")] : 0);
                EXPECT_GE(count, 1) << theory->name << ": " << e.at("UID") << " lists nothing";
                EXPECT_EQ(e.at("DESCRIPTION").find("From 52.52N 13.4E: at the start Jupiter") != std::string::npos ||
                              e.at("DESCRIPTION").find("From 52.52N 13.4E: Jupiter") != std::string::npos,
                          true)
                    << e.at("DESCRIPTION");
                EXPECT_NE(e.at("DESCRIPTION").find(std::string("with its ") + theory->name + " theory"), std::string::npos);
            }
        }
    }
}

// A transit under way at the range's start, and another at its end: both in the calendar
// with both their ends, found outside the range.
TEST(Calendar, APhenomenonCutByTheRangeKeepsBothEnds) {
    // Io's transit of 2 January 2027 runs from 03:58:51 to 06:16:04 (the model's list).
    Made made;
    Make({"--ics", "--moon", "io", "--from", "2027-01-02T05:00Z", "--to", "2027-01-04T00:00Z"}, ModelTheory(), made);
    ASSERT_EQ(made.status, -1) << made.err;
    Made ending;
    Make({"--ics", "--moon", "io", "--from", "2027-01-01T00:00Z", "--to", "2027-01-02T05:00Z"}, ModelTheory(), ending);
    ASSERT_EQ(ending.status, -1) << ending.err;
    for (const Made* m : {&made, &ending}) {
        const auto events = Events(CalendarEvents(m->options, m->options.from, m->options.to));
        int found = 0;
        for (const Properties& e : events) {
            if (e.at("SUMMARY") != "Io crosses Jupiter" || e.at("DTSTART") != "20270102T035851Z") continue;
            EXPECT_EQ(e.at("DTEND"), "20270102T061604Z");
            ++found;
        }
        EXPECT_EQ(found, 1);
    }
}

// The calendar of a range cut into pieces anywhere is the calendar of the whole: each event
// is written by the piece that holds its first listed end (or contact).
TEST(Calendar, PiecesOfTheRangeGiveEachEventOnce) {
    struct Case {
        const MoonTheory* theory;
        bool contacts;
    };
    for (const Case& c : {Case{&ModelTheory(), false}, Case{&Precise(), false}, Case{&Precise(), true}}) {
        const MoonTheory* theory = c.theory;
        std::vector<std::string> args = {"--ics", "--visible", "--place", "-33.9,18.4", "--from", "2027-05-01", "--to",
                                         "2027-06-10"};
        if (c.contacts) args.push_back("--contacts");
        Made made;
        Make(args, *theory, made);
        ASSERT_EQ(made.status, -1) << made.err;
        const Options& o = made.options;
        const std::string whole = CalendarEvents(o, o.from, o.to);
        // Cuts at odd seconds, some inside phenomena.
        std::string pieces;
        int64_t from = o.from;
        for (int64_t step : {int64_t(86400 * 3 + 7777), int64_t(4567), int64_t(86400 * 11 + 1), int64_t(86400 * 9 + 555)}) {
            pieces += CalendarEvents(o, from, from + step - 1);
            from += step;
        }
        pieces += CalendarEvents(o, from, o.to);
        EXPECT_EQ(pieces, whole) << theory->name << (c.contacts ? " with contacts" : "");
        EXPECT_GT(Events(whole).size(), 10u) << theory->name;
    }
}

// With --contacts a transit, an occultation or an eclipse spans its contact 1 to its contact 4,
// the contacts the search finds about its centre's start and end, and keeps the UID it has
// without them; shadow transits and elongations stay as they are; what comes in besides are
// phenomena whose centre is never listed: grazes of the disk alone, or an occultation whose
// centre's start and end are both hidden in the shadow.
TEST(Calendar, WithContactsAnEventSpansContact1ToContact4AndKeepsItsUid) {
    // Callisto's disk grazes the shadow (8 and 25 April, 12 May), the limb behind (12 May) and in
    // front (20 May).
    const std::vector<std::string> args = {"--ics", "--from", "2025-04-01", "--to", "2025-06-01"};
    std::vector<std::string> withArgs = args;
    withArgs.push_back("--contacts");
    Made plain, with;
    Make(args, Precise(), plain);
    Make(withArgs, Precise(), with);
    ASSERT_EQ(plain.status, -1) << plain.err;
    ASSERT_EQ(with.status, -1) << with.err;
    const auto before = Events(CalendarEvents(plain.options, plain.options.from, plain.options.to));
    const auto after = Events(CalendarEvents(with.options, with.options.from, with.options.to));
    // Every contact of the range and a day beyond, seen or not: (moon, kind, number) at seconds.
    std::set<std::string> contacts;
    EventSearch search;
    StartEventSearch(search, Precise(), plain.options.from - 86400, plain.options.to + 86400, 0x1e, true, true);
    for (MoonEvent e; NextEvent(search, e);) {
        const int number = ContactNumber(e.kind);
        if (number == 0) continue;
        std::string kind = EventName(e.kind);
        kind = kind.substr(0, kind.find("-contact-"));
        contacts.insert(std::string(moonNames[e.moon]) + " " + kind + " " + std::to_string(number) + " " + Stamp(e.seconds));
    }
    std::map<std::string, const Properties*> byUid;
    for (const Properties& e : after) byUid[e.at("UID")] = &e;
    const auto contactAt = [&](const Properties& e, int number, const std::string& when) {
        std::string uid = e.at("UID");
        std::string moon = uid.substr(0, uid.find('-'));
        moon[0] = static_cast<char>(moon[0] - 'a' + 'A');
        const std::string kind = uid.substr(moon.size() + 1, uid.rfind('-') - moon.size() - 1);
        return contacts.count(moon + " " + kind + " " + std::to_string(number) + " " + when) == 1;
    };
    int spanned = 0;
    for (const Properties& e : before) {
        const auto other = byUid.find(e.at("UID"));
        ASSERT_NE(other, byUid.end()) << e.at("UID");
        const Properties& o = *other->second;
        const std::string& uid = e.at("UID");
        if (uid.find("-shadow-transit-") != std::string::npos || uid.find("-elongation-") != std::string::npos) {
            EXPECT_EQ(o.at("DTSTART"), e.at("DTSTART")) << uid;
            EXPECT_EQ(o.count("DTEND") ? o.at("DTEND") : "", e.count("DTEND") ? e.at("DTEND") : "") << uid;
            EXPECT_EQ(o.at("DESCRIPTION"), e.at("DESCRIPTION")) << uid;
            continue;
        }
        EXPECT_TRUE(contactAt(o, 1, o.at("DTSTART"))) << uid << " starts at " << o.at("DTSTART");
        EXPECT_TRUE(contactAt(o, 4, o.at("DTEND"))) << uid << " ends at " << o.at("DTEND");
        EXPECT_LT(o.at("DTSTART"), e.at("DTSTART")) << uid << ": contact 1 before the centre's start";
        EXPECT_GT(o.at("DTEND"), e.at("DTEND")) << uid << ": contact 4 after the centre's end";
        EXPECT_EQ(o.at("SUMMARY"), e.at("SUMMARY")) << uid;
        EXPECT_NE(o.at("DESCRIPTION").find("Contacts: 1 at "), std::string::npos) << uid;
        ++spanned;
    }
    EXPECT_GT(spanned, 100);
    std::set<std::string> plainUids;
    for (const Properties& e : before) plainUids.insert(e.at("UID"));
    int grazes = 0;
    for (const Properties& e : after) {
        if (plainUids.count(e.at("UID")) != 0) continue;
        EXPECT_TRUE(contactAt(e, 1, e.at("DTSTART"))) << e.at("UID");
        EXPECT_TRUE(contactAt(e, 4, e.at("DTEND"))) << e.at("UID");
        const bool graze = e.at("SUMMARY").find(" grazes Jupiter's ") != std::string::npos;
        grazes += graze;
        EXPECT_EQ(graze, e.at("DESCRIPTION").find("; its centre stays outside.") != std::string::npos) << e.at("UID");
    }
    EXPECT_EQ(grazes, 5) << "Callisto's five grazes";
}

// Where the moon goes behind the disk already in Jupiter's shadow, or comes out of the shadow
// still behind it, that end is said to be unseen, and the event still runs from start to end.
TEST(Calendar, EndsNoOneSeesAreSaidSo) {
    Made made;
    Make({"--ics", "--moon", "io", "--from", "2027-01-01", "--to", "2027-12-31"}, Precise(), made);
    ASSERT_EQ(made.status, -1) << made.err;
    const auto events = Events(CalendarEvents(made.options, made.options.from, made.options.to));
    int unseenEnds = 0, unseenStarts = 0;
    for (const Properties& e : events) {
        const std::string& d = e.at("DESCRIPTION");
        if (d.find("The end is not seen: Io is still behind Jupiter then.") != std::string::npos) {
            EXPECT_EQ(e.at("SUMMARY"), "Io is eclipsed by Jupiter's shadow");
            ++unseenEnds;
        }
        if (d.find("The start is not seen: Io is already in Jupiter's shadow then.") != std::string::npos) {
            EXPECT_EQ(e.at("SUMMARY"), "Io passes behind Jupiter");
            ++unseenStarts;
        }
        if (e.count("DTEND") != 0) {
            EXPECT_LT(e.at("DTSTART"), e.at("DTEND")) << e.at("UID");
        }
    }
    // Before opposition (16 January 2027) Io disappears into the shadow and reappears from
    // behind the disk: the eclipse's end and the occultation's start are unseen.
    EXPECT_GT(unseenEnds, 3);
    EXPECT_GT(unseenStarts, 3);
}

// The small theory of the tests with every offset no number (NaN, infinities): its phenomena
// and angles as they are, so that its events and revolutions are found.
void NoOffsets(int64_t seconds, uint8_t moons, MoonSky& sky) {
    CirclesTheory().compute(seconds, moons, sky);
    for (MoonView& v : sky.moon) {
        v.west = v.shadowWest = std::numeric_limits<double>::quiet_NaN();
        v.north = v.shadowNorth = std::numeric_limits<double>::infinity();
    }
}

// Words that would hold a number that is none are left out of the description; the rest of
// it stands.
TEST(Calendar, WhatIsNoNumberIsNeverWritten) {
    static const MoonTheory theory{"offsetless", CirclesTheory().phenomena, CirclesTheory().firstSecond,
                                   CirclesTheory().lastSecond, NoOffsets};
    Made made;
    Make({"--ics", "--place", "52.52,13.40", "--from", "2000-06-01", "--to", "2000-06-05"}, theory, made);
    ASSERT_EQ(made.status, -1) << made.err;
    const std::string ics = CalendarEvents(made.options, made.options.from, made.options.to);
    const auto events = Events(ics);
    EXPECT_GT(events.size(), 10u);
    std::string lower;
    for (char c : ics) lower += static_cast<char>(c | 0x20);
    EXPECT_EQ(lower.find("nan"), std::string::npos) << ics;
    EXPECT_EQ(lower.find("inf"), std::string::npos) << ics;
    for (const Properties& e : events) {
        const std::string& d = e.at("DESCRIPTION");
        EXPECT_EQ(d.find("Where"), std::string::npos) << d;
        EXPECT_NE(d.find("From 52.52N 13.4E: "), std::string::npos) << d;
        EXPECT_NE(d.find("with its offsetless theory"), std::string::npos) << d;
    }
}

}  // namespace
