// When it happens: each moon's transits, shadow transits, occultations, eclipses and greatest
// elongations, found from a theory of the moons at whole seconds exactly as its rows state
// them, so that a table at one-second steps and the event list never disagree. The search
// works on the face every theory stands behind (ephemeris/moon_theory.h) and knows none of
// them:
//   - a phenomenon starts (ends) at the first whole second at which the theory has it on
//     (no longer on), judged against the second before;
//   - only what an observer can see is listed. An occultation or an eclipse that starts when
//     the moon was hidden the second before (occulted or eclipsed) hides nothing more, and one
//     that ends while the moon is still hidden at that second (the other holds) shows nothing:
//     neither is listed. Transits and shadows are always listed;
//   - an elongation is the whole second at which the west offset is a local maximum (west)
//     or minimum (east); of two equal values, the earlier.
// At one second, events come in moon order; for one moon, first what ends and then what
// starts, each in the order transit, occultation, shadow, eclipse, and an elongation last.
// The search steps as far as the theory's calm seconds allow (within them nothing can start
// or end), and brackets each elongation by the moon's angle and bisects it, so a year costs
// some thousands of evaluations per moon, not 31 million. It stays within the seconds the
// theory is valid for, and streams: its state is a few numbers per moon, whatever the range.
#pragma once

#include <cstdint>

#include "ephemeris/moon_theory.h"

enum class EventKind : uint8_t {
    TransitStart,
    TransitEnd,
    OccultationStart,
    OccultationEnd,
    ElongationEast,
    ElongationWest,
    ShadowStart,
    ShadowEnd,
    EclipseStart,
    EclipseEnd,
    RedSpotTransit,  // red_spot.h: the Great Red Spot on the central meridian
};

const char* EventName(EventKind kind);

struct MoonEvent {
    int64_t seconds = 0;  // in the theory's time scale, see ephemeris/civil_days.h
    int moon = 0;         // 1 Io .. 4 Callisto; 0 for Jupiter itself (RedSpotTransit)
    EventKind kind = EventKind::TransitStart;
    // Offsets at that second, Jupiter radii: the moon's, or for a shadow's start and end the
    // shadow's, where it enters or leaves the disk.
    double west = 0;
    double north = 0;
    double julianDay = 0;  // of that second, as the theory gives it
    // Whether an observer sees the change; false only in a search for every change (see
    // StartEventSearch), for an occultation or an eclipse that begins or ends hidden.
    bool seen = true;
};

// A moon's phenomena as last looked at.
struct PhenomenaTracker {
    int moon = 0;
    int64_t at = 0;                  // the last second looked at
    bool on[PhenomenonCount] = {};   // what was under way then
    int64_t safeStep = 1;            // seconds on from then that are sure to hold the same
};

struct ElongationTracker {
    int moon = 0;
    double rate = 0;         // of the orbit angle, radians per second, as measured from the theory
    int64_t searchFrom = 0;  // the next extreme is looked for from here on
    bool nextIsWest = false;
    bool started = false;
};

// One source of events per moon and kind; pending holds events found and not yet handed out.
struct EventSource {
    bool phenomena = true;
    bool done = false;
    PhenomenaTracker tracker;
    ElongationTracker elongation;
    MoonEvent pending[PhenomenonCount];
    int pendingCount = 0;
    int pendingNext = 0;
};

struct EventSearch {
    const MoonTheory* theory = nullptr;
    int64_t from = 0, to = 0;
    bool everyChange = false;
    EventSource sources[8];
    int sourceCount = 0;
    MoonSky sky;  // the theory's answer to the last look
};

// Events at seconds from..to (both included, cut to the theory's valid seconds) of the moons
// whose bit is set in moons (bit i: moon i), in time order, and at one second in the order
// above. everyChange lists the starts and ends no observer sees as well, marked unseen: a
// calendar pairs each start with its end.
void StartEventSearch(EventSearch& search, const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons,
                      bool everyChange = false);
bool NextEvent(EventSearch& search, MoonEvent& event);
