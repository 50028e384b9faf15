#include "tools/positions/nights.h"

#include <cmath>
#include <cstdio>

#include "ephemeris/civil_days.h"
#include "tools/positions/record_writer.h"

namespace {

// "04/01/2027"
std::string DateWords(int64_t days) {
    const CivilTime c = CivilFromSeconds(days * SecondsPerDay);
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04lld", c.day, c.month, static_cast<long long>(c.year));
    return text;
}

// "04/01/2027 20:26:09+11:00", or in UT "04/01/2027 09:26:09 UT": a line read apart from the
// table's title says its zone.
std::string When(const OutputStyle& style, int64_t seconds) {
    OutputStyle clock = style;
    clock.format = Format::Csv;
    clock.iso = false;
    char text[64];
    char* out = WriteClockDate(clock, seconds, text);
    *out++ = ' ';
    out = WriteClockTime(clock, seconds, out);
    return std::string(text, out) + (style.showOffset || style.tt ? "" : " UT");
}

// "10 degrees", "12.5 degrees"
std::string Degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g degrees", value);
    return text;
}

std::string NightWords(const Options& options, const Night& night) {
    return "night of " + DateWords(night.days) + " at " + PlaceWords(options.place);
}

}  // namespace

std::string PlaceWords(const ObserverPlace& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%.4g%c %.4g%c", std::fabs(p.latitude), p.latitude < 0 ? 'S' : 'N',
                  std::fabs(p.longitude), p.longitude < 0 ? 'W' : 'E');
    return text;
}

bool WithinNights(const Options& options, int64_t seconds) {
    if (options.nights.empty()) return true;
    for (const Night& night : options.nights) {
        if (night.ordinary && seconds >= night.start && seconds < night.end) return true;
    }
    return false;
}

std::string NightLine(const Options& options, const Night& night) {
    return "Night of " + DateWords(night.days) + " at " + PlaceWords(options.place) + ", the Sun " +
           Degrees(options.limits.sunDown) + " or more below the horizon: from " + When(options.style, night.start) +
           " to " + When(options.style, night.end);
}

std::string NothingToSee(const Options& options, const Night& night, const NightSights& sights) {
    if (sights.positions || sights.visible > 0) return "";
    const std::string up = Degrees(options.limits.jupiterUp);
    const std::string why = !options.events      ? "Jupiter stands lower than " + up + " above the horizon at every row"
                            : sights.events == 0 ? std::string("the moons have no event in it")
                                                 : "no event of the moons comes while Jupiter stands " + up +
                                                       " or more above the horizon";
    return "nothing to see in the " + NightWords(options, night) + ", " + When(options.style, night.start) + " to " +
           When(options.style, night.end) + ": " + why;
}
