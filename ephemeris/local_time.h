// Local civil time in the system's time zone (the TZ variable, else the system's setting), daylight
// saving included, read from the C library's zone tables. Instants are UT seconds as
// civil_days.h counts them; a local clock time is counted the same way, as if it were UT (the
// seconds of its date and time of day), and the two differ by the UTC offset in effect.
//
// A local clock time that a clock change skips has no instant, and one that it repeats has two:
// both are refused with a message that names the change and, for a repeated time, the offsets
// that tell its two instants apart. A careful observer would rather type an offset than have a
// transit an hour off.
#pragma once

#include <cstdint>
#include <string_view>

#include "ephemeris/fixed_text.h"
#include "ephemeris/instant_reader.h"

// Reads and checks the time zone again (and tzset, when it can be followed): once at start,
// and after TZ changes (the tests), never while other threads convert.
void ReadSystemTimeZone();

// The zone's name for messages: TZ as set (without a leading ':' or the zone folder), else the
// zone /etc/localtime points to, else "the system's time zone".
FixedText<64> TimeZoneName();

// Null, or what is wrong with the zone as last read (ephemeris/time_zone.h): the C library
// takes a TZ that names neither a compiled zone nor a whole rule (Europe/Berln, Europe, a text
// file, /dev/null) for UTC without a word, and a leap-second clock (right/) comes out about half
// a minute off; a user asking for local time should hear of either. TZ empty is UTC, and TZ
// unset the system's zone, a fault only when /etc/localtime is there but cannot be followed.
const char* TimeZoneFault();

// How far local time is ahead of UT at the instant, in seconds (+7200 for 02:00 ahead, -18000
// behind; historical local mean times have odd seconds: +3208 for Berlin before 1893). False
// only when the C library cannot convert the instant (a time_t narrower than 64 bits, years
// outside its range); the instants 0000 to 9999 all convert with glibc on a 64-bit time_t.
// Safe from any thread.
bool LocalOffsetAt(int64_t utSeconds, int32_t& offsetSeconds);

// The same through a span of instants known to share one offset: a writer of many rows keeps
// one per thread and asks the C library (whose conversion takes one lock for all threads) about
// once a day of instants instead of once a row. A span ends at the next change of the offset
// and is never longer than the zone's two closest changes lie apart, so that it holds however
// often the zone's clocks change (a rule may change them twice in a few hours).
struct LocalOffsetSpan {
    int64_t from = 0, to = 0;  // the instants from..to-1 have the offset
    int32_t offset = 0;
};
bool LocalOffsetAt(int64_t utSeconds, int32_t& offsetSeconds, LocalOffsetSpan& span);

struct LocalTimeReading {
    int64_t seconds = 0;   // UT
    bool ok = true;        // the text or clock time names one instant
    FixedText<240> fault;  // else what is wrong: the clock change, the zone, the choices
};

// The instant of a local clock time (localSeconds: its date and time counted as if UT). A
// skipped time: "02:30 does not exist on 29/03/2027 in Europe/Berlin: the clocks go from 02:00
// to 03:00"; a repeated one: "02:30 happens twice on 31/10/2027 in Europe/Berlin (the clocks go
// back from 03:00 to 02:00): write 02:30+02:00 for the first or 02:30+01:00 for the second".
LocalTimeReading UtFromLocal(int64_t localSeconds);

// ReadInstant for --local: a text without a zone is local clock time in the system's zone;
// Z, an offset or "now" keep their meaning. The result lies within the years 0000 to 9999 in
// UT, like ReadInstant's.
LocalTimeReading ReadLocalInstant(std::string_view text, int64_t nowSeconds);
