#include "tools/positions/calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/moon_model.h"
#include "tools/cli/command_line.h"
#include "tools/positions/decimal_text.h"
#include "ephemeris/events/event_search.h"

namespace {


// Longer than any phenomenon lasts (Callisto's longest, a central transit, about five hours):
// the search looks this far beyond the seconds it writes events for, to find the other ends.
constexpr int64_t Reach = SecondsPerDay;

// What a calendar event is of: a phenomenon (indexed as Phenomenon) or an elongation.
constexpr int ElongationWest = PhenomenonCount, ElongationEast = PhenomenonCount + 1;

struct Happening {
    int moon = 0;
    int kind = 0;
    bool hasStart = false, hasEnd = false;  // false only beyond the seconds the theory covers
    MoonEvent start, end;                    // an elongation: its instant is the start
    SkyAltitudes startSky, endSky;           // with a place
    int64_t key = 0;                         // its first listed end
};

int KindOf(EventKind kind) {
    switch (kind) {
        case EventKind::TransitStart: case EventKind::TransitEnd: return static_cast<int>(Phenomenon::Transit);
        case EventKind::OccultationStart: case EventKind::OccultationEnd: return static_cast<int>(Phenomenon::Occultation);
        case EventKind::ShadowStart: case EventKind::ShadowEnd: return static_cast<int>(Phenomenon::Shadow);
        case EventKind::EclipseStart: case EventKind::EclipseEnd: return static_cast<int>(Phenomenon::Eclipse);
        case EventKind::ElongationWest: return ElongationWest;
        case EventKind::ElongationEast: break;
    }
    return ElongationEast;
}

bool IsStart(EventKind kind) {
    return kind == EventKind::TransitStart || kind == EventKind::OccultationStart || kind == EventKind::ShadowStart ||
           kind == EventKind::EclipseStart;
}

// Every change of the chosen moons from..to, seen or not, each start with its end.
std::vector<Happening> Pair(const Options& options, int64_t from, int64_t to) {
    EventSearch search;
    StartEventSearch(search, *options.theory, from, to, options.style.moons, true);
    std::vector<Happening> all;
    int open[5][PhenomenonCount];
    for (auto& moon : open) std::fill(std::begin(moon), std::end(moon), -1);
    MoonEvent event;
    while (NextEvent(search, event)) {
        const int kind = KindOf(event.kind);
        if (kind >= PhenomenonCount) {
            Happening h;
            h.moon = event.moon;
            h.kind = kind;
            h.hasStart = h.hasEnd = true;
            h.start = h.end = event;
            all.push_back(h);
            continue;
        }
        int& index = open[event.moon][kind];
        if (IsStart(event.kind)) {
            Happening h;
            h.moon = event.moon;
            h.kind = kind;
            h.hasStart = true;
            h.start = event;
            index = static_cast<int>(all.size());
            all.push_back(h);
        } else if (index >= 0) {
            all[static_cast<std::size_t>(index)].hasEnd = true;
            all[static_cast<std::size_t>(index)].end = event;
            index = -1;
        } else {
            Happening h;
            h.moon = event.moon;
            h.kind = kind;
            h.hasEnd = true;
            h.end = event;
            all.push_back(h);
        }
    }
    return all;
}

// Whether the event list with these options has the change, but for --visible: seen, in range.
bool InList(const Options& options, bool has, const MoonEvent& e) {
    return has && e.seen && e.seconds >= options.from && e.seconds <= options.to;
}

bool Within(int64_t seconds, int64_t from, int64_t to) { return seconds >= from && seconds <= to; }

// The first end the event list has, when it lies at from..to: the altitudes of both ends are
// worked out then (they are the costly part), and --visible has its say.
bool Keyed(const Options& options, int64_t from, int64_t to, Happening& h) {
    const bool start = InList(options, h.hasStart, h.start), end = InList(options, h.hasEnd, h.end);
    if (!(start && Within(h.start.seconds, from, to)) && !(end && Within(h.end.seconds, from, to))) return false;
    if (options.hasPlace) {
        if (h.hasStart) h.startSky = AltitudesAt(h.start.seconds, options.site);
        if (h.hasEnd) h.endSky = h.kind >= PhenomenonCount ? h.startSky : AltitudesAt(h.end.seconds, options.site);
    }
    const bool startListed = start && (!options.visible || IsVisible(h.startSky, options.limits));
    const bool endListed = end && (!options.visible || IsVisible(h.endSky, options.limits));
    if (!startListed && !endListed) return false;
    h.key = startListed ? h.start.seconds : h.end.seconds;
    return Within(h.key, from, to);
}

// ---- the words ---------------------------------------------------------------------------------

const char* const kindWords[6] = {"transit", "occultation", "shadow-transit", "eclipse", "elongation-west",
                                  "elongation-east"};

std::string Summary(const Happening& h) {
    const std::string moon = moonNames[h.moon];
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


// Why an end of an occultation or an eclipse is not seen: the moon is hidden the other way.
std::string Unseen(const Happening& h, bool start) {
    const bool occultation = h.kind == static_cast<int>(Phenomenon::Occultation);
    const char* hidden = occultation ? "in Jupiter's shadow" : "behind Jupiter";
    return std::string(start ? "The start is not seen: " : "The end is not seen: ") + moonNames[h.moon] +
           (start ? " is already " : " is still ") + hidden + " then.";
}

std::string TheoryWords(const Options& options) {
    return ComputedBy(options) + "; offsets from Jupiter's centre in its equatorial radii, west and east on the sky, "
                                 "north and south along its pole.";
}

std::string Description(const Options& options, const Happening& h, int64_t revolution) {
    const OutputStyle& style = options.style;
    std::string text = Summary(h) + " (" + kindWords[h.kind] + ", revolution " + std::to_string(revolution) + ").\n";
    const bool shadow = h.kind == static_cast<int>(Phenomenon::Shadow);
    if (h.kind >= PhenomenonCount) {
        text += "Where it stands: " + Offsets(style, h.start.west, h.start.north) + ".\n";
    } else {
        const char* where = shadow ? "Where the shadow enters the disk: " : "Where it starts: ";
        if (h.hasStart) text += where + Offsets(style, h.start.west, h.start.north);
        if (h.hasStart && h.hasEnd) text += "; ";
        const char* whereEnd = shadow ? (h.hasStart ? "where it leaves: " : "Where the shadow leaves the disk: ")
                                      : (h.hasStart ? "where it ends: " : "Where it ends: ");
        if (h.hasEnd) text += whereEnd + Offsets(style, h.end.west, h.end.north);
        text += ".\n";
        if (!h.hasStart) text += "Its start lies before the first instant the theory covers.\n";
        if (!h.hasEnd) text += "Its end lies after the last instant the theory covers.\n";
        if (h.hasStart && !h.start.seen) text += Unseen(h, true) + "\n";
        if (h.hasEnd && !h.end.seen) text += Unseen(h, false) + "\n";
    }
    if (options.hasPlace) {
        text += "From " + PlaceWords(options.place) + ": ";
        if (h.kind >= PhenomenonCount) {
            text += SkyWords(h.startSky) + ".\n";
        } else {
            if (h.hasStart) text += "at the start " + SkyWords(h.startSky);
            if (h.hasStart && h.hasEnd) text += "; ";
            if (h.hasEnd) text += "at the end " + SkyWords(h.endSky);
            text += ".\n";
        }
    }
    return text + TheoryWords(options);
}


int64_t Revolution(const Options& options, const Happening& h) {
    const int64_t at = h.hasStart && h.hasEnd ? h.start.seconds + (h.end.seconds - h.start.seconds) / 2
                       : h.hasStart          ? h.start.seconds
                                             : h.end.seconds;
    MoonSky sky;
    options.theory->compute(at, static_cast<uint8_t>(1u << h.moon), sky);
    const bool nearConjunction = h.kind == static_cast<int>(Phenomenon::Transit) || h.kind == static_cast<int>(Phenomenon::Shadow);
    return RevolutionNumber(h.moon, at, sky.moon[h.moon].angle, nearConjunction);
}

std::string Event(const Options& options, const Happening& h) {
    const int64_t revolution = Revolution(options, h);
    std::string name = moonNames[h.moon];
    for (char& c : name) c = static_cast<char>(c | 0x20);
    std::string text = "BEGIN:VEVENT\r\n";
    text += FoldedLine("UID:" + name + "-" + kindWords[h.kind] + "-" + std::to_string(revolution) + "@korvel");
    text += FoldedLine("DTSTAMP:" + UtcStamp(options.nowSeconds));
    const bool span = h.kind < PhenomenonCount && h.hasStart && h.hasEnd;
    text += FoldedLine("DTSTART:" + UtcStamp(h.hasStart ? h.start.seconds : h.end.seconds));
    text += FoldedLine(span ? "DTEND:" + UtcStamp(h.end.seconds) : std::string("DURATION:PT0S"));
    text += FoldedLine("SUMMARY:" + EscapedText(Summary(h)));
    text += FoldedLine("DESCRIPTION:" + EscapedText(Description(options, h, revolution)));
    // A phenomenon keeps no one from other plans.
    text += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    return text;
}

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

std::string PlaceWords(const ObserverPlace& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%.4g%c %.4g%c", std::fabs(p.latitude), p.latitude < 0 ? 'S' : 'N',
                  std::fabs(p.longitude), p.longitude < 0 ? 'W' : 'E');
    return text;
}

std::string UtcStamp(int64_t seconds) {
    const CivilTime c = CivilFromSeconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld%02u%02uT%02d%02d%02dZ", static_cast<long long>(c.year), c.month, c.day,
                  c.secondOfDay / 3600, c.secondOfDay / 60 % 60, c.secondOfDay % 60);
    return text;
}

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
    std::vector<Happening> kept;
    for (Happening& h : all) {
        if (Keyed(options, from, to, h)) kept.push_back(h);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Happening& a, const Happening& b) {
        return a.key != b.key ? a.key < b.key : a.moon != b.moon ? a.moon < b.moon : a.kind < b.kind;
    });
    std::string text;
    for (const Happening& h : kept) text += Event(options, h);
    return text;
}
