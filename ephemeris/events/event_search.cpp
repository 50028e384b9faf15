#include "ephemeris/events/event_search.h"

#include <cmath>

#include "ephemeris/instant.h"

namespace {

constexpr double HalfPi = 1.5707963267948966;

// The moon at a second, in the search's own sky: set up once, not for every look.
const MoonView& SampleAt(EventSearch& search, int64_t seconds, int moon) {
    search.theory->compute(seconds, static_cast<uint8_t>(1u << moon), search.sky);
    return search.sky.moon[moon];
}

// The same with the moon's contacts too, in search.contactSky, when they are asked for.
const MoonView& SamplePhenomenaAt(EventSearch& search, int64_t seconds, int moon) {
    if (!search.contacts) return SampleAt(search, seconds, moon);
    search.theory->computeContacts(seconds, static_cast<uint8_t>(1u << moon), search.sky, search.contactSky);
    return search.sky.moon[moon];
}

bool Computes(const MoonTheory& theory, int p) { return (theory.phenomena >> p & 1) != 0; }

int Index(Phenomenon p) { return static_cast<int>(p); }

// ---- transits, occultations, shadows and eclipses ------------------------------------------

// Whole seconds after the tracker's second that are sure to hold every phenomenon as it is:
// those less than the smallest calm away (at least one, for the next second is looked at in
// any case; a calm that is no number promises nothing). With contacts (non-null), theirs too.
int64_t SafeStep(const MoonTheory& theory, const MoonView& v, const MoonContacts* contacts) {
    double calm = 1e9;
    for (int p = 0; p < PhenomenonCount; ++p) {
        if (Computes(theory, p) && !(v.calm[p] >= calm)) calm = v.calm[p];
    }
    for (int c = 0; contacts != nullptr && c < ContactCount; ++c) {
        if (!(contacts->calm[c] >= calm)) calm = contacts->calm[c];
    }
    if (!(calm > 1)) return 1;
    const double whole = std::ceil(calm) - 1;
    return whole < 1 ? 1 : static_cast<int64_t>(whole);
}

// The moon's contacts as last looked at, when the search follows them.
const MoonContacts* ContactsOf(const EventSearch& search, int moon) {
    return search.contacts ? &search.contactSky.moon[moon] : nullptr;
}

bool SamePhenomena(const MoonTheory& theory, const MoonView& v, const MoonContacts* contacts,
                   const PhenomenaTracker& k) {
    for (int p = 0; p < PhenomenonCount; ++p) {
        if (Computes(theory, p) && v.on[p] != k.on[p]) return false;
    }
    for (int c = 0; contacts != nullptr && c < ContactCount; ++c) {
        if (contacts->on[c] != k.contactOn[c]) return false;
    }
    return true;
}

void MoveTo(const MoonTheory& theory, PhenomenaTracker& k, int64_t seconds, const MoonView& view,
            const MoonContacts* contacts) {
    k.at = seconds;
    for (int p = 0; p < PhenomenonCount; ++p) k.on[p] = view.on[p];
    for (int c = 0; contacts != nullptr && c < ContactCount; ++c) k.contactOn[c] = contacts->on[c];
    k.safeStep = SafeStep(theory, view, contacts);
}

bool Hidden(const bool on[PhenomenonCount]) {
    return on[Index(Phenomenon::Occultation)] || on[Index(Phenomenon::Eclipse)];
}

bool Hides(int p) { return p == Index(Phenomenon::Occultation) || p == Index(Phenomenon::Eclipse); }

constexpr EventKind startOf[PhenomenonCount] = {EventKind::TransitStart, EventKind::OccultationStart,
                                                EventKind::ShadowStart, EventKind::EclipseStart};
constexpr EventKind endOf[PhenomenonCount] = {EventKind::TransitEnd, EventKind::OccultationEnd,
                                              EventKind::ShadowEnd, EventKind::EclipseEnd};

MoonEvent EventAt(int64_t seconds, int moon, int p, bool starts, const MoonView& x, double julianDay, bool seen) {
    const bool shadow = p == Index(Phenomenon::Shadow);
    return MoonEvent{seconds, moon, starts ? startOf[p] : endOf[p], shadow ? x.shadowWest : x.west,
                     shadow ? x.shadowNorth : x.north, julianDay, seen};
}

// ---- contacts ------------------------------------------------------------------------------

// The contacts of the phenomena that have them, by phenomenon (-1: none): its Touch and its
// Whole (moon_theory.h), and the events they start and end.
constexpr int touchOf[PhenomenonCount] = {static_cast<int>(Contact::TransitTouch),
                                          static_cast<int>(Contact::OccultationTouch), -1,
                                          static_cast<int>(Contact::EclipseTouch)};
constexpr EventKind firstContact[PhenomenonCount] = {EventKind::TransitContact1, EventKind::OccultationContact1,
                                                     EventKind::TransitContact1 /* a shadow has none */,
                                                     EventKind::EclipseContact1};

// The contact's event, with the moon's offsets, when it changes from before to now and an
// observer sees it (or every change is asked for): contact number 1 to 4.
bool ContactEvent(const EventSearch& search, const PhenomenaTracker& k, int64_t seconds, const MoonView& x,
                  int p, int number, MoonEvent& out) {
    const int c = touchOf[p] + (number == 1 || number == 4 ? 0 : 1);
    const MoonContacts& now = search.contactSky.moon[k.moon];
    const bool starts = number <= 2;
    if (starts ? (k.contactOn[c] || !now.on[c]) : (!k.contactOn[c] || now.on[c])) return false;
    // Hidden the other way: by the eclipse for an occultation, by the occultation for an eclipse.
    const int other = p == Index(Phenomenon::Occultation) ? Index(Phenomenon::Eclipse)
                      : p == Index(Phenomenon::Eclipse)   ? Index(Phenomenon::Occultation)
                                                          : -1;
    const bool seen = other < 0 || !(starts ? k.on[other] : x.on[other]);
    if (!seen && !search.everyChange) return false;
    out = MoonEvent{seconds, k.moon, static_cast<EventKind>(static_cast<int>(firstContact[p]) + number - 1), x.west,
                    x.north, search.sky.julianDay, seen};
    return true;
}

// A phenomenon's contacts about its end (3 before it, 4 after it) or its start (1 before, 2 after).
int AddContact(const EventSearch& search, const PhenomenaTracker& k, int64_t seconds, const MoonView& x, int p,
               int number, MoonEvent* out, int n) {
    if (!search.contacts || touchOf[p] < 0) return n;
    return ContactEvent(search, k, seconds, x, p, number, out[n]) ? n + 1 : n;
}

// The events of the changes from the tracker's second to the next one, what an observer
// sees of them: a moon hidden the second before cannot disappear, nor one still hidden now
// reappear.
int ChangeEvents(const EventSearch& search, const PhenomenaTracker& k, int64_t seconds, const MoonView& x,
                 MoonEvent out[MaxEventsAtOnce]) {
    const MoonTheory& theory = *search.theory;
    const bool* before = k.on;
    const double julianDay = search.sky.julianDay;
    int n = 0;
    for (int p = 0; p < PhenomenonCount; ++p) {
        n = AddContact(search, k, seconds, x, p, 3, out, n);
        const bool ends = Computes(theory, p) && before[p] && !x.on[p];
        const bool seen = !(Hides(p) && Hidden(x.on));
        if (ends && (seen || search.everyChange)) out[n++] = EventAt(seconds, k.moon, p, false, x, julianDay, seen);
        n = AddContact(search, k, seconds, x, p, 4, out, n);
    }
    for (int p = 0; p < PhenomenonCount; ++p) {
        n = AddContact(search, k, seconds, x, p, 1, out, n);
        const bool starts = Computes(theory, p) && !before[p] && x.on[p];
        const bool seen = !(Hides(p) && Hidden(before));
        if (starts && (seen || search.everyChange)) out[n++] = EventAt(seconds, k.moon, p, true, x, julianDay, seen);
        n = AddContact(search, k, seconds, x, p, 2, out, n);
    }
    return n;
}

// The next listed events after the tracker's second, up to the second `to`.
int NextPhenomenaEvents(EventSearch& search, PhenomenaTracker& k, MoonEvent out[MaxEventsAtOnce]) {
    const MoonTheory& theory = *search.theory;
    const int64_t to = search.to;
    const MoonContacts* contacts = ContactsOf(search, k.moon);
    while (k.at < to) {
        int64_t step = k.safeStep;
        for (;;) {
            const int64_t next = step < to - k.at ? k.at + step : to;
            const MoonView& x = SamplePhenomenaAt(search, next, k.moon);
            if (SamePhenomena(theory, x, contacts, k)) {
                MoveTo(theory, k, next, x, contacts);
                break;
            }
            if (next == k.at + 1) {
                const int n = ChangeEvents(search, k, next, x, out);
                MoveTo(theory, k, next, x, contacts);
                if (n > 0) return n;
                break;
            }
            // A change within a step the calm promised would hold: a theory that promised
            // too much. Close in on the first second it changed all the same.
            step = (next - k.at) / 2;
        }
    }
    return 0;
}

// ---- greatest elongations ---------------------------------------------------------------

// Half the width of the window searched around the instant the orbit angle is 90 or 270
// degrees: the extreme of the west offset lies within 0.01 radian of the angle of it.
int64_t ElongationReach(const ElongationTracker& k) {
    const double seconds = 0.05 / k.rate;
    return seconds < 1e9 ? static_cast<int64_t>(seconds) + 1 : 1000000000;  // an angle that stands still
}

int64_t Clamp(const MoonTheory& theory, int64_t seconds) {
    // One second of room at each end for the neighbours an extreme is judged by.
    if (seconds < theory.firstSecond + 1) return theory.firstSecond + 1;
    if (seconds > theory.lastSecond - 1) return theory.lastSecond - 1;
    return seconds;
}

// How fast the orbit angle turns near a second, over an hour: within a few percent of the
// mean motion, which is all the search needs of it.
double MeasuredRate(EventSearch& search, int moon, int64_t near) {
    constexpr int64_t span = 3600;
    const int64_t a = Clamp(*search.theory, near + span) - span;
    const double before = SampleAt(search, a, moon).angle;
    return NormalizeAngle(SampleAt(search, a + span, moon).angle - before) / span;
}

// When the orbit angle next reaches target after start (a few steps of Newton's method on
// the measured rate, which the true rate differs from by a few percent).
int64_t CrossingTime(EventSearch& search, const ElongationTracker& k, int64_t start, double target) {
    const MoonTheory& theory = *search.theory;
    const double w = k.rate;
    int64_t t = Clamp(theory, start + std::llround(NormalizeAngle(target - SampleAt(search, start, k.moon).angle) / w));
    for (int step = 0; step < 8; ++step) {
        const int64_t dt = std::llround(std::remainder(target - SampleAt(search, t, k.moon).angle, TwoPi) / w);
        if (dt == 0) break;
        t = Clamp(theory, t + dt);
    }
    return t;
}

// Whether the west offset still moves toward the extreme from second s to s + 1.
bool Toward(EventSearch& search, int moon, int64_t s, bool west) {
    const double here = SampleAt(search, s, moon).west;
    const double next = SampleAt(search, s + 1, moon).west;
    return west ? next > here : next < here;
}

// The extreme nearest the crossing: the second at which the west offset stops moving toward
// it, the earlier of two equal values. False if no extreme could be bracketed there.
bool ExtremeNear(EventSearch& search, const ElongationTracker& k, int64_t crossing, bool west, int64_t& extreme) {
    int64_t reach = ElongationReach(k);
    int64_t lo = 0, hi = 0;
    bool bracketed = false;
    for (int widen = 0; widen < 6 && !bracketed; ++widen, reach *= 2) {
        lo = Clamp(*search.theory, crossing - reach);
        hi = Clamp(*search.theory, crossing + reach);
        bracketed = Toward(search, k.moon, lo, west) && !Toward(search, k.moon, hi, west);
    }
    if (!bracketed) return false;
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (Toward(search, k.moon, mid, west) ? lo : hi) = mid;
    }
    extreme = hi;
    return true;
}

bool NextElongation(EventSearch& search, ElongationTracker& k, MoonEvent& out) {
    const MoonTheory& theory = *search.theory;
    if (!k.started) {
        // Start far enough back that an extreme just after `from` is not passed over.
        k.started = true;
        k.searchFrom = Clamp(theory, search.from - 2 * ElongationReach(k));
        const double angle = SampleAt(search, k.searchFrom, k.moon).angle;
        k.nextIsWest = NormalizeAngle(HalfPi - angle) < NormalizeAngle(3 * HalfPi - angle);
    }
    for (;;) {
        if (k.searchFrom >= theory.lastSecond - 1) return false;
        const bool west = k.nextIsWest;
        const int64_t crossing = CrossingTime(search, k, k.searchFrom, west ? HalfPi : 3 * HalfPi);
        if (crossing - ElongationReach(k) > search.to) return false;
        int64_t extreme = 0;
        const bool found = ExtremeNear(search, k, crossing, west, extreme);
        k.nextIsWest = !west;
        const int64_t past = (found ? extreme : crossing) + 1;
        k.searchFrom = past > k.searchFrom ? past : k.searchFrom + 1;
        if (!found || extreme < search.from) continue;
        if (extreme > search.to) return false;
        const MoonView& x = SampleAt(search, extreme, k.moon);
        out = MoonEvent{extreme, k.moon, west ? EventKind::ElongationWest : EventKind::ElongationEast, x.west,
                        x.north, search.sky.julianDay};
        return true;
    }
}

// ---- one time-ordered stream ------------------------------------------------------------

void Fill(EventSearch& search, EventSource& source) {
    if (source.done || source.pendingNext < source.pendingCount) return;
    source.pendingNext = 0;
    if (source.phenomena) {
        source.pendingCount = NextPhenomenaEvents(search, source.tracker, source.pending);
    } else {
        source.pendingCount = NextElongation(search, source.elongation, source.pending[0]) ? 1 : 0;
    }
    source.done = source.pendingCount == 0;
}

}  // namespace

const char* EventName(EventKind kind) {
    switch (kind) {
        case EventKind::TransitStart: return "transit-start";
        case EventKind::TransitEnd: return "transit-end";
        case EventKind::OccultationStart: return "occultation-start";
        case EventKind::OccultationEnd: return "occultation-end";
        case EventKind::ShadowStart: return "shadow-start";
        case EventKind::ShadowEnd: return "shadow-end";
        case EventKind::EclipseStart: return "eclipse-start";
        case EventKind::EclipseEnd: return "eclipse-end";
        case EventKind::ElongationEast: return "elongation-east";
        case EventKind::RedSpotTransit: return "grs-transit";
        case EventKind::TransitContact1: return "transit-contact-1";
        case EventKind::TransitContact2: return "transit-contact-2";
        case EventKind::TransitContact3: return "transit-contact-3";
        case EventKind::TransitContact4: return "transit-contact-4";
        case EventKind::OccultationContact1: return "occultation-contact-1";
        case EventKind::OccultationContact2: return "occultation-contact-2";
        case EventKind::OccultationContact3: return "occultation-contact-3";
        case EventKind::OccultationContact4: return "occultation-contact-4";
        case EventKind::EclipseContact1: return "eclipse-contact-1";
        case EventKind::EclipseContact2: return "eclipse-contact-2";
        case EventKind::EclipseContact3: return "eclipse-contact-3";
        case EventKind::EclipseContact4: return "eclipse-contact-4";
        case EventKind::ElongationWest: break;
    }
    return "elongation-west";
}

int ContactNumber(EventKind kind) {
    const int k = static_cast<int>(kind) - static_cast<int>(EventKind::TransitContact1);
    return k >= 0 && k < 12 ? k % 4 + 1 : 0;
}

void StartEventSearch(EventSearch& search, const MoonTheory& theory, int64_t from, int64_t to, uint8_t moons,
                      bool everyChange, bool contacts) {
    search = EventSearch{};
    search.theory = &theory;
    search.everyChange = everyChange;
    search.contacts = contacts && theory.computeContacts != nullptr;
    search.from = from > theory.firstSecond ? from : theory.firstSecond;
    search.to = to < theory.lastSecond ? to : theory.lastSecond;
    if (search.to < search.from) return;
    for (int moon = 1; moon <= 4; ++moon) {
        if ((moons >> moon & 1) == 0) continue;
        EventSource& phenomena = search.sources[search.sourceCount++];
        phenomena.phenomena = true;
        phenomena.tracker.moon = moon;
        // The moon just before `from` decides whether a change happens at `from` itself.
        const int64_t before = search.from > theory.firstSecond ? search.from - 1 : search.from;
        MoveTo(theory, phenomena.tracker, before, SamplePhenomenaAt(search, before, moon), ContactsOf(search, moon));
        EventSource& elongation = search.sources[search.sourceCount++];
        elongation.phenomena = false;
        elongation.elongation.moon = moon;
        elongation.elongation.rate = MeasuredRate(search, moon, search.from);
    }
}

bool NextEvent(EventSearch& search, MoonEvent& event) {
    EventSource* first = nullptr;
    for (int k = 0; k < search.sourceCount; ++k) {
        EventSource& source = search.sources[k];
        Fill(search, source);
        if (source.pendingNext < source.pendingCount &&
            (first == nullptr ||
             source.pending[source.pendingNext].seconds < first->pending[first->pendingNext].seconds)) {
            first = &source;
        }
    }
    if (first == nullptr) return false;
    event = first->pending[first->pendingNext++];
    return true;
}
