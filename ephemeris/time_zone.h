// What TZ names, read and checked before the C library converts by it. The C library takes
// anything it cannot read (a misspelt name, a folder, a text file, a device, a rule with a
// slip) for UTC without a word, and converts by leap-second clocks (the right/ zones), which
// this program's instants, counting no leap seconds, cannot follow: a user asking for local
// time hears of each instead. The check also tells how close together the zone's clocks may
// change, which the C library does not say, so that a span of one offset can be trusted
// between two readings of it.
//
// A zone is a compiled zone file (its bytes begin with the magic "TZif"), looked for as the C
// library looks (a path, or a name under TZDIR, else /usr/share/zoneinfo), or a POSIX rule
// (std offset [dst [offset] ,start[/time],end[/time]], such as CET-1CEST,M3.5.0,M10.5.0/3).
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

inline constexpr int64_t ZoneNeverChanges = std::numeric_limits<int64_t>::max();

struct ZoneCheck {
    const char* fault = nullptr;  // null when the zone can be followed, else what is wrong
    // Seconds: no two changes of the zone's UTC offset within the years 0000 to 9999 come
    // closer (a lower bound, at least 1), or ZoneNeverChanges.
    int64_t closestChanges = ZoneNeverChanges;
};

// The zone TZ names; tz null is the system's zone (/etc/localtime, UTC when there is none), and
// zoneFolder is where names are looked for (TZDIR, else /usr/share/zoneinfo).
ZoneCheck CheckTimeZone(const char* tz, const char* zoneFolder);

// A compiled zone file, by its path.
ZoneCheck CheckZoneFile(const char* path);

// A POSIX rule, by its text.
ZoneCheck CheckZoneRule(std::string_view rule);

// Whether text begins as a POSIX rule does: a zone's letters (three or more, or <...>) and
// then its offset from UT. What does not is a zone's name.
bool LooksLikeZoneRule(std::string_view text);
