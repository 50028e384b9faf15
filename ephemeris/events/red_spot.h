// When the Great Red Spot crosses Jupiter's central meridian, found from a theory's planet
// (MoonTheory::computeJupiter) at whole seconds, exactly as its rows give the System II
// central meridian (cm2_deg), so that a table at one-second steps and the list never disagree.
//
// The spot is a cloud: it keeps no longitude for long (it drifts by about a degree a month, in
// fits and starts), so it is given by observers' latest measure, a System II longitude at a
// date and a steady drift from it. Any other feature of the System II clouds may be given the
// same way.
//
// A transit is the first whole second at which the central meridian has reached the spot (or
// passed it) since it last stood short of it: counted in degrees past the spot, from 0 up to
// 360, a second at which that count is smaller than the second before.
//
// The search steps by what cannot change: the central meridian turns at 870.27 degrees a day
// give or take half a degree (Jupiter's System II rotation, less the drift of the Earth's
// direction seen from Jupiter, at most 0.37 degrees a day, and of the light time, at most 0.13),
// so from a second d degrees short of the spot no second less than d over the fastest turn
// later can reach it. A transit takes some four evaluations of the theory, every 9 h 56 min.
#pragma once

#include <cstdint>

#include "ephemeris/events/event_search.h"
#include "ephemeris/moon_theory.h"

struct RedSpot {
    double longitude = 0;  // System II, degrees, at `at`
    int64_t at = 0;        // seconds in the theory's time scale
    double drift = 0;      // degrees per 30 days toward larger longitudes (negative: smaller)
};

// The largest drift taken, degrees per 30 days: far beyond any cloud's (the spot's is about
// one), and small enough that the central meridian always overtakes the spot.
inline constexpr double MaxRedSpotDrift = 360;

// The spot's System II longitude at a second, degrees in [0, 360).
double RedSpotLongitudeAt(const RedSpot& spot, int64_t seconds);

struct RedSpotSearch {
    const MoonTheory* theory = nullptr;
    RedSpot spot;
    int64_t to = 0;
    int64_t last = 0;    // the last second looked at
    double past = 0;     // degrees the central meridian stood past the spot then, [0, 360)
    double fastest = 0;  // degrees a second the central meridian never gains on the spot faster
};

// Transits at seconds from..to (both included, cut to the seconds the theory holds). The
// theory must have computeJupiter.
void StartRedSpotSearch(RedSpotSearch& search, const MoonTheory& theory, const RedSpot& spot, int64_t from, int64_t to);
// The next transit, in time order: a RedSpotTransit of moon 0, its offsets 0.
bool NextRedSpotTransit(RedSpotSearch& search, MoonEvent& event);
