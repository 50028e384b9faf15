// When it happens: each moon's transits, occultations and greatest elongations, found from
// the moon model at whole seconds exactly as the positions table states them, so that a table
// at one-second steps and the event list never disagree:
//   - a transit or occultation starts (ends) at the first whole second at which the moon's
//     state is (no longer) transit or occulted;
//   - an elongation is the whole second at which the west offset is a local maximum (west)
//     or minimum (east); of two equal values, the earlier.
// The search steps as far as a moon can be shown not to reach (or leave) the disk, using a
// bound on how fast its offsets change, and brackets each elongation by the moon's angle and
// bisects it, so a year costs some thousands of model evaluations per moon, not 31 million.
// It streams: the state is a few numbers per moon, whatever the range.
#pragma once

#include <cstdint>

#include "tools/positions/moon_state.h"

enum class EventKind : uint8_t {
    TransitStart,
    TransitEnd,
    OccultationStart,
    OccultationEnd,
    ElongationEast,
    ElongationWest,
};

const char* EventName(EventKind kind);

struct MoonEvent {
    int64_t seconds = 0;  // UT, see ephemeris/civil_days.h
    int moon = 0;         // 1 Io .. 4 Callisto
    EventKind kind = EventKind::TransitStart;
    double west = 0;      // offsets at that second, Jupiter radii
    double north = 0;
};

// How fast a moon's offsets can change at most, Jupiter radii per second: the search never
// steps farther than these allow a moon to move.
struct SpeedBounds {
    double west, north, distance;
};
SpeedBounds SpeedBoundsOf(int moon);

struct DiskTracker {
    int moon = 0;
    int64_t at = 0;  // the last second looked at
    MoonState state = MoonState::Clear;
    double west = 0, north = 0;
};

struct ElongationTracker {
    int moon = 0;
    int64_t searchFrom = 0;  // the next extreme is looked for from here on
    bool nextIsWest = false;
    bool started = false;
};

// One source of events per moon and kind; pending holds events found and not yet handed out.
struct EventSource {
    bool disk = true;
    bool done = false;
    DiskTracker diskTracker;
    ElongationTracker elongation;
    MoonEvent pending[2];
    int pendingCount = 0;
};

struct EventSearch {
    int64_t from = 0, to = 0;
    EventSource sources[8];
    int sourceCount = 0;
};

// Events at seconds from..to (UT, both included) of the moons whose bit is set in moons
// (bit i: moon i), in time order; at one second, in moon order.
void StartEventSearch(EventSearch& search, int64_t from, int64_t to, uint8_t moons);
bool NextEvent(EventSearch& search, MoonEvent& event);
