// The contacts of the precise theory: the same sky as without them, each condition held to a
// count of the lines of sight and of sunlight that Jupiter's spheroid blocks (the plainest
// geometry there is, in the stretched frame where it is a sphere), the centre's own tests met
// where the contacts' distances are zero, and the calm held to one-second scans and each margin
// to its rate bound, near contacts of every kind, grazes among them.
#include "ephemeris/precise/moon_contacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/precise/precise_theory.h"

namespace {

constexpr const char* contactNames[ContactCount] = {"transit touch", "transit whole", "occultation touch",
                                                    "occultation whole", "eclipse touch", "eclipse whole"};

const MoonTheory& Precise() { return PreciseTheory(TimeScale::UT); }

int64_t At(const char* text) {
    const InstantReading r = ReadInstant(text, 0);
    EXPECT_EQ(r.fault, nullptr) << text;
    return r.seconds;
}

// One moon at one second, with everything its contacts were judged from.
struct Moment {
    JupiterView view;
    MoonPlaces places;
    MoonView phenomena;
    MoonContacts contacts;
    ContactMargins margins;
};

Moment MomentAt(int64_t seconds, int moon) {
    Moment m;
    m.view = ComputeJupiterView(TtSecondsOf(seconds, TimeScale::UT));
    L12State states[5];
    ComputeL12States(m.view.emittedDays, static_cast<uint8_t>(1u << moon), states);
    ComputeMoonPhenomena(m.view, MakePhenomenaFrame(m.view), moon, states[moon], m.phenomena, nullptr, &m.places);
    ComputeMoonContacts(m.view, MakeContactFrame(m.view), moon, m.places, m.contacts, &m.margins);
    return m;
}

MoonContacts ContactsAt(int64_t seconds, int moon) {
    MoonSky sky;
    ContactSky contacts;
    Precise().computeContacts(seconds, static_cast<uint8_t>(1u << moon), sky, contacts);
    return contacts.moon[moon];
}

std::string Where(int64_t seconds, int moon, int c) {
    const CivilTime t = CivilFromSeconds(seconds);
    return "moon " + std::to_string(moon) + " " + contactNames[c] + " at " + std::to_string(t.year) + "-" +
           std::to_string(t.month) + "-" + std::to_string(t.day) + " +" + std::to_string(t.secondOfDay) + " s";
}

// ---- the plainest geometry: lines against the spheroid ---------------------------------------

// Whether the line through p along d meets Jupiter's spheroid: stretched along the pole by
// Re / Rp, the spheroid is a sphere of radius Re, and the line a line.
bool MeetsJupiter(Vec3 p, Vec3 d, Vec3 pole) {
    const double k = JupiterEquatorialRadiusKm / JupiterPolarRadiusKm;
    const Vec3 sp = p + ((k - 1) * Dot(p, pole)) * pole, sd = Unit(d + ((k - 1) * Dot(d, pole)) * pole);
    return Norm(Across(sp, sd)) < JupiterEquatorialRadiusKm;
}

// The centre and rim points around a disk of radius r about c, across the unit vector n: the
// polygon's sides fall short of the rim by at most r (1 - cos(pi / rim)).
std::vector<Vec3> Disk(Vec3 c, Vec3 n, double r, int rim) {
    const Vec3 u = Unit(Cross(n, std::fabs(n.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0})), v = Cross(n, u);
    std::vector<Vec3> points = {c};
    for (int k = 0; k < rim; ++k) {
        const double a = 6.283185307179586 * k / rim;
        points.push_back(c + (r * std::cos(a)) * u + (r * std::sin(a)) * v);
    }
    return points;
}

// How many of the lines from each source point to each moon point meet the spheroid, of how many.
struct Blocked {
    int lines = 0, meeting = 0;
};

Blocked Count(const std::vector<Vec3>& sources, const std::vector<Vec3>& targets, Vec3 pole) {
    Blocked b;
    for (const Vec3& s : sources) {
        for (const Vec3& t : targets) {
            ++b.lines;
            b.meeting += MeetsJupiter(t, t - s, pole);
        }
    }
    return b;
}

// Each condition as the lines tell it: a Touch while some line from the Earth to a point of the
// moon's disk (from a point of the Sun's disk to one of the moon's) meets the spheroid, a Whole
// while every one does; on the side the depth (the place along the sunlight) gives.
void CountedContacts(const Moment& m, int moon, bool on[ContactCount]) {
    const JupiterView& v = m.view;
    const double radius = moonRadiusKm[moon];
    const Vec3 earth = -v.geocentric;
    const Blocked sight = Count({earth}, Disk(m.places.seen, v.sight, radius, 720), v.pole);
    const Vec3 sun = (-Norm(v.heliocentric)) * v.sunlight;
    const Blocked light =
        Count(Disk(sun, v.sunlight, SunRadiusKm, 72), Disk(m.places.place, v.sunlight, radius, 72), v.pole);
    const bool front = Dot(m.places.seen, v.sight) < 0, beyond = Dot(m.places.place, v.sunlight) > 0;
    on[static_cast<int>(Contact::TransitTouch)] = front && sight.meeting > 0;
    on[static_cast<int>(Contact::TransitWhole)] = front && sight.meeting == sight.lines;
    on[static_cast<int>(Contact::OccultationTouch)] = !front && sight.meeting > 0;
    on[static_cast<int>(Contact::OccultationWhole)] = !front && sight.meeting == sight.lines;
    on[static_cast<int>(Contact::EclipseTouch)] = beyond && light.meeting > 0;
    on[static_cast<int>(Contact::EclipseWhole)] = beyond && light.meeting == light.lines;
}

// ---- windows with contacts of every kind ----------------------------------------------------

struct Window {
    const char* what;
    int moon;
    const char* from;
    const char* to;
    std::vector<Contact> changing;  // conditions that must start or end in the window
};

const Window windows[] = {
    {"Io's transit away from opposition, the centre's sunlit part behind its contacts", 1, "2027-01-02T03:40Z",
     "2027-01-02T06:30Z", {Contact::TransitTouch, Contact::TransitWhole}},
    {"Io fading into the shadow, then behind the disk while eclipsed, out of the shadow behind it", 1,
     "2026-01-01T15:30Z", "2026-01-01T18:30Z",
     {Contact::EclipseTouch, Contact::EclipseWhole, Contact::OccultationTouch, Contact::OccultationWhole}},
    {"Europa in the shadow, then behind the disk", 2, "2026-01-02T20:00Z", "2026-01-02T23:40Z",
     {Contact::EclipseTouch, Contact::EclipseWhole, Contact::OccultationTouch, Contact::OccultationWhole}},
    {"Ganymede's six minutes of brightening, then its reappearance from behind the disk", 3, "2026-01-03T14:50Z",
     "2026-01-03T16:20Z", {Contact::EclipseTouch, Contact::EclipseWhole, Contact::OccultationWhole}},
    {"Callisto's disk grazing the limb in front, its centre never on it", 4, "2025-05-20T13:30Z",
     "2025-05-20T15:10Z", {Contact::TransitTouch}},
    {"Callisto's disk grazing the penumbra, its centre never in the shadow", 4, "2025-04-08T20:00Z",
     "2025-04-08T21:10Z", {Contact::EclipseTouch}},
    {"Callisto's disk grazing the limb behind, its centre never behind it", 4, "2025-05-12T01:30Z",
     "2025-05-12T03:00Z", {Contact::OccultationTouch}},
    {"Callisto's grazing transit of three and a half minutes, its disk never wholly on", 4, "2031-10-04T11:10Z",
     "2031-10-04T12:55Z", {Contact::TransitTouch}},
};

TEST(ephemeris_precise_moon_contacts, TheSkyIsTheSameWithContactsBitForBit) {
    std::mt19937_64 random(51);
    std::uniform_int_distribution<int64_t> instant(Precise().firstSecond, Precise().lastSecond);
    for (int k = 0; k < 2000; ++k) {
        const int64_t s = instant(random);
        MoonSky plain, with;
        ContactSky contacts;
        Precise().compute(s, 0x1e, plain);
        Precise().computeContacts(s, 0x1e, with, contacts);
        ASSERT_EQ(std::memcmp(&plain.julianDay, &with.julianDay, sizeof plain.julianDay), 0) << s;
        for (int i = 1; i <= 4; ++i) {
            const MoonView &a = plain.moon[i], &b = with.moon[i];
            const double x[] = {a.west, a.north, a.angle, a.radius, a.shadowWest, a.shadowNorth};
            const double y[] = {b.west, b.north, b.angle, b.radius, b.shadowWest, b.shadowNorth};
            ASSERT_EQ(std::memcmp(x, y, sizeof x), 0) << s << " moon " << i;
            ASSERT_EQ(std::memcmp(a.calm, b.calm, sizeof a.calm), 0) << s << " moon " << i;
            for (int p = 0; p < PhenomenonCount; ++p) ASSERT_EQ(a.on[p], b.on[p]) << s << " moon " << i;
        }
    }
}

// Wherever a margin is farther from zero than the rims' points can miss (0.03 km of a moon's rim
// in 720 points; 5 km of the Sun's and the moon's in 72, brought to the moon), the contact's
// condition is what the lines say; and each window has each kind of verdict.
TEST(ephemeris_precise_moon_contacts, EachConditionIsWhatTheBlockedLinesSay) {
    for (const Window& w : windows) {
        int agreed[ContactCount][2] = {};
        for (int64_t s = At(w.from); s <= At(w.to); s += 5) {
            const Moment m = MomentAt(s, w.moon);
            bool counted[ContactCount];
            CountedContacts(m, w.moon, counted);
            for (int c = 0; c < ContactCount; ++c) {
                const bool light = c >= static_cast<int>(Contact::EclipseTouch);
                if (std::fabs(m.margins.km[c]) < (light ? 10 : 0.1)) continue;
                ASSERT_EQ(m.contacts.on[c], counted[c]) << w.what << ": " << Where(s, w.moon, c) << ", margin "
                                                        << m.margins.km[c] << " km";
                ++agreed[c][m.contacts.on[c] ? 1 : 0];
            }
        }
        for (Contact c : w.changing) {
            EXPECT_GT(agreed[static_cast<int>(c)][0], 0) << w.what << ": " << contactNames[static_cast<int>(c)] << " off";
            EXPECT_GT(agreed[static_cast<int>(c)][1], 0) << w.what << ": " << contactNames[static_cast<int>(c)] << " on";
        }
    }
}

// The centre's start and end come from the stretched frame's line tests, the contacts from the
// true frame's distances: where the centre changes, its distance from the outline (from the
// shadow of the Sun's centre) is within a second's motion of zero.
TEST(ephemeris_precise_moon_contacts, TheCentreChangesWhereItsDistanceIsZero) {
    int checked = 0;
    for (const Window& w : windows) {
        Moment before = MomentAt(At(w.from), w.moon);
        for (int64_t s = At(w.from) + 1; s <= At(w.to); ++s) {
            const Moment m = MomentAt(s, w.moon);
            const int occultation = static_cast<int>(Phenomenon::Occultation), eclipse = static_cast<int>(Phenomenon::Eclipse);
            if (m.phenomena.on[occultation] != before.phenomena.on[occultation]) {
                EXPECT_LT(std::fabs(m.margins.limb), m.margins.rate) << w.what << " at " << s;
                ++checked;
            }
            if (m.phenomena.on[eclipse] != before.phenomena.on[eclipse]) {
                EXPECT_LT(std::fabs(m.margins.shadow), m.margins.rate) << w.what << " at " << s;
                ++checked;
            }
            before = m;
        }
    }
    EXPECT_GE(checked, 7);
}

// No calm may reach past the next change of its condition, second by second through each window.
TEST(ephemeris_precise_moon_contacts, CalmHoldsThroughEveryWindow) {
    for (const Window& w : windows) {
        std::vector<MoonContacts> views;
        for (int64_t s = At(w.from); s <= At(w.to); ++s) views.push_back(ContactsAt(s, w.moon));
        int changes[ContactCount] = {};
        for (int c = 0; c < ContactCount; ++c) {
            int64_t next = -1;
            for (int64_t i = static_cast<int64_t>(views.size()) - 1; i >= 0; --i) {
                if (i + 1 < static_cast<int64_t>(views.size()) && views[i].on[c] != views[i + 1].on[c]) {
                    next = i + 1;
                    ++changes[c];
                }
                if (next >= 0) {
                    ASSERT_LE(views[i].calm[c], static_cast<double>(next - i)) << Where(At(w.from) + i, w.moon, c);
                }
            }
        }
        for (Contact c : w.changing) EXPECT_GE(changes[static_cast<int>(c)], 1) << w.what << ": " << contactNames[static_cast<int>(c)];
    }
}

// Every contact margin, and the two distances they stand on, change by at most the rate bound
// times the seconds: over a second, a minute and an hour, at random instants and in the windows.
TEST(ephemeris_precise_moon_contacts, EveryMarginChangesNoFasterThanItsBound) {
    std::vector<std::pair<int64_t, int>> instants;
    std::mt19937_64 random(52);
    std::uniform_int_distribution<int64_t> instant(Precise().firstSecond, Precise().lastSecond - 3600);
    for (int k = 0; k < 300; ++k) {
        const int64_t s = instant(random);
        for (int moon = 1; moon <= 4; ++moon) instants.push_back({s, moon});
    }
    for (const Window& w : windows) {
        for (int64_t s = At(w.from); s <= At(w.to); s += 97) instants.push_back({s, w.moon});
    }
    for (const auto& [s, moon] : instants) {
        const ContactMargins a = MomentAt(s, moon).margins;
        for (int64_t dt : {1, 60, 3600}) {
            const ContactMargins b = MomentAt(s + dt, moon).margins;
            const double limit = a.rate * static_cast<double>(dt) + 1e-6;
            for (int c = 0; c < ContactCount; ++c) {
                ASSERT_LE(std::fabs(b.km[c] - a.km[c]), limit) << Where(s, moon, c) << " over " << dt << " s";
            }
            ASSERT_LE(std::fabs(b.limb - a.limb), limit) << "limb, moon " << moon << " at " << s << " over " << dt;
            ASSERT_LE(std::fabs(b.shadow - a.shadow), limit) << "shadow, moon " << moon << " at " << s << " over " << dt;
        }
    }
}

// The contacts stand in the sky's order about the centre's own start and end, the Whole within
// the Touch: a partial phenomenon (a graze) has no Whole, and one of the disk alone no centre.
TEST(ephemeris_precise_moon_contacts, ContactsComeInTheSkysOrder) {
    struct Case {
        const char* what;
        int moon;
        Contact touch;
        Phenomenon centre;
        const char* from;
        const char* to;
        bool hasCentre, hasWhole;
    };
    const Case cases[] = {
        {"Io's transit", 1, Contact::TransitTouch, Phenomenon::Transit, "2027-01-02T03:40Z", "2027-01-02T06:30Z", true,
         true},
        {"Europa's eclipse", 2, Contact::EclipseTouch, Phenomenon::Eclipse, "2026-01-02T20:00Z", "2026-01-02T23:10Z",
         true, true},
        {"Europa's occultation", 2, Contact::OccultationTouch, Phenomenon::Occultation, "2026-01-02T20:20Z",
         "2026-01-02T23:40Z", true, true},
        {"Callisto's transit of three and a half minutes", 4, Contact::TransitTouch, Phenomenon::Transit, "2031-10-04T11:10Z",
         "2031-10-04T12:55Z", true, false},
        {"Callisto's disk grazing the penumbra", 4, Contact::EclipseTouch, Phenomenon::Eclipse, "2025-04-08T20:00Z",
         "2025-04-08T21:10Z", false, false},
    };
    for (const Case& c : cases) {
        const int touch = static_cast<int>(c.touch), whole = touch + 1, centre = static_cast<int>(c.centre);
        // The first and the last second each holds.
        int64_t first[3] = {-1, -1, -1}, last[3] = {-1, -1, -1};
        for (int64_t s = At(c.from); s <= At(c.to); ++s) {
            MoonSky sky;
            ContactSky contacts;
            Precise().computeContacts(s, static_cast<uint8_t>(1u << c.moon), sky, contacts);
            const bool held[3] = {contacts.moon[c.moon].on[touch], sky.moon[c.moon].on[centre],
                                  contacts.moon[c.moon].on[whole]};
            for (int k = 0; k < 3; ++k) {
                if (!held[k]) continue;
                if (first[k] < 0) first[k] = s;
                last[k] = s;
            }
        }
        ASSERT_GT(first[0], At(c.from)) << c.what << ": the window starts clear";
        ASSERT_LT(last[0], At(c.to)) << c.what << ": and ends clear";
        EXPECT_EQ(first[1] >= 0, c.hasCentre) << c.what;
        EXPECT_EQ(first[2] >= 0, c.hasWhole) << c.what;
        if (c.hasCentre) {
            EXPECT_LT(first[0], first[1]) << c.what;
            EXPECT_LT(last[1], last[0]) << c.what;
        }
        if (c.hasWhole) {
            EXPECT_LT(first[1], first[2]) << c.what;
            EXPECT_LT(last[2], last[1]) << c.what;
        }
    }
}

}  // namespace
