#include "tools/positions/mutual_calendar.h"

#include <cmath>

#include "ephemeris/civil_days.h"
#include "ephemeris/moon_model.h"
#include "tools/positions/calendar.h"
#include "tools/positions/decimal_text.h"
#include "tools/positions/mutual_rows.h"
#include "tools/positions/nights.h"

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
    const MutualCount count = MutualCountOf(*options.theory, e);
    text += FoldedLine("UID:" + Lower(moonNames[e.by]) + (e.kind == MutualKind::Occultation ? "-occults-" : "-eclipses-") +
                       Lower(moonNames[e.moon]) + "-" + std::to_string(count.half) + "-" + std::to_string(count.index) +
                       "@korvel");
    text += FoldedLine("DTSTAMP:" + UtcStamp(options.nowSeconds));
    text += FoldedLine("DTSTART:" + UtcStamp(e.start));
    text += FoldedLine("DTEND:" + UtcStamp(e.end));
    text += FoldedLine("SUMMARY:" + EscapedText(Summary(e)));
    text += FoldedLine("DESCRIPTION:" + EscapedText(Description(options, e)));
    text += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    return text;
}

}  // namespace

MutualCount MutualCountOf(const MoonTheory& theory, const MutualEvent& e) {
    const int inner = pairFirst[e.pair];
    const uint8_t innerBit = static_cast<uint8_t>(1u << inner);
    MoonSky sky;
    auto behind = [&](int64_t seconds) {
        theory.compute(seconds, innerBit, sky);
        return std::cos(sky.moon[inner].angle) < 0;
    };
    const bool side = behind(e.maximum);
    theory.compute(e.maximum, innerBit, sky);
    MutualCount count;
    count.half = 2 * RevolutionNumber(inner, e.maximum, sky.moon[inner].angle, !side) + (side ? 1 : 0);
    // The half began at the last second the moon stood on the other side: looked for an eighth
    // of a revolution at a time (a half lasts four of them, give or take a few hundredths), then
    // bisected.
    const int64_t eighth = static_cast<int64_t>(SecondsPerDay * 360 / moonRate[inner] / 8);
    int64_t lo = e.maximum, hi = e.maximum;
    for (int k = 1; k <= 6 && behind(lo) == side && lo - eighth >= theory.firstSecond; ++k) {
        hi = lo;
        lo -= eighth;
    }
    if (behind(lo) != side) {
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            (behind(mid) == side ? hi : lo) = mid;
        }
    }
    // The events of the pair and kind whose maximum came before in the half, hidden or not.
    MutualSearch search;
    StartMutualSearch(search, theory, hi, e.maximum - 1, static_cast<uint8_t>(1u << e.moon), 0, true);
    MutualEvent before;
    while (NextMutualEvent(search, before)) {
        if (before.pair == e.pair && before.kind == e.kind) ++count.index;
    }
    return count;
}

std::string MutualCalendarEvents(const Options& options, int64_t from, int64_t to) {
    MutualSearch search;
    StartMutualSearch(search, *options.theory, from, to, options.style.moons,
                      options.allDepths ? 0.0 : DefaultMinimumPairDrop);
    std::string text;
    MutualEvent e;
    while (NextMutualEvent(search, e)) {
        if (!WithinNights(options, e.maximum)) continue;
        if (options.visible && !IsVisible(AltitudesAt(e.maximum, options.site), options.limits)) continue;
        text += Event(options, e);
    }
    return text;
}
