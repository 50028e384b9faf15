// What both pictures say and how they tell time: the instrument's words, the clock's name, the
// theory, the place, and the instants of the output's clock.
#pragma once

#include <cstdint>
#include <string>

#include "tools/positions/command_line.h"

// The --view names, indexed as the View menu and ephemeris/instrument_view.h.
inline constexpr const char* viewOptionNames[4] = {"binoculars", "astro", "diagonal", "other"};
// "binoculars", "an astronomical telescope", ...: what shows the sky so.
inline constexpr const char* viewInstruments[4] = {"binoculars", "an astronomical telescope", "a star diagonal",
                                                   "the window's Other view"};

// The moons' colours on white paper: the window's (skyview/markers.h, the palette of
// platform/graphics.cpp) where they read on white, and for Io's white and Europa's yellow,
// which do not, the palette's dark grey and brown, their darker kin.
inline constexpr const char* moonInk[5] = {"", "#555555", "#AA5500", "#FF5555", "#5555FF"};
// The window's colours themselves, for the view on a night sky.
inline constexpr const char* moonLight[5] = {"", "#FFFFFF", "#FFFF55", "#FF5555", "#5555FF"};

// The offset from UT of the output's clock at an instant (0 for UT and TT).
int32_t ClockOffsetAt(const OutputStyle& style, int64_t seconds);
// The instant at which the output's clock shows a time (its seconds counted as if UT). Of a
// time that a clock change skips or repeats, one near it.
int64_t InstantOfClock(const OutputStyle& style, int64_t clockSeconds);
// The clock's time at an instant, counted as if UT.
inline int64_t ClockOf(const OutputStyle& style, int64_t seconds) { return seconds + ClockOffsetAt(style, seconds); }

// "UT", "UT+01:00", "TT", or the zone's name ("Europe/Berlin").
std::string ClockName(const OutputStyle& style);
// "2 January 2027" and "04:30" (seconds when they are not zero) of a clock time.
std::string DateWords(int64_t clockSeconds);
std::string TimeWords(int64_t clockSeconds);
// "52.52° N, 13.4° E": the place as the pictures write it, with degree signs.
std::string PlaceDegreesWords(const ObserverPlace& place);
// "Computed with the precise theory: the moons' L1.2 series, ..." and the model's own words.
std::string TheoryWords(const Options& options);
// A number of degrees as the pictures write it, to decimals places at most: "10°", "6.5°".
std::string DegreesWords(double degrees, int decimals = 2);
