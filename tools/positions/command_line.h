// korvel-positions' command line: what to compute, over which instants, written how.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ephemeris/events/red_spot.h"
#include "ephemeris/local_time.h"
#include "ephemeris/observer_place.h"
#include "ephemeris/precise/observer_sky.h"
#include "ephemeris/precise/precise_theory.h"
#include "tools/positions/row_writer.h"

enum class Source { Now, Single, Range, Input };

// One night of --night: the night that falls on the evening of a date at the place, from the
// first second the Sun stands at or below the limit to the first second it is above it again.
struct Night {
    int64_t days = 0;            // the date of its evening (days from 1970-01-01)
    bool ordinary = false;       // a night of a day or less, start to end
    int64_t start = 0, end = 0;  // its first second, and the first second of daylight after it
    FixedText<160> none;         // else the one line that says why the date has none
};

inline constexpr int MostNights = 366;  // --nights: a year of them

// A picture instead of rows: the chart of a range, or the view of one instant.
enum class Picture { None, Chart, Sky };

// Options is filled in place and used where it stands: style.site points into it.
struct Options {
    const MoonTheory* theory = &PreciseTheory(TimeScale::UT);  // what the positions and events come from
    OutputStyle style;
    bool events = false;
    bool mutual = false;     // the moons' eclipses and occultations of one another (--mutual)
    bool allDepths = false;  // with them those whose pair fades by less than 1 % (--all-depths)
    bool calendar = false;  // the event list as an iCalendar file (--ics)
    bool jupiter = false;   // the planet's rows instead of the moons' (--jupiter)
    bool hasSpot = false;   // the Red Spot's transits join the event list (--grs)
    RedSpot spot;
    bool contacts = false;  // the event list with each phenomenon's four contacts (--contacts)
    Source source = Source::Now;
    int64_t single = 0, from = 0, to = 0;  // seconds in the theory's time scale: UT, or TT (--tt)
    int64_t stepSeconds = 0;
    int32_t localOffset = 0;  // of typed instants without a zone, from --utc-offset
    int64_t nowSeconds = 0;   // the clock's instant in the theory's time scale (a calendar's
                              // time stamp: with --ics always UT)
    int threads = 1;          // that make ranges and event lists; 1: the calling thread alone
    // The observer's place (--place), and what --visible keeps of the events.
    bool hasPlace = false;
    ObserverPlace place;
    ObserverSite site;
    bool visible = false;
    VisibilityLimits limits;
    // --night: each night asked for, in turn; from and to are then the first night's start and
    // the last second of the last.
    std::vector<Night> nights;
    FixedText<160> theoryTitle;  // the table's first line, where style.theoryTitle points
    // --chart and --sky: where the picture goes ("-": standard output), the instrument it is
    // turned for (ephemeris/instrument_view.h), and the sky view's width in pixels.
    Picture picture = Picture::None;
    std::string picturePath;
    int view = 0;
    int skyWidth = 800;
};

// Where messages go and what "now" is: the tool's surroundings, so it can run in a test.
struct ToolContext {
    std::FILE* in;
    std::FILE* out;
    std::FILE* err;
    int64_t nowSeconds;
    int cores = 1;  // available to this process: the default of --threads
    const MoonTheory* theory = nullptr;  // unless the command line picks one; null: the precise theory
};

inline constexpr int MaxThreads = 256;

inline constexpr int BadInput = 2;
inline constexpr int CannotReadOrWrite = 1;
// --night at a place and date without an ordinary night: a polar day or a polar night (with
// --nights, on every date asked for).
inline constexpr int NoNight = 3;

// Returns -1 to go on, else the exit status (0 after --help or --version, 2 for bad input,
// reported on standard error: one line naming a bad value, two after a command line of the
// wrong shape; 2 too for a night that reaches outside the instants the theory holds; 3 with
// one line for each date when --night finds no ordinary night on any).
int ParseCommandLine(int argc, char** argv, const ToolContext& context, Options& options);

// An instant typed on the command line or read from standard input, as the options take it:
// local time at --utc-offset, or in the system's time zone with --local; with --tt Terrestrial
// Time, its " TT" (as the tool writes it) taken and a zone (which would be UT) refused; within
// the years the output can write, and the instants the theory holds. Returns "" with seconds
// set, or what is wrong with the text.
std::string ReadTypedInstant(std::string_view text, const Options& options, int64_t& seconds);
