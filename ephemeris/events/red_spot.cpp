#include "ephemeris/events/red_spot.h"

#include <cmath>

#include "ephemeris/civil_days.h"

namespace {

// Degrees a day the System II central meridian never turns faster than (red_spot.h).
constexpr double FastestTurn = 871;
constexpr double SecondsPer30Days = 30.0 * SecondsPerDay;

double Turned(double degrees) {
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// Degrees the central meridian stands past the spot at a second, [0, 360).
double PastAt(RedSpotSearch& search, int64_t seconds, double& julianDay) {
    JupiterDisk disk;
    search.theory->computeJupiter(seconds, disk);
    julianDay = disk.julianDay;
    return Turned(disk.centralMeridian[1] - RedSpotLongitudeAt(search.spot, seconds));
}

// The first second after `after`, up to `at`, at which the count past the spot is below
// `before` (it is at `at`): by the bound on the turn that is `at` itself, and one look at the
// second before it shows it; a theory that turned faster than the bound is closed in on.
int64_t FirstFall(RedSpotSearch& search, int64_t after, double before, int64_t at) {
    double julianDay = 0;
    if (at - after > 1 && PastAt(search, at - 1, julianDay) >= before) return at;
    while (at - after > 1) {
        const int64_t mid = after + (at - after) / 2;
        (PastAt(search, mid, julianDay) < before ? at : after) = mid;
    }
    return at;
}

}  // namespace

double RedSpotLongitudeAt(const RedSpot& spot, int64_t seconds) {
    return Turned(spot.longitude + spot.drift * (static_cast<double>(seconds - spot.at) / SecondsPer30Days));
}

void StartRedSpotSearch(RedSpotSearch& search, const MoonTheory& theory, const RedSpot& spot, int64_t from, int64_t to) {
    search = RedSpotSearch{};
    search.theory = &theory;
    search.spot = spot;
    // Each second is judged against the one before, which the theory must hold too.
    const int64_t first = from > theory.firstSecond + 1 ? from : theory.firstSecond + 1;
    search.to = to < theory.lastSecond ? to : theory.lastSecond;
    search.fastest = (FastestTurn + std::fabs(spot.drift) / 30) / SecondsPerDay;
    search.last = first - 1;
    double julianDay = 0;
    search.past = PastAt(search, search.last, julianDay);
}

bool NextRedSpotTransit(RedSpotSearch& search, MoonEvent& event) {
    while (search.last < search.to) {
        const double safe = (360 - search.past) / search.fastest;
        const int64_t step = safe < 2 ? 1 : static_cast<int64_t>(safe);
        const int64_t t = step < search.to - search.last ? search.last + step : search.to;
        double julianDay = 0;
        const double past = PastAt(search, t, julianDay);
        if (past >= search.past) {
            search.last = t;
            search.past = past;
            continue;
        }
        const int64_t transit = FirstFall(search, search.last, search.past, t);
        search.last = transit;
        search.past = transit == t ? past : PastAt(search, transit, julianDay);
        event = MoonEvent{transit, 0, EventKind::RedSpotTransit, 0, 0, julianDay};
        return true;
    }
    return false;
}
