/*
 * Puts times, angles, places and the theory into the pictures' words. Instants and clock times are
 * both plain second counts that differ by ClockOffsetAt; DateWords and TimeWords expect clock
 * time, so an instant must go through ClockOf first.
 */
#include "tools/positions/pictures/picture_words.h"

#include <cmath>

#include "ephemeris/civil_days.h"
#include "tools/positions/pictures/svg_writer.h"
#include "tools/positions/row_pieces.h"

int32_t ClockOffsetAt(const OutputStyle& style, int64_t seconds) {
    if (!style.showOffset) return 0;
    return ZonedOf(style, seconds).offset;
}

int64_t InstantOfClock(const OutputStyle& style, int64_t clockSeconds) {
    // The offset in force at the first guess is right but within an offset's change of it: a
    // second round takes the one in force at the answer.
    const int64_t guess = clockSeconds - ClockOffsetAt(style, clockSeconds);
    // Say the offset goes from +1 h to +2 h at 01:00 UT. For clock time 01:30 the first round
    // finds +2 h and guesses 23:30 the day before; there +1 h holds, which gives the right 00:30
    // UT.
    return clockSeconds - ClockOffsetAt(style, guess);
}

std::string ClockName(const OutputStyle& style) {
    if (style.local) return std::string(style.zone.View());
    if (style.tt) return "TT";
    char text[16];
    const char* end = PutOffset(text, style, style.offsetSeconds);
    // The length comes from the end pointer that PutOffset returns, not from a terminating zero.
    return "UT" + std::string(text, static_cast<std::size_t>(end - text));
}

std::string DateWords(int64_t clockSeconds) {
    const CivilTime c = CivilFromSeconds(clockSeconds);
    return std::to_string(c.day) + " " + monthNames[c.month] + " " + std::to_string(c.year);
}

std::string TimeWords(int64_t clockSeconds) {
    const CivilTime c = CivilFromSeconds(clockSeconds);
    char text[16];
    // 16200 seconds into the day gives "04:30", 16205 gives "04:30:05".
    if (c.secondOfDay % 60 != 0) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", c.secondOfDay / 3600, c.secondOfDay / 60 % 60,
                      c.secondOfDay % 60);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", c.secondOfDay / 3600, c.secondOfDay / 60 % 60);
    }
    return text;
}

std::string DegreesWords(double degrees, int decimals) {
    std::string text;
    PutSvgNumber(text, degrees, decimals);
    // The two bytes are the degree sign in UTF-8.
    return text + "\xC2\xB0";
}

std::string PlaceDegreesWords(const ObserverPlace& place) {
    // The sign becomes a letter, so the number is written without it; zero counts as north and
    // east.
    return DegreesWords(std::fabs(place.latitude)) + (place.latitude < 0 ? " S, " : " N, ") +
           DegreesWords(std::fabs(place.longitude)) + (place.longitude < 0 ? " W" : " E");
}

std::string TheoryWords(const Options& options) {
    if (options.style.theoryTitle != nullptr) return std::string(options.style.theoryTitle) + ".";
    return "Computed with the program's model, the one korvel draws: times a few minutes off, no shadows.";
}
