// The moons' eclipses and occultations of one another: the light lost against limits it must
// reach and a grid of its own, the search against a scan of every second of the precise theory's
// pair geometry judged by the definitions in their own words, and the events against lists
// published before the seasons of 2009-10 and 2014-15.
#include "ephemeris/events/mutual_events.h"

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
#include "ephemeris/precise/mutual_geometry.h"
#include "ephemeris/precise/precise_theory.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr uint8_t AllMoons = 0x1e;

int64_t At(const char* text) {
    const InstantReading r = ReadInstant(text, 0);
    EXPECT_EQ(r.fault, nullptr) << text;
    return r.seconds;
}

std::string Stamp(int64_t seconds) {
    const CivilTime t = CivilFromSeconds(seconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(t.year), t.month, t.day,
                  t.secondOfDay / 3600, t.secondOfDay / 60 % 60, t.secondOfDay % 60);
    return text;
}

std::string Show(const MutualEvent& e) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "%s %d%c%d %s start %s end %s umbra %d %lld..%lld drop %.17g pair %.17g impact %.17g front %d "
                  "jd %.17g",
                  Stamp(e.maximum).c_str(), e.by, e.kind == MutualKind::Occultation ? 'O' : 'E', e.moon,
                  MutualTypeName(e.type), Stamp(e.start).c_str(), Stamp(e.end).c_str(), e.umbra ? 1 : 0,
                  static_cast<long long>(e.umbra ? e.umbraStart : 0), static_cast<long long>(e.umbra ? e.umbraEnd : 0),
                  e.dropMoon, e.dropPair, e.impact, e.inFront, e.julianDay);
    return text;
}

std::vector<MutualEvent> Search(const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons, double minimum) {
    MutualSearch search;
    StartMutualSearch(search, theory, from, to, moons, minimum);
    std::vector<MutualEvent> events;
    MutualEvent e;
    while (NextMutualEvent(search, e)) events.push_back(e);
    return events;
}

std::vector<std::string> Shown(const std::vector<MutualEvent>& events) {
    std::vector<std::string> lines;
    for (const MutualEvent& e : events) lines.push_back(Show(e));
    return lines;
}

// ---- the light ---------------------------------------------------------------------------------

TEST(MutualLight, TwoDisksShareWhatTheirGeometrySays) {
    struct Case {
        const char* what;
        double r1, r2, d, area;
    };
    const Case cases[] = {
        {"apart, they share nothing", 1, 2, 3.5, 0},
        {"touching from outside, nothing", 1, 2, 3, 0},
        {"the small one inside the large one: all of the small one", 1, 2, 0.5, Pi},
        {"touching from inside: still all of it", 1, 2, 1, Pi},
        {"the same disk twice: all of it", 2, 2, 0, 4 * Pi},
        {"two unit disks a radius apart: 2 pi / 3 - sqrt(3) / 2", 1, 1, 1, 2 * Pi / 3 - std::sqrt(3.0) / 2},
        {"two unit disks sqrt(2) apart: pi / 2 - 1", 1, 1, std::sqrt(2.0), Pi / 2 - 1},
        {"a unit disk's centre on the rim of one of radius 2", 1, 2, 2,
         std::acos(1.0 / 4) + 4 * std::acos(7.0 / 8) - std::sqrt(15.0) / 2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CircleOverlap(c.r1, c.r2, c.d), c.area, 1e-12) << c.what;
        EXPECT_NEAR(CircleOverlap(c.r2, c.r1, c.d), c.area, 1e-12) << c.what << ", the other way round";
    }
    // The part of the far disk covered: all of it when the near one is larger and over it, the
    // ratio of the areas when the near one stands wholly on it, exactly, for a flat bottom.
    EXPECT_EQ(OccultedFraction(2631.2, 1560.8, 500), 1.0);
    EXPECT_EQ(OccultedFraction(1560.8, 2631.2, 500), (1560.8 * 1560.8) / (2631.2 * 2631.2));
    EXPECT_EQ(OccultedFraction(1560.8, 2631.2, 4192.1), 0.0);
}

// The Sun's part hidden from a point r from the shadow's axis, as the lit disk's light is made
// of it.
double HiddenAt(double r, double sun, double caster) { return CircleOverlap(sun, caster, r) / (Pi * sun * sun); }

TEST(MutualLight, AnEclipseReachesItsLimits) {
    struct Case {
        const char* what;
        double offset, lit, sun, caster, expected, within;
    };
    const Case cases[] = {
        {"the lit disk outside the penumbra loses nothing", 5000, 1500, 800, 2600, 0, 0},
        {"wholly in the umbra, it loses all its light", 300, 1500, 800, 2600, 1, 0},
        {"wholly in the antumbra, the caster's share of the Sun", 100, 300, 2600, 1800,
         (1800.0 * 1800.0) / (2600.0 * 2600.0), 0},
        {"a lit disk of a metre loses what its centre sees hidden", 2900, 1e-3, 800, 2600, HiddenAt(2900, 800, 2600),
         1e-9},
        {"a Sun of a metre: the caster's outline is the shadow", 2800, 1500, 1e-3, 2600,
         OccultedFraction(2600, 1500, 2800), 1e-8},
        {"a Sun of no size at all: the outline, exactly", 2800, 1500, 0, 2600, OccultedFraction(2600, 1500, 2800), 0},
    };
    for (const Case& c : cases) {
        const double got = EclipsedFraction(c.offset, c.lit, c.sun, c.caster);
        if (c.within == 0) {
            EXPECT_EQ(got, c.expected) << c.what;
        } else {
            EXPECT_NEAR(got, c.expected, c.within) << c.what;
        }
    }
}

// The plainest integral there is: equal-area rings about the lit disk's centre and equal angles
// in each, the Sun's hidden part at every point.
double GridFraction(double offset, double lit, double sun, double caster, int rings, int angles) {
    double sum = 0;
    for (int i = 0; i < rings; ++i) {
        const double r = lit * std::sqrt((i + 0.5) / rings);
        for (int j = 0; j < angles; ++j) {
            const double phi = 2 * Pi * (j + 0.5) / angles;
            sum += HiddenAt(std::hypot(offset + r * std::cos(phi), r * std::sin(phi)), sun, caster);
        }
    }
    return sum / (static_cast<double>(rings) * angles);
}

TEST(MutualLight, AnEclipseIsTheSunHiddenAveragedOverTheDisk) {
    struct Case {
        const char* what;
        double offset, lit, sun, caster;
    };
    const Case cases[] = {
        {"Io in Europa's penumbra and umbra, off centre", 1500, 1821.5, 700, 1560.8},
        {"Europa across Ganymede's shadow, the axis on the disk", 400, 1560.8, 1200, 2631.2},
        {"Ganymede beyond Io's umbra: the antumbra on it", 900, 2631.2, 1900, 1821.5},
        {"Callisto's graze of a large penumbra", 5200, 2410.3, 2300, 1560.8},
    };
    for (const Case& c : cases) {
        const double grid = GridFraction(c.offset, c.lit, c.sun, c.caster, 1200, 1200);
        EXPECT_NEAR(EclipsedFraction(c.offset, c.lit, c.sun, c.caster), grid, 2e-6) << c.what << ": grid " << grid;
    }
}

TEST(MutualLight, APairSharesItsLightByItsMagnitudes) {
    // Europa (V -1.41) beside Io (-1.68): 10^(-0.4 * 0.27) of Io's light, 43.8 % of the two.
    EXPECT_NEAR(PairShare(2, 1), 1 / (1 + std::pow(10.0, 0.108)), 1e-15);
    EXPECT_NEAR(PairShare(2, 1) + PairShare(1, 2), 1, 1e-15);
    // Ganymede (-2.09) is the brightest, Callisto (-1.05) the faintest: 10^0.416 to 1.
    EXPECT_NEAR(PairShare(3, 4), 1 / (1 + std::pow(10.0, -0.416)), 1e-15);
    EXPECT_EQ(MagnitudeDrop(0), 0);
    EXPECT_NEAR(MagnitudeDrop(0.5), 0.752574989159953, 1e-12);
    EXPECT_NEAR(MagnitudeDrop(0.9), 2.5, 1e-12);
}

// ---- the search against every second ---------------------------------------------------------------

// How an event stands at one second, as the definitions say it.
struct Depth {
    bool flat = false;
    double lost = 0, distance = 0, radius = 0;
};

Depth DepthAt(MutualKind kind, bool bIsFirst, const PairView& v) {
    Depth d;
    if (kind == MutualKind::Occultation) {
        const double near = v.skyRadius[bIsFirst ? 1 : 0], far = v.skyRadius[bIsFirst ? 0 : 1];
        d.distance = v.separation;
        d.radius = far;
        d.flat = d.distance + far <= near || d.distance + near <= far;  // B covered, or A all on B
        d.lost = OccultedFraction(near, far, d.distance);
    } else {
        d.distance = v.shadowOffset;
        d.radius = v.litRadius;
        d.flat = d.distance + v.litRadius <= std::fabs(v.casterRadius - v.sunRadius);  // all in the core
        d.lost = EclipsedFraction(d.distance, v.litRadius, v.sunRadius, v.casterRadius);
    }
    return d;
}

// The maximum: the least light, on a flat bottom the closest; of equals the earlier.
bool Better(const Depth& a, const Depth& b) {
    if (a.flat != b.flat) return a.flat;
    if (!a.flat && a.lost != b.lost) return a.lost > b.lost;
    return a.distance < b.distance;
}

// One run of overlapping seconds of a pair and kind, followed second by second.
struct Run {
    bool on = false;
    bool cut = false;  // under way at the first second looked at: its start is not known
    MutualEvent e;
    Depth best;
    PairView bestView;
    bool hidden = false;
};

void Begin(Run& run, int pair, MutualKind kind, int64_t s, const PairView& v) {
    run = Run{};
    run.on = true;
    run.e.pair = pair;
    run.e.kind = kind;
    run.e.start = s;
    const bool firstIsA = kind == MutualKind::Occultation ? v.firstNearer : v.firstCasts;
    run.e.by = firstIsA ? pairFirst[pair] : pairSecond[pair];
    run.e.moon = firstIsA ? pairSecond[pair] : pairFirst[pair];
}

void Follow(Run& run, const MoonTheory& theory, int64_t s, const PairView& v) {
    const bool bIsFirst = run.e.moon == pairFirst[run.e.pair];
    const Depth d = DepthAt(run.e.kind, bIsFirst, v);
    if (s == run.e.start || Better(d, run.best)) {
        run.best = d;
        run.bestView = v;
        run.e.maximum = s;
    }
    if (run.e.kind == MutualKind::Eclipse &&
        v.shadowOffset < std::fabs(v.casterRadius - v.sunRadius) + v.litRadius) {
        if (!run.e.umbra) run.e.umbraStart = s;
        run.e.umbra = true;
        run.e.umbraEnd = s + 1;
    }
    MoonSky sky;
    theory.compute(s, static_cast<uint8_t>(1u << run.e.moon | 1u << run.e.by), sky);
    const MoonView& b = sky.moon[run.e.moon];
    const MoonView& a = sky.moon[run.e.by];
    if (b.on[static_cast<int>(Phenomenon::Occultation)] || b.on[static_cast<int>(Phenomenon::Eclipse)]) run.hidden = true;
    if (run.e.kind == MutualKind::Eclipse && a.on[static_cast<int>(Phenomenon::Eclipse)]) run.hidden = true;
    for (int moon : {run.e.moon, run.e.by}) {
        if (sky.moon[moon].on[static_cast<int>(Phenomenon::Transit)]) run.e.inFront |= static_cast<uint8_t>(1u << moon);
    }
}

bool End(Run& run, const MoonTheory& theory, int64_t s, int64_t from, int64_t to, uint8_t moons, double minimum) {
    run.on = false;
    MutualEvent& e = run.e;
    e.end = s;
    if (run.cut || run.hidden || (moons >> e.moon & 1) == 0 || e.maximum < from || e.maximum > to) return false;
    const PairView& v = run.bestView;
    const Depth& d = run.best;
    MutualSky sky;
    theory.computeMutual(e.maximum, PairMoons(e.pair), sky);
    e.julianDay = sky.julianDay;
    e.dropMoon = d.lost;
    e.dropPair = d.lost * PairShare(e.moon, e.by);
    e.impact = d.distance / d.radius;
    if (e.kind == MutualKind::Occultation) {
        const double near = v.skyRadius[e.moon == pairFirst[e.pair] ? 1 : 0];
        e.type = !d.flat ? MutualType::Partial : near > d.radius ? MutualType::Total : MutualType::Annular;
    } else {
        const double core = std::fabs(v.casterRadius - v.sunRadius);
        if (d.flat) {
            e.type = v.casterRadius > v.sunRadius ? MutualType::Total : MutualType::Annular;
        } else if (d.distance + core <= v.litRadius) {
            e.type = MutualType::Annular;  // the core all on the lit disk
        } else {
            e.type = e.umbra ? MutualType::Partial : MutualType::Penumbral;
        }
    }
    return e.dropPair >= minimum;
}

// Every second from half a day before from to half a day after to (no event lasts that long):
// the runs of seconds at which the disks overlap (the sky separation below the sum of the
// radii; the lit disk's offset from the shadow's axis below the penumbra's radius and its own),
// each judged second by second.
std::vector<MutualEvent> Scan(const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons, double minimum) {
    std::vector<MutualEvent> events;
    Run runs[PairCount][2];
    for (int64_t s = from - SecondsPerDay / 2; s <= to + SecondsPerDay / 2; ++s) {
        MutualSky sky;
        theory.computeMutual(s, AllMoons, sky);
        for (int p = 0; p < PairCount; ++p) {
            const PairView& v = sky.pair[p];
            const bool on[2] = {v.separation < v.skyRadius[0] + v.skyRadius[1],
                                v.shadowOffset < v.sunRadius + v.casterRadius + v.litRadius};
            for (int k = 0; k < 2; ++k) {
                Run& run = runs[p][k];
                if (run.on && !on[k] && End(run, theory, s, from, to, moons, minimum)) events.push_back(run.e);
                if (!run.on && on[k]) Begin(run, p, static_cast<MutualKind>(k), s, v);
                if (s == from - SecondsPerDay / 2) run.cut = run.on;
                if (run.on && !run.cut) Follow(run, theory, s, v);
            }
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const MutualEvent& a, const MutualEvent& b) {
        if (a.maximum != b.maximum) return a.maximum < b.maximum;
        return a.pair != b.pair ? a.pair < b.pair : a.kind < b.kind;
    });
    return events;
}

struct Window {
    const char* what;
    const char* from;
    const char* to;
    bool listed;  // it has events to list
};

// Windows with every kind of event: partial and total occultations and eclipses, an annular
// occultation, the umbra's contacts, a pass that dips twice, slow passes of Callisto, an event
// with a moon in front of Jupiter, one hidden in Jupiter's shadow, and some below 1 %.
const Window windows[] = {
    {"Io and Europa: a partial eclipse with its umbra, a total occultation", "2026-09-12T06:00Z", "2026-09-12T20:00Z", true},
    {"Ganymede and Europa: penumbral, total eclipse, Europa in front of Jupiter", "2027-08-09T20:00Z",
     "2027-08-10T12:00Z", true},
    {"Europa over Io for three hours, the light dipping twice", "2014-12-12T22:00Z", "2014-12-13T03:00Z", true},
    {"Callisto's shadow on Ganymede twice in a day, slowly", "2014-10-31T01:00Z", "2014-10-31T17:30Z", true},
    {"Io annular on Ganymede, then Io over Europa", "2014-11-19T15:00Z", "2014-11-19T19:00Z", true},
    {"Ganymede over Europa in Jupiter's shadow: not listed", "2014-11-23T02:30Z", "2014-11-23T04:30Z", false},
    {"Europa grazing Ganymede, below 1 %", "2014-10-21T01:00Z", "2014-10-21T03:00Z", true},
    {"Ganymede's shadow on Callisto with the antumbra's section on it", "2014-10-06T22:30Z", "2014-10-07T01:30Z", true},
};

TEST(MutualSearch, FindsWhatEverySecondOfTheGeometryShows) {
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    for (const Window& w : windows) {
        const int64_t from = At(w.from), to = At(w.to);
        for (double minimum : {DefaultMinimumPairDrop, 0.0}) {
            const std::vector<MutualEvent> scanned = Scan(theory, from, to, AllMoons, minimum);
            EXPECT_EQ(Shown(Search(theory, from, to, AllMoons, minimum)), Shown(scanned))
                << w.what << ", least drop " << minimum;
            if (minimum == 0) {
                EXPECT_EQ(scanned.empty(), !w.listed) << w.what;
            }
        }
    }
}

TEST(MutualSearch, TheWindowsHoldWhatTheySay) {
    // What the scan is trusted for must be there to be found.
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    const auto all = [&](const char* from, const char* to) { return Search(theory, At(from), At(to), AllMoons, 0); };
    auto has = [](const std::vector<MutualEvent>& events, int by, MutualKind kind, int moon, MutualType type) {
        for (const MutualEvent& e : events) {
            if (e.by == by && e.kind == kind && e.moon == moon && e.type == type) return true;
        }
        return false;
    };
    const auto io = all(windows[0].from, windows[0].to);
    EXPECT_TRUE(has(io, 1, MutualKind::Occultation, 2, MutualType::Total));
    EXPECT_TRUE(has(io, 1, MutualKind::Eclipse, 2, MutualType::Partial));
    const auto ganymede = all(windows[1].from, windows[1].to);
    EXPECT_TRUE(has(ganymede, 3, MutualKind::Eclipse, 2, MutualType::Total));
    EXPECT_TRUE(has(ganymede, 3, MutualKind::Eclipse, 2, MutualType::Penumbral));
    bool noted = false;
    for (const MutualEvent& e : ganymede) noted = noted || e.inFront != 0;
    EXPECT_TRUE(noted);
    EXPECT_TRUE(has(all(windows[4].from, windows[4].to), 1, MutualKind::Occultation, 3, MutualType::Annular));
    EXPECT_TRUE(has(all(windows[7].from, windows[7].to), 3, MutualKind::Eclipse, 4, MutualType::Annular));
    // Hidden: the pair's disks do overlap, with Europa in Jupiter's shadow all the while.
    const int64_t hidden = At("2014-11-23T03:26:30Z");
    MutualSky sky;
    theory.computeMutual(hidden, AllMoons, sky);
    const PairView& v = sky.pair[3];  // Europa and Ganymede
    EXPECT_LT(v.separation, v.skyRadius[0] + v.skyRadius[1]);
    EXPECT_TRUE(all(windows[5].from, windows[5].to).empty());
    const auto shallow = all(windows[6].from, windows[6].to);
    ASSERT_EQ(shallow.size(), 1u);
    EXPECT_LT(shallow[0].dropPair, DefaultMinimumPairDrop);
    EXPECT_TRUE(Search(theory, At(windows[6].from), At(windows[6].to), AllMoons, DefaultMinimumPairDrop).empty());
}

TEST(MutualSearch, AWindowCutAnywhereListsEachEventOnce) {
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    struct Case {
        const char* what;
        const char* from;
        const char* cut;  // the first part ends a second before it
        const char* to;
    };
    const Case cases[] = {
        {"cut between two events", "2026-09-12T00:00Z", "2026-09-12T12:30Z", "2026-09-13T00:00Z"},
        {"cut inside an occultation, before its maximum", "2026-09-12T00:00Z", "2026-09-12T12:58:30Z",
         "2026-09-13T00:00Z"},
        {"cut inside the three-hour pass, between its dips", "2014-12-12T20:00Z", "2014-12-13T00:30Z",
         "2014-12-13T05:00Z"},
        {"cut inside an eclipse and an occultation at once", "2027-08-10T06:00Z", "2027-08-10T08:40Z",
         "2027-08-10T12:00Z"},
    };
    for (const Case& c : cases) {
        const int64_t cut = At(c.cut);
        std::vector<std::string> parts = Shown(Search(theory, At(c.from), cut - 1, AllMoons, 0));
        const std::vector<std::string> second = Shown(Search(theory, cut, At(c.to), AllMoons, 0));
        parts.insert(parts.end(), second.begin(), second.end());
        EXPECT_EQ(parts, Shown(Search(theory, At(c.from), At(c.to), AllMoons, 0))) << c.what;
    }
}

TEST(MutualSearch, TheChosenMoonsAreTheOnesThatFade) {
    const MoonTheory& theory = PreciseTheory(TimeScale::UT);
    const int64_t from = At("2026-09-01T00:00Z"), to = At("2026-09-30T00:00Z");
    const std::vector<MutualEvent> all = Search(theory, from, to, AllMoons, 0);
    for (int moon = 1; moon <= 4; ++moon) {
        std::vector<MutualEvent> expected;
        for (const MutualEvent& e : all) {
            if (e.moon == moon) expected.push_back(e);
        }
        EXPECT_EQ(Shown(Search(theory, from, to, static_cast<uint8_t>(1u << moon), 0)), Shown(expected)) << moon;
    }
}

// The season under way costs some tens of thousands of looks at the pairs, not tens of millions:
// the bounds let the search step over hours between passes.
int64_t looks = 0;
void CountedMutual(int64_t seconds, uint8_t moons, MutualSky& sky) {
    ++looks;
    PreciseTheory(TimeScale::UT).computeMutual(seconds, moons, sky);
}

TEST(MutualSearch, TheSeasonIsSearchedInThousandsOfLooks) {
    MoonTheory counted = PreciseTheory(TimeScale::UT);
    counted.computeMutual = CountedMutual;
    looks = 0;
    const std::vector<MutualEvent> events =
        Search(counted, At("2026-05-01T00:00Z"), At("2027-09-01T00:00Z"), AllMoons, DefaultMinimumPairDrop);
    EXPECT_GT(events.size(), 200u);
    EXPECT_LT(looks, 60000);
}

// ---- the published lists ---------------------------------------------------------------------------

struct Published {
    std::string source, line;
    int64_t start = 0, end = 0;
    int by = 0, moon = 0;
    MutualKind kind = MutualKind::Occultation;
    std::string depth;  // a magnitude in %, T or A; for the eclipses the magnitude then the drop
    double drop = -1;   // the drop in % where given
};

std::vector<Published> ReadPublished() {
    std::ifstream in(std::string(KORVEL_TEST_DATA) + "/mutual_events_published.txt");
    std::vector<Published> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Published p;
        std::string date, code, start, end;
        fields >> p.source >> date >> code >> start >> end >> p.depth;
        p.line = line;
        p.start = At((date + "T" + start + "Z").c_str());
        p.end = At((date + "T" + end + "Z").c_str());
        if (p.end < p.start) p.end += SecondsPerDay;
        p.by = code[0] - '0';
        p.moon = code[2] - '0';
        p.kind = code[1] == 'e' ? MutualKind::Eclipse : MutualKind::Occultation;
        if (p.source == "baa-ecl") fields >> p.drop;
        if (p.source == "aa-occ") p.drop = std::stod(p.depth);
        rows.push_back(p);
    }
    return rows;
}

// Ours of the same moons and kind whose times overlap the published ones (half an hour either
// side); false if none.
bool Ours(const Published& p, MutualEvent& out) {
    const std::vector<MutualEvent> events =
        Search(PreciseTheory(TimeScale::UT), p.start - 6 * 3600, p.end + 6 * 3600, AllMoons, 0);
    for (const MutualEvent& e : events) {
        if (e.by == p.by && e.moon == p.moon && e.kind == p.kind && e.end > p.start - 1800 && e.start < p.end + 1800) {
            out = e;
            return true;
        }
    }
    return false;
}

// The part of B's diameter covered at the maximum, in %, from the impact.
double Magnitude(const Published& p, const MutualEvent& e) {
    return 50 * (moonRadiusKm[p.by] / moonRadiusKm[p.moon] + 1 - e.impact);
}

TEST(MutualSearch, AgreesWithTheListsPublishedForEarlierSeasons) {
    const std::vector<Published> rows = ReadPublished();
    ASSERT_EQ(rows.size(), 57u);
    for (const Published& p : rows) {
        MutualEvent e;
        const bool found = Ours(p, e);
        if (p.source == "baa-occ" && p.moon == 2 && p.by == 3 && found == false) {
            // Published with a note (the two passes of Ganymede over Europa in November 2014):
            // Europa is then in Jupiter's shadow, which hides the event.
            MoonSky sky;
            PreciseTheory(TimeScale::UT).compute(p.start + (p.end - p.start) / 2, 1u << 2, sky);
            EXPECT_TRUE(sky.moon[2].on[static_cast<int>(Phenomenon::Eclipse)]) << p.line;
            continue;
        }
        ASSERT_TRUE(found) << p.line;
        if (p.source == "baa-occ") {
            // Contacts within 40 s (8 s typically), but for the slow pass of Callisto over Europa
            // of 6 December, fifty minutes long, whose contacts move by a minute for some 40 km
            // between the moons (131 s); the depth within 7 % of B's diameter (6 % at most, 1.5 %
            // typically), total and annular as published.
            const bool slow = p.end - p.start > 2400;
            EXPECT_NEAR(e.start, p.start, slow ? 140 : 40) << p.line;
            EXPECT_NEAR(e.end, p.end, slow ? 140 : 40) << p.line;
            if (p.depth == "T") {
                EXPECT_EQ(e.type, MutualType::Total) << p.line;
            } else if (p.depth == "A") {
                EXPECT_EQ(e.type, MutualType::Annular) << p.line;
            } else {
                EXPECT_NEAR(Magnitude(p, e), std::stod(p.depth), 7) << p.line;
            }
        } else if (p.source == "baa-ecl") {
            // The umbra's contacts of slow passes of Ganymede and Callisto move by minutes for
            // a hundred km (the docs' accuracy); a graze of the umbra by 2 % may miss it here.
            EXPECT_NEAR(e.dropMoon * 100, p.drop, 3.5) << p.line;
            if (!e.umbra) {
                EXPECT_LE(std::stod(p.depth), 2) << p.line;
                continue;
            }
            EXPECT_NEAR(e.umbraStart, p.start, 520) << p.line;
            EXPECT_NEAR(e.umbraEnd, p.end, 520) << p.line;
        } else {
            // From an older theory (E5): the drop of the pair within 3 %, times within 12 minutes.
            EXPECT_NEAR(e.dropPair * 100, p.drop, 3) << p.line;
            EXPECT_NEAR(e.start, p.start, 720) << p.line;
            EXPECT_NEAR(e.end, p.end, 720) << p.line;
        }
    }
}

}  // namespace
