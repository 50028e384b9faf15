#include "tools/positions/calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/moon_model.h"
#include "tools/cli/command_line.h"
#include "tools/positions/decimal_text.h"
#include "tools/positions/nights.h"
#include "ephemeris/events/event_search.h"
#include "ephemeris/events/red_spot.h"

namespace {


// Longer than any phenomenon lasts (Callisto's longest, a central transit, about five hours):
// the search looks this far beyond the seconds it writes events for, to find the other ends.
constexpr int64_t Reach = SecondsPerDay;

// What a calendar event is of: a phenomenon (indexed as Phenomenon), an elongation or the Red
// Spot's transit.
constexpr int ElongationWest = PhenomenonCount, ElongationEast = PhenomenonCount + 1;
constexpr int SpotTransit = PhenomenonCount + 2;

// A phenomenon's instants in the order they come in the sky: its contact 1, its start (of its
// centre), contacts 2 and 3, its end and contact 4. An elongation has its Start alone; without
// contacts a phenomenon has its Start and its End.
enum Edge { Contact1, Start, Contact2, Contact3, End, Contact4, EdgeCount };

struct Happening {
    int moon = 0;
    int kind = 0;
    bool has[EdgeCount] = {};   // false beyond the seconds the theory covers, or for what a
                                // graze has not (its start and end, contacts 2 and 3)
    MoonEvent at[EdgeCount];
    SkyAltitudes sky[EdgeCount];  // with a place
    int64_t key = 0;              // its first listed instant
};

int KindOf(EventKind kind) {
    switch (kind) {
        case EventKind::TransitStart: case EventKind::TransitEnd: return static_cast<int>(Phenomenon::Transit);
        case EventKind::OccultationStart: case EventKind::OccultationEnd: return static_cast<int>(Phenomenon::Occultation);
        case EventKind::ShadowStart: case EventKind::ShadowEnd: return static_cast<int>(Phenomenon::Shadow);
        case EventKind::EclipseStart: case EventKind::EclipseEnd: return static_cast<int>(Phenomenon::Eclipse);
        case EventKind::ElongationWest: return ElongationWest;
        case EventKind::ElongationEast: return ElongationEast;
        case EventKind::RedSpotTransit: return SpotTransit;
        case EventKind::TransitContact1: case EventKind::TransitContact2: case EventKind::TransitContact3:
        case EventKind::TransitContact4: return static_cast<int>(Phenomenon::Transit);
        case EventKind::OccultationContact1: case EventKind::OccultationContact2: case EventKind::OccultationContact3:
        case EventKind::OccultationContact4: return static_cast<int>(Phenomenon::Occultation);
        case EventKind::EclipseContact1: case EventKind::EclipseContact2: case EventKind::EclipseContact3:
        case EventKind::EclipseContact4: break;
    }
    return static_cast<int>(Phenomenon::Eclipse);
}

bool IsStart(EventKind kind) {
    return kind == EventKind::TransitStart || kind == EventKind::OccultationStart || kind == EventKind::ShadowStart ||
           kind == EventKind::EclipseStart;
}

Edge EdgeOf(EventKind kind) {
    constexpr Edge contacts[4] = {Contact1, Contact2, Contact3, Contact4};
    const int number = ContactNumber(kind);
    if (number > 0) return contacts[number - 1];
    return IsStart(kind) || KindOf(kind) >= PhenomenonCount ? Start : End;
}

// A phenomenon's instants come in the sky's order: a new one begins with what can come first
// only when the one open has this instant or a later one already.
bool Follows(const Happening& h, Edge edge) {
    for (int e = edge; e < EdgeCount; ++e) {
        if (h.has[e]) return false;
    }
    return true;
}

// Every change of the chosen moons from..to, seen or not, each start with its end (and its
// contacts, when they are asked for).
std::vector<Happening> Pair(const Options& options, int64_t from, int64_t to) {
    EventSearch search;
    StartEventSearch(search, *options.theory, from, to, options.style.moons, true, options.contacts);
    std::vector<Happening> all;
    int open[5][PhenomenonCount];
    for (auto& moon : open) std::fill(std::begin(moon), std::end(moon), -1);
    // What closes a phenomenon: its last contact, or without contacts its end.
    const Edge last = options.contacts ? Contact4 : End;
    MoonEvent event;
    while (NextEvent(search, event)) {
        const int kind = KindOf(event.kind);
        const Edge edge = EdgeOf(event.kind);
        if (kind >= PhenomenonCount) {
            Happening h;
            h.moon = event.moon;
            h.kind = kind;
            h.has[Start] = true;
            h.at[Start] = event;
            all.push_back(h);
            continue;
        }
        int& index = open[event.moon][kind];
        if (index < 0 || !Follows(all[static_cast<std::size_t>(index)], edge)) {
            Happening h;
            h.moon = event.moon;
            h.kind = kind;
            index = static_cast<int>(all.size());
            all.push_back(h);
        }
        Happening& h = all[static_cast<std::size_t>(index)];
        h.has[edge] = true;
        h.at[edge] = event;
        if (edge == last) index = -1;
    }
    return all;
}

// The instants the event list with these options lists, but for --visible: seen, in range
// (with --night, in one of the nights).
bool InList(const Options& options, const Happening& h, int edge) {
    const MoonEvent& e = h.at[edge];
    return h.has[edge] && e.seen && e.seconds >= options.from && e.seconds <= options.to &&
           WithinNights(options, e.seconds);
}

bool Within(int64_t seconds, int64_t from, int64_t to) { return seconds >= from && seconds <= to; }

// The first instant the event list has, when it lies at from..to: the altitudes of all its
// instants are worked out then (they are the costly part), and --visible has its say.
bool Keyed(const Options& options, int64_t from, int64_t to, Happening& h) {
    bool near = false;
    for (int e = 0; e < EdgeCount; ++e) near = near || (InList(options, h, e) && Within(h.at[e].seconds, from, to));
    if (!near) return false;
    for (int e = 0; options.hasPlace && e < EdgeCount; ++e) {
        if (h.has[e]) h.sky[e] = AltitudesAt(h.at[e].seconds, options.site);
    }
    for (int e = 0; e < EdgeCount; ++e) {
        if (!InList(options, h, e) || (options.visible && !IsVisible(h.sky[e], options.limits))) continue;
        h.key = h.at[e].seconds;
        return Within(h.key, from, to);
    }
    return false;
}

// Its first and its last instant.
int FirstEdge(const Happening& h) {
    int e = 0;
    while (e < EdgeCount - 1 && !h.has[e]) ++e;
    return e;
}
int LastEdge(const Happening& h) {
    int e = EdgeCount - 1;
    while (e > 0 && !h.has[e]) --e;
    return e;
}

// ---- the words ---------------------------------------------------------------------------------

const char* const kindWords[7] = {"transit", "occultation", "shadow-transit", "eclipse", "elongation-west",
                                  "elongation-east", "grs-transit"};

// Whether its centre never crossed the edge: a graze, with contacts 1 and 4 alone.
bool Grazes(const Happening& h) {
    return h.kind < PhenomenonCount && !h.has[Start] && !h.has[End] && (h.has[Contact1] || h.has[Contact4]);
}

std::string Summary(const Happening& h) {
    if (h.kind == SpotTransit) return "Jupiter's Great Red Spot on the central meridian";
    const std::string moon = moonNames[h.moon];
    if (Grazes(h)) {
        return moon + (h.kind == static_cast<int>(Phenomenon::Eclipse) ? " grazes Jupiter's shadow" : " grazes Jupiter's limb");
    }
    switch (h.kind) {
        case static_cast<int>(Phenomenon::Transit): return moon + " crosses Jupiter";
        case static_cast<int>(Phenomenon::Shadow): return moon + "'s shadow crosses Jupiter";
        case static_cast<int>(Phenomenon::Occultation): return moon + " passes behind Jupiter";
        case static_cast<int>(Phenomenon::Eclipse): return moon + " is eclipsed by Jupiter's shadow";
        case ElongationWest: return moon + " at greatest western elongation";
        default: return moon + " at greatest eastern elongation";
    }
}

// "0.999 E 0.049 N": an offset as the table writes it.
std::string Offsets(const OutputStyle& style, double west, double north) {
    char text[2 * DecimalTextCapacity + 8];
    auto put = [&](char* out, double value) {
        return style.decimals > 0 ? WriteFixed(out, std::fabs(value), style.decimals)
                                  : WriteDecimal(out, std::fabs(value), style.digits);
    };
    char* out = put(text, west);
    out = std::copy_n(west >= 0 ? " W " : " E ", 3, out);
    out = put(out, north);
    out = std::copy_n(north >= 0 ? " N" : " S", 2, out);
    return std::string(text, out);
}


// Why an instant of an occultation or an eclipse is not seen: the moon is hidden the other way.
std::string Unseen(const Happening& h, int edge) {
    const bool occultation = h.kind == static_cast<int>(Phenomenon::Occultation);
    const char* hidden = occultation ? "in Jupiter's shadow" : "behind Jupiter";
    const char* const what[EdgeCount] = {"Contact 1", "The start", "Contact 2", "Contact 3", "The end", "Contact 4"};
    const bool early = edge <= Contact2;
    return std::string(what[edge]) + " is not seen: " + moonNames[h.moon] + (early ? " is already " : " is still ") +
           hidden + " then.";
}

// A UT instant in a layout of its year, month, day, hours, minutes and seconds (in that order).
std::string StampIn(const char* layout, int64_t seconds) {
    const CivilTime c = CivilFromSeconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, layout, static_cast<long long>(c.year), c.month, c.day, c.secondOfDay / 3600,
                  c.secondOfDay / 60 % 60, c.secondOfDay % 60);
    return text;
}

// "2027-01-02T03:54:16Z"
std::string IsoStamp(int64_t seconds) { return StampIn("%04lld-%02u-%02uT%02d:%02d:%02dZ", seconds); }

// "Contacts: 1 at ..., 2 at ..., 3 at ..., 4 at ....": those it has.
std::string ContactWords(const Happening& h) {
    const int edges[4] = {Contact1, Contact2, Contact3, Contact4};
    std::string text;
    for (int k = 0; k < 4; ++k) {
        if (!h.has[edges[k]]) continue;
        text += (text.empty() ? "Contacts: " : ", ") + std::to_string(k + 1) + " at " + IsoStamp(h.at[edges[k]].seconds);
    }
    if (text.empty()) return text;
    return text + (Grazes(h) ? "; its centre stays outside.\n" : ".\n");
}

std::string TheoryWords(const Options& options) {
    return ComputedBy(options) + "; offsets from Jupiter's centre in its equatorial radii, west and east on the sky, "
                                 "north and south along its pole.";
}

// A number that is none (NaN, an infinity) is never written: the words it would stand in are
// left out.
bool Known(const MoonEvent& e) { return std::isfinite(e.west) && std::isfinite(e.north); }
bool Known(const SkyAltitudes& sky) { return std::isfinite(sky.jupiter) && std::isfinite(sky.sun); }

// Where the centre starts and ends, and what of it lies beyond the theory or is not seen.
std::string CentreWords(const Options& options, const Happening& h) {
    const OutputStyle& style = options.style;
    const bool shadow = h.kind == static_cast<int>(Phenomenon::Shadow);
    const bool start = h.has[Start], end = h.has[End];
    std::string text;
    const char* where = shadow ? "Where the shadow enters the disk: " : "Where it starts: ";
    const bool startKnown = start && Known(h.at[Start]), endKnown = end && Known(h.at[End]);
    if (startKnown) text += where + Offsets(style, h.at[Start].west, h.at[Start].north);
    if (startKnown && endKnown) text += "; ";
    const char* whereEnd = shadow ? (startKnown ? "where it leaves: " : "Where the shadow leaves the disk: ")
                                  : (startKnown ? "where it ends: " : "Where it ends: ");
    if (endKnown) text += whereEnd + Offsets(style, h.at[End].west, h.at[End].north);
    if (startKnown || endKnown) text += ".\n";
    if (options.contacts && h.kind != static_cast<int>(Phenomenon::Shadow)) text += ContactWords(h);
    // What comes first and last: contacts 1 and 4 with contacts, else the start and the end.
    const bool contacts = options.contacts && h.kind != static_cast<int>(Phenomenon::Shadow);
    if (!h.has[contacts ? Contact1 : Start]) text += "Its start lies before the first instant the theory covers.\n";
    if (!h.has[contacts ? Contact4 : End]) text += "Its end lies after the last instant the theory covers.\n";
    for (int e = 0; e < EdgeCount; ++e) {
        if (h.has[e] && !h.at[e].seen) text += Unseen(h, e) + "\n";
    }
    return text;
}

// The altitudes at the start and the end, and with contacts at contacts 1 and 4.
std::string AltitudeWords(const Options& options, const Happening& h) {
    const std::string from = "From " + PlaceWords(options.place) + ": ";
    if (h.kind >= PhenomenonCount) return Known(h.sky[Start]) ? from + SkyWords(h.sky[Start]) + ".\n" : "";
    const int edges[4] = {Contact1, Start, End, Contact4};
    const char* const words[4] = {"at contact 1 ", "at the start ", "at the end ", "at contact 4 "};
    std::string skies;
    for (int k = 0; k < 4; ++k) {
        const int e = edges[k];
        if (!h.has[e] || !Known(h.sky[e])) continue;
        skies += (skies.empty() ? "" : "; ") + std::string(words[k]) + SkyWords(h.sky[e]);
    }
    return skies.empty() ? skies : from + skies + ".\n";
}

std::string SpotDescription(const Options& options, const Happening& h, int64_t turn) {
    char longitude[DecimalTextCapacity];
    const std::string at(longitude, WriteFixed(longitude, RedSpotLongitudeAt(options.spot, h.at[Start].seconds), 1));
    std::string text = Summary(h) + " (grs-transit, turn " + std::to_string(turn) + "): the spot at System II longitude " +
                       at + " degrees.\n";
    if (options.hasPlace && Known(h.sky[Start])) {
        text += "From " + PlaceWords(options.place) + ": " + SkyWords(h.sky[Start]) + ".\n";
    }
    const std::string words = TheoryWords(options);
    return text + words.substr(0, words.find(';')) + ".";
}

std::string Description(const Options& options, const Happening& h, int64_t revolution) {
    if (h.kind == SpotTransit) return SpotDescription(options, h, revolution);
    std::string text = Summary(h) + " (" + kindWords[h.kind] + ", revolution " + std::to_string(revolution) + ").\n";
    if (h.kind >= PhenomenonCount) {
        if (Known(h.at[Start])) text += "Where it stands: " + Offsets(options.style, h.at[Start].west, h.at[Start].north) + ".\n";
    } else {
        text += CentreWords(options, h);
    }
    if (options.hasPlace) text += AltitudeWords(options, h);
    return text + TheoryWords(options);
}


// Counted at its centre's middle, as without contacts, or for a graze at its contacts'.
int64_t Revolution(const Options& options, const Happening& h) {
    const int first = h.has[Start] || h.has[End] ? Start : FirstEdge(h);
    const int last = h.has[Start] || h.has[End] ? End : LastEdge(h);
    const int64_t at = h.has[first] && h.has[last] ? h.at[first].seconds + (h.at[last].seconds - h.at[first].seconds) / 2
                       : h.has[first]              ? h.at[first].seconds
                                                   : h.at[last].seconds;
    MoonSky sky;
    options.theory->compute(at, static_cast<uint8_t>(1u << h.moon), sky);
    const bool nearConjunction = h.kind == static_cast<int>(Phenomenon::Transit) || h.kind == static_cast<int>(Phenomenon::Shadow);
    return RevolutionNumber(h.moon, at, sky.moon[h.moon].angle, nearConjunction);
}

std::string Event(const Options& options, const Happening& h) {
    const bool spot = h.kind == SpotTransit;
    const int64_t revolution = spot ? RedSpotTurn(*options.theory, options.spot, h.at[Start].seconds) : Revolution(options, h);
    std::string name = spot ? "jupiter" : moonNames[h.moon];
    for (char& c : name) c = static_cast<char>(c | 0x20);
    std::string text = "BEGIN:VEVENT\r\n";
    text += FoldedLine("UID:" + name + "-" + kindWords[h.kind] + "-" + std::to_string(revolution) + "@korvel");
    text += FoldedLine("DTSTAMP:" + UtcStamp(options.nowSeconds));
    // From the first instant to the last: with contacts, from contact 1 to contact 4.
    const int first = FirstEdge(h), last = LastEdge(h);
    const bool span = h.kind < PhenomenonCount && first != last;
    text += FoldedLine("DTSTART:" + UtcStamp(h.at[first].seconds));
    text += FoldedLine(span ? "DTEND:" + UtcStamp(h.at[last].seconds) : std::string("DURATION:PT0S"));
    text += FoldedLine("SUMMARY:" + EscapedText(Summary(h)));
    text += FoldedLine("DESCRIPTION:" + EscapedText(Description(options, h, revolution)));
    // A phenomenon keeps no one from other plans.
    text += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    return text;
}

// The Red Spot's transits from..to, instants each.
void AddSpotTransits(const Options& options, int64_t from, int64_t to, std::vector<Happening>& all) {
    RedSpotSearch search;
    StartRedSpotSearch(search, *options.theory, options.spot, from, to);
    MoonEvent event;
    while (NextRedSpotTransit(search, event)) {
        Happening h;
        h.kind = SpotTransit;
        h.has[Start] = true;
        h.at[Start] = event;
        all.push_back(h);
    }
}

// At one second, the moons' events before the spot's, as in the event list.
int Order(const Happening& h) { return h.kind == SpotTransit ? 5 : h.moon; }

}  // namespace

namespace {

std::string Degrees(double value) {
    char text[DecimalTextCapacity];
    return std::string(text, WriteFixed(text, value, 1));
}

}  // namespace

std::string SkyWords(const SkyAltitudes& sky) {
    std::string text = "Jupiter " + Degrees(std::fabs(sky.jupiter)) + (sky.jupiter >= 0 ? " degrees high" : " degrees below the horizon");
    text += ", the Sun " + Degrees(std::fabs(sky.sun)) + (sky.sun >= 0 ? " degrees high" : " degrees below the horizon");
    return text;
}

std::string ComputedBy(const Options& options) {
    const std::string version = VersionText("korvel-positions");
    const std::string first = version.substr(0, version.find('\n'));
    return "Computed by " + first.substr(0, first.find(' ')) + " " + first.substr(first.rfind(' ') + 1) +
           " with its " + options.theory->name + " theory";
}

std::string UtcStamp(int64_t seconds) { return StampIn("%04lld%02u%02uT%02d%02d%02dZ", seconds); }

int64_t RevolutionNumber(int moon, int64_t seconds, double angle, bool nearConjunction) {
    const double julianDay = static_cast<double>(seconds) / SecondsPerDay + UnixEpochJulianDay;
    const double mean = (moonStartAngle[moon] + moonRate[moon] * (julianDay - moonEpochJulianDay)) / 360;
    double phase = angle / TwoPi;  // 0 to 1 through the revolution
    if (nearConjunction && phase >= 0.5) phase -= 1;  // just before the conjunction that starts it
    return static_cast<int64_t>(std::llround(mean - phase));
}

std::string EscapedText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string FoldedLine(std::string_view line) {
    std::string out;
    std::size_t room = 75;  // octets on this physical line; a continuation's blank takes one
    while (line.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        room = 74;
    }
    out.append(line);
    out += "\r\n";
    return out;
}

int64_t RedSpotTurn(const MoonTheory& theory, const RedSpot& spot, int64_t seconds) {
    // System II less Jupiter's mean motion round the Sun, which the Earth's direction follows on
    // average: the central meridian's mean rate, 870.1869 degrees a day.
    constexpr double TurnSeconds = 360.0 / (870.270 - 0.0830910) * SecondsPerDay;
    const int64_t epoch = DaysFromCivil(2000, 1, 1) * SecondsPerDay + SecondsPerDay / 2;
    JupiterDisk disk;
    theory.computeJupiter(epoch, disk);
    // The meridian runs ahead of its mean by at most some twenty degrees (the light time, the
    // Earth's place beside the Sun, Jupiter's eccentric orbit): far from half a turn.
    const double turns = static_cast<double>(seconds - epoch) / TurnSeconds -
                         (RedSpotLongitudeAt(spot, seconds) - disk.centralMeridian[1]) / 360;
    return static_cast<int64_t>(std::llround(turns));
}

std::string CalendarHead(const Options& options) {
    const std::string version = VersionText("korvel-positions");
    const std::string first = version.substr(0, version.find('\n'));
    const std::string theory = options.theory == &ModelTheory()
                                   ? std::string("the program's model (the numbers korvel draws)")
                                   : std::string("the ") + options.theory->name + " theory: " + options.theory->sources;
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" +
           FoldedLine("PRODID:-//KORVEL//korvel-positions " + first.substr(first.rfind(' ') + 1) + "//EN") +
           "CALSCALE:GREGORIAN\r\n" +
           FoldedLine("X-WR-CALDESC:" + EscapedText("Jupiter's moons, computed by korvel-positions with " + theory));
}

std::string CalendarTail() { return "END:VCALENDAR\r\n"; }

std::string CalendarEvents(const Options& options, int64_t from, int64_t to) {
    std::vector<Happening> all = Pair(options, from - Reach, to + Reach);
    if (options.hasSpot) AddSpotTransits(options, from, to, all);
    std::vector<Happening> kept;
    for (Happening& h : all) {
        if (Keyed(options, from, to, h)) kept.push_back(h);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Happening& a, const Happening& b) {
        return a.key != b.key ? a.key < b.key : Order(a) != Order(b) ? Order(a) < Order(b) : a.kind < b.kind;
    });
    std::string text;
    for (const Happening& h : kept) text += Event(options, h);
    return text;
}
