#include "tools/positions/mutual_calendar.h"

#include <cmath>

#include "ephemeris/moon_model.h"
#include "tools/positions/calendar.h"
#include "tools/positions/decimal_text.h"
#include "tools/positions/mutual_rows.h"

namespace {

std::string Lower(const char* name) {
    std::string text = name;
    for (char& c : text) c = static_cast<char>(c | 0x20);
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[DecimalTextCapacity];
    return std::string(text, WriteFixed(text, value, decimals));
}

std::string Percent(double fraction) { return Fixed(100 * fraction, 1) + " %"; }

// "21:04:33" in UTC.
std::string Clock(int64_t seconds) {
    const std::string stamp = UtcStamp(seconds);
    return stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

std::string Verb(const MutualEvent& e) { return e.kind == MutualKind::Occultation ? " occults " : " eclipses "; }

std::string Summary(const MutualEvent& e) {
    return std::string(moonNames[e.by]) + Verb(e) + moonNames[e.moon] + ": " + MutualTypeName(e.type) +
           ", the pair fades by " + Fixed(MagnitudeDrop(e.dropPair), 2) + " mag";
}

std::string Description(const Options& options, const MutualEvent& e) {
    const std::string moon = moonNames[e.moon];
    std::string text = std::string(moonNames[e.by]) + Verb(e) + moon + " (" + MutualCode(e).CStr() + "): " +
                       MutualTypeName(e.type) + ", greatest at " + Clock(e.maximum) + " UTC.\n";
    const std::string lost = e.dropMoon >= 1 ? std::string("all of its light")
                                             : Percent(e.dropMoon) + " of its light (" +
                                                   Fixed(MagnitudeDrop(e.dropMoon), 2) + " mag)";
    text += moon + " loses " + lost + ", the two together " + Percent(e.dropPair) + " (" +
            Fixed(MagnitudeDrop(e.dropPair), 2) +
            " mag); the centres then " + Fixed(e.impact, 2) + " of " + moon + "'s radius apart" +
            (e.kind == MutualKind::Eclipse ? " (from the shadow's axis).\n" : ".\n");
    if (e.umbra) {
        text += "In the " + std::string(e.type == MutualType::Annular ? "umbra or antumbra" : "umbra") + " from " +
                Clock(e.umbraStart) + " to " + Clock(e.umbraEnd) + " UTC.\n";
    }
    const FixedText<48> note = MutualNote(e);
    if (note.length > 0) text += std::string(note.CStr()) + ".\n";
    if (options.hasPlace) {
        const MutualSkies sky = MutualSkiesAt(e, options.site);
        text += "From " + PlaceWords(options.place) + ": at the start " + SkyWords(sky.start) + "; greatest " +
                SkyWords(sky.maximum) + "; at the end " + SkyWords(sky.end) + ".\n";
    }
    return text + ComputedBy(options) + ".";
}

std::string Event(const Options& options, const MutualEvent& e) {
    std::string text = "BEGIN:VEVENT\r\n";
    text += FoldedLine("UID:" + Lower(moonNames[e.by]) + (e.kind == MutualKind::Occultation ? "-occults-" : "-eclipses-") +
                       Lower(moonNames[e.moon]) + "-" + std::to_string(MutualCount(*options.theory, e)) + "@korvel");
    text += FoldedLine("DTSTAMP:" + UtcStamp(options.nowSeconds));
    text += FoldedLine("DTSTART:" + UtcStamp(e.start));
    text += FoldedLine("DTEND:" + UtcStamp(e.end));
    text += FoldedLine("SUMMARY:" + EscapedText(Summary(e)));
    text += FoldedLine("DESCRIPTION:" + EscapedText(Description(options, e)));
    text += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    return text;
}

}  // namespace

int64_t MutualCount(const MoonTheory& theory, const MutualEvent& e) {
    const int inner = pairFirst[e.pair];
    MoonSky sky;
    theory.compute(e.maximum, static_cast<uint8_t>(1u << inner), sky);
    const double angle = sky.moon[inner].angle;
    const bool behind = std::cos(angle) < 0;
    return 2 * RevolutionNumber(inner, e.maximum, angle, !behind) + (behind ? 1 : 0);
}

std::string MutualCalendarEvents(const Options& options, int64_t from, int64_t to) {
    MutualSearch search;
    StartMutualSearch(search, *options.theory, from, to, options.style.moons,
                      options.allDepths ? 0.0 : DefaultMinimumPairDrop);
    std::string text;
    MutualEvent e;
    while (NextMutualEvent(search, e)) {
        if (options.visible && !IsVisible(AltitudesAt(e.maximum, options.site), options.limits)) continue;
        text += Event(options, e);
    }
    return text;
}
