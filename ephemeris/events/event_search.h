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
//     or minimum (east); of two equal values, the earlier;
//   - with contacts (for a theory that has them), the four contacts of each transit,
//     occultation and eclipse (moon_theory.h): contact 1 is the first whole second at which the
//     moon's disk overlaps Jupiter's disk (or the penumbra), 4 the first at which it no longer
//     does; 2 the first at which it lies wholly on or behind the disk (wholly in the umbra), 3
//     the first at which it no longer does. A contact hidden the other way is not listed, as a
//     start or an end is not: an occultation's contacts while the moon's centre is eclipsed, an
//     eclipse's while it is behind the disk, judged at the second before for contacts 1 and 2
//     and at the second itself for 3 and 4. A graze has the contacts that happen: 1 and 4 alone
//     when the moon's disk never lies wholly within.
// At one second, events come in moon order; for one moon, first what ends and then what
// starts, each in the order transit, occultation, shadow, eclipse, and an elongation last; a
// phenomenon's contacts stand about its own start or end as they come in the sky: contact 3,
// the end, contact 4; contact 1, the start, contact 2.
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
    TransitContact1,
    TransitContact2,
    TransitContact3,
    TransitContact4,
    OccultationContact1,
    OccultationContact2,
    OccultationContact3,
    OccultationContact4,
    EclipseContact1,
    EclipseContact2,
    EclipseContact3,
    EclipseContact4,
};

// The contact an event is, 1 to 4, or 0 for the other events.
int ContactNumber(EventKind kind);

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
    bool contactOn[ContactCount] = {};  // with contacts, the conditions that held then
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
inline constexpr int MaxEventsAtOnce = PhenomenonCount + ContactCount;
struct EventSource {
    bool phenomena = true;
    bool done = false;
    PhenomenaTracker tracker;
    ElongationTracker elongation;
    MoonEvent pending[MaxEventsAtOnce];
    int pendingCount = 0;
    int pendingNext = 0;
};

struct EventSearch {
    const MoonTheory* theory = nullptr;
    int64_t from = 0, to = 0;
    bool everyChange = false;
    bool contacts = false;
    EventSource sources[8];
    int sourceCount = 0;
    MoonSky sky;  // the theory's answer to the last look
    ContactSky contactSky;  // with contacts, the contacts of the last look at a moon's phenomena
};

// Events at seconds from..to (both included, cut to the theory's valid seconds) of the moons
// whose bit is set in moons (bit i: moon i), in time order, and at one second in the order
// above. everyChange lists the starts, ends and contacts no observer sees as well, marked
// unseen: a calendar pairs each start with its end. contacts adds the contacts, for a theory
// that has them (computeContacts): looked for only then, at some twice the cost of the search.
void StartEventSearch(EventSearch& search, const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons,
                      bool everyChange = false, bool contacts = false);
bool NextEvent(EventSearch& search, MoonEvent& event);
