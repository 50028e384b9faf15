#include "tools/positions/event_search.h"

#include <cmath>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant.h"

namespace {

constexpr double HalfPi = 1.5707963267948966;

struct Sample {
    MoonState state = MoonState::Clear;
    double west = 0, north = 0, angle = 0;
};

Sample SampleAt(int64_t seconds, int moon) {
    MoonEphemeris e;
    ComputeAtSecond(seconds, e);
    return Sample{StateOf(e, moon), e.westOffset[moon], e.northOffset[moon], e.orbitAngle[moon]};
}

// Radians per second of the moon's mean motion.
double MeanMotion(int moon) { return moonRate[moon] * RadiansPerDegree / SecondsPerDay; }

// ---- transits and occultations ----------------------------------------------------------


// Whole seconds during which the moon cannot reach the disk's edge from where it is: every
// second up to that many later is in the same state. Rounding in the model is far below the
// margin.
int64_t SafeStep(const DiskTracker& k) {
    constexpr double margin = 1e-6;
    const SpeedBounds v = SpeedBoundsOf(k.moon);
    const double distance = std::sqrt(k.west * k.west + k.north * k.north);
    double seconds = 0;
    if (k.state != MoonState::Clear) {
        seconds = (1 - distance - margin) / v.distance;
    } else {
        // Off the disk, it must get within one radius both across and along the equator.
        seconds = (distance - 1 - margin) / v.distance;
        seconds = std::fmax(seconds, (std::fabs(k.west) - 1 - margin) / v.west);
        seconds = std::fmax(seconds, (std::fabs(k.north) - 1 - margin) / v.north);
    }
    if (!(seconds >= 1)) return 1;
    return seconds > 1e9 ? 1000000000 : static_cast<int64_t>(seconds);
}

void MoveTo(DiskTracker& k, int64_t seconds, const Sample& x) {
    k.at = seconds;
    k.state = x.state;
    k.west = x.west;
    k.north = x.north;
}

// The events of a change of state at one second: the old state ends, the new one starts.
int ChangeEvents(const DiskTracker& k, int64_t seconds, const Sample& x, MoonEvent out[2]) {
    int n = 0;
    const MoonEvent base{seconds, k.moon, EventKind::TransitStart, x.west, x.north};
    if (k.state != MoonState::Clear) {
        out[n] = base;
        out[n++].kind = k.state == MoonState::Transit ? EventKind::TransitEnd : EventKind::OccultationEnd;
    }
    if (x.state != MoonState::Clear) {
        out[n] = base;
        out[n++].kind = x.state == MoonState::Transit ? EventKind::TransitStart : EventKind::OccultationStart;
    }
    return n;
}

// The next change of state after the tracker's second, up to the second `to`.
int NextDiskEvents(DiskTracker& k, int64_t to, MoonEvent out[2]) {
    while (k.at < to) {
        int64_t step = SafeStep(k);
        for (;;) {
            const int64_t next = step < to - k.at ? k.at + step : to;
            const Sample x = SampleAt(next, k.moon);
            if (x.state == k.state) {
                MoveTo(k, next, x);
                break;
            }
            if (next == k.at + 1) {
                const int n = ChangeEvents(k, next, x, out);
                MoveTo(k, next, x);
                return n;
            }
            // The state changed within the step: close in on the first second it did.
            step = (next - k.at) / 2;
        }
    }
    return 0;
}

// ---- greatest elongations ---------------------------------------------------------------

// Half the width of the window searched around the instant the orbit angle is 90 or 270
// degrees: the extreme of the west offset lies within 0.01 radian of the angle of it.
int64_t ElongationReach(int moon) { return static_cast<int64_t>(0.05 / MeanMotion(moon)) + 1; }

int64_t Clamp(int64_t seconds) {
    // One second of room at each end for the neighbours an extreme is judged by.
    if (seconds < FirstInstantSeconds + 1) return FirstInstantSeconds + 1;
    if (seconds > LastInstantSeconds - 1) return LastInstantSeconds - 1;
    return seconds;
}

// When the orbit angle next reaches target after start (a few steps of Newton's method on
// the mean motion, which the true rate differs from by a few percent).
int64_t CrossingTime(int moon, int64_t start, double target) {
    const double w = MeanMotion(moon);
    int64_t t = Clamp(start + std::llround(NormalizeAngle(target - SampleAt(start, moon).angle) / w));
    for (int k = 0; k < 8; ++k) {
        const int64_t dt = std::llround(std::remainder(target - SampleAt(t, moon).angle, TwoPi) / w);
        if (dt == 0) break;
        t = Clamp(t + dt);
    }
    return t;
}

// Whether the west offset still moves toward the extreme from second s to s + 1.
bool Toward(int moon, int64_t s, bool west) {
    const double here = SampleAt(s, moon).west;
    const double next = SampleAt(s + 1, moon).west;
    return west ? next > here : next < here;
}

// The extreme nearest the crossing: the second at which the west offset stops moving toward
// it, the earlier of two equal values. False if no extreme could be bracketed there.
bool ExtremeNear(int moon, int64_t crossing, bool west, int64_t& extreme) {
    int64_t reach = ElongationReach(moon);
    int64_t lo = 0, hi = 0;
    bool bracketed = false;
    for (int widen = 0; widen < 6 && !bracketed; ++widen, reach *= 2) {
        lo = Clamp(crossing - reach);
        hi = Clamp(crossing + reach);
        bracketed = Toward(moon, lo, west) && !Toward(moon, hi, west);
    }
    if (!bracketed) return false;
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (Toward(moon, mid, west) ? lo : hi) = mid;
    }
    extreme = hi;
    return true;
}

bool NextElongation(ElongationTracker& k, int64_t from, int64_t to, MoonEvent& out) {
    if (!k.started) {
        // Start far enough back that an extreme just after `from` is not passed over.
        k.started = true;
        k.searchFrom = Clamp(from - 2 * ElongationReach(k.moon));
        const double angle = SampleAt(k.searchFrom, k.moon).angle;
        k.nextIsWest = NormalizeAngle(HalfPi - angle) < NormalizeAngle(3 * HalfPi - angle);
    }
    for (;;) {
        if (k.searchFrom >= LastInstantSeconds - 1) return false;
        const bool west = k.nextIsWest;
        const int64_t crossing = CrossingTime(k.moon, k.searchFrom, west ? HalfPi : 3 * HalfPi);
        if (crossing - ElongationReach(k.moon) > to) return false;
        int64_t extreme = 0;
        const bool found = ExtremeNear(k.moon, crossing, west, extreme);
        k.nextIsWest = !west;
        const int64_t past = (found ? extreme : crossing) + 1;
        k.searchFrom = past > k.searchFrom ? past : k.searchFrom + 1;
        if (!found || extreme < from) continue;
        if (extreme > to) return false;
        const Sample x = SampleAt(extreme, k.moon);
        out = MoonEvent{extreme, k.moon, west ? EventKind::ElongationWest : EventKind::ElongationEast, x.west,
                        x.north};
        return true;
    }
}

// ---- one time-ordered stream ------------------------------------------------------------

void Fill(EventSearch& search, EventSource& source) {
    if (source.done || source.pendingCount > 0) return;
    if (source.disk) {
        source.pendingCount = NextDiskEvents(source.diskTracker, search.to, source.pending);
    } else {
        source.pendingCount = NextElongation(source.elongation, search.from, search.to, source.pending[0]) ? 1 : 0;
    }
    source.done = source.pendingCount == 0;
}

}  // namespace

// The orbit angle runs at most 2.6 % faster than the mean motion w (the periodic terms, the
// light time and the phase angle move it too) and the radius r adds under 1 % of r w: the west
// offset moves below 1.04 r w. The north offset is r cos(angle) sin(De), with De within 3.9
// degrees: below 0.07 r w. The bounds keep a margin of a sixth and more over that.
SpeedBounds SpeedBoundsOf(int moon) {
    const double fastest = (moonRadiusMean[moon] + moonRadiusSwing[moon]) * MeanMotion(moon);
    return SpeedBounds{1.2 * fastest, 0.1 * fastest, 1.2 * fastest};
}

const char* EventName(EventKind kind) {
    switch (kind) {
        case EventKind::TransitStart: return "transit-start";
        case EventKind::TransitEnd: return "transit-end";
        case EventKind::OccultationStart: return "occultation-start";
        case EventKind::OccultationEnd: return "occultation-end";
        case EventKind::ElongationEast: return "elongation-east";
        case EventKind::ElongationWest: break;
    }
    return "elongation-west";
}

void StartEventSearch(EventSearch& search, int64_t from, int64_t to, uint8_t moons) {
    search = EventSearch{};
    search.from = from;
    search.to = to;
    if (to < from) return;
    for (int moon = 1; moon <= 4; ++moon) {
        if ((moons >> moon & 1) == 0) continue;
        EventSource& disk = search.sources[search.sourceCount++];
        disk.disk = true;
        disk.diskTracker.moon = moon;
        // The state just before `from` decides whether a change happens at `from` itself.
        const int64_t before = from > FirstInstantSeconds ? from - 1 : from;
        MoveTo(disk.diskTracker, before, SampleAt(before, moon));
        EventSource& elongation = search.sources[search.sourceCount++];
        elongation.disk = false;
        elongation.elongation.moon = moon;
    }
}

bool NextEvent(EventSearch& search, MoonEvent& event) {
    EventSource* first = nullptr;
    for (int k = 0; k < search.sourceCount; ++k) {
        EventSource& source = search.sources[k];
        Fill(search, source);
        if (source.pendingCount > 0 && (first == nullptr || source.pending[0].seconds < first->pending[0].seconds)) {
            first = &source;
        }
    }
    if (first == nullptr) return false;
    event = first->pending[0];
    first->pending[0] = first->pending[1];
    --first->pendingCount;
    return true;
}
