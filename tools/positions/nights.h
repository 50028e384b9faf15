// The nights of --night as the outputs say them: where and when each is, and what it holds
// for an observer. The nights themselves are the command line's (command_line.h: Night).
#pragma once

#include <cstdint>
#include <string>

#include "tools/positions/command_line.h"

// The place as the outputs name it: "52.52N 13.4E".
std::string PlaceWords(const ObserverPlace& place);

// Whether an instant lies in one of the nights asked for; always, without --night.
bool WithinNights(const Options& options, int64_t seconds);

// The table's line before a night's positions: "Night of 04/01/2027 at 33.87S 151.2E, the Sun
// 6 degrees or more below the horizon: from 04/01/2027 20:26:09+11:00 to 05/01/2027
// 05:26:53+11:00", the times by the output's clock, the second one the first of daylight.
std::string NightLine(const Options& options, const Night& night);

// What a night holds for an observer there: its events, and how many of them come while
// Jupiter stands high enough (--jupiter-above; the Sun is low enough all night); or with
// --step, whether Jupiter does so at one of its rows.
struct NightSights {
    int events = 0;
    int visible = 0;
    bool positions = false;
};

// The line for standard error when nothing in a night can be seen: "nothing to see in the
// night of 04/01/2027 at 33.87S 151.2E, 04/01/2027 09:26:09 UT to 04/01/2027 18:26:53 UT: no
// event of the moons comes while Jupiter stands 10 degrees or more above the horizon".
// Empty when something can.
std::string NothingToSee(const Options& options, const Night& night, const NightSights& sights);
