// What an observer's sky holds at a place: how high Jupiter and the Sun stand, when the night
// falls and ends, and whether a moment is good for watching Jupiter's moons.
//
// Altitudes are geometric (no refraction) and topocentric, of each body's centre, in degrees
// above the horizon of the WGS84 ellipsoid at the place: the Earth and Jupiter from JPL's DE431
// ephemeris (the table of planet_table.h) over the years 1130 to 2762, and outside them from
// ERFA's planetary theory (eraPlan94: the Earth-Moon barycentre standing for the Earth, within
// 4700 km), Jupiter seen across its light time with its light bent by the Sun (eraLd), both
// bodies with annual aberration; from ERFA the long-term precession (eraLtp) and IAU 2000B
// nutation to the true equator of date, Greenwich apparent sidereal time (eraGst06) and the
// place (eraGd2gc). UT instants are taken as UT1 (within 0.9 s).
//
// Against a peer with its own theories (tests/ephemeris_precise_observer_sky.cpp) the altitudes
// agree within 5 arcseconds for the Sun and 11 for Jupiter over the years 1500 to 2500, 2 minutes
// of arc over 0000 to 4000; by 9999, where the sidereal time itself is in doubt, within 5
// degrees.
//
// Nights: a night runs from the first whole second at which the Sun's centre stands at or
// below the limit (default -6 degrees) to the first whole second at which it stands above it
// again; that second is no longer night. The search steps by what the Sun's altitude can
// change at most in the time (15.1 degrees an hour times the cosine of the latitude, plus 0.05
// for the Sun's own motion), so it misses no night, however short, and no day.
#pragma once

#include <cstdint>

#include "ephemeris/fixed_text.h"
#include "ephemeris/observer_place.h"
#include "ephemeris/precise/vec3.h"

// The sky of date at one instant: the Earth's place and motion, the turn from the J2000 mean
// equator (the ICRF, within 0.03 arcseconds) to the true equator and equinox of date, and for
// a UT instant the sidereal time and the turn to the terrestrial axes.
struct SkyFrame {
    double tt1 = 0, tt2 = 0;       // TT as ERFA's two-part Julian day
    double earth[2][3] = {};       // the Earth, heliocentric: au, au/day
    Vec3 jupiter, jupiterVelocity;  // Jupiter at the instant, heliocentric: au, au/day
    double trueOfDate[3][3] = {};
    double siderealTime = 0;       // Greenwich apparent, radians
    double toTerrestrial[3][3] = {};
};
SkyFrame SkyFrameAt(int64_t utSeconds);
// At a TT instant (seconds from 1970): no sidereal time, and so no place to see it from.
SkyFrame SkyFrameAtTt(double ttSeconds);

// Where a body is seen: of date (true equator and equinox), from the Earth's centre or from a
// place, with its altitude and azimuth (north through east) there. Radians.
struct SeenPlace {
    double rightAscension = 0, declination = 0;
    double altitude = 0, azimuth = 0;
};

// A place made ready once for many instants.
struct ObserverSite {
    double longitude = 0;     // radians, east positive
    double latitude = 0;      // geodetic, radians
    double position[3] = {};  // from the Earth's centre along the terrestrial axes, au
    double sunRate = 0;       // degrees per second the Sun's altitude never outruns here
};

// place: as ReadPlace gives it (within its bounds).
ObserverSite SiteOf(const ObserverPlace& place);

// Jupiter where the light now arriving left it (toJupiter from the Earth, fromSun from the
// Sun; au, J2000 mean equator) as seen at the frame's instant: from the Earth's centre, or from
// the site (which needs a frame of a UT instant).
SeenPlace JupiterSeen(const double toJupiter[3], const double fromSun[3], const SkyFrame& frame,
                      const ObserverSite* site);
// Jupiter from the site at a whole second of UT: its altitude is the one AltitudesAt gives.
SeenPlace JupiterFromPlace(int64_t utSeconds, const ObserverSite& site);

struct SkyAltitudes {
    double jupiter = 0;  // degrees above the horizon (below: negative)
    double sun = 0;
};

// At a whole second of UT (seconds from 1970-01-01 00:00:00, as civil_days.h counts them).
SkyAltitudes AltitudesAt(int64_t utSeconds, const ObserverSite& site);
double SunAltitudeAt(int64_t utSeconds, const ObserverSite& site);

// What --visible asks of a moment: Jupiter at least jupiterUp degrees above the horizon and
// the Sun at least sunDown degrees below it (both limits included).
struct VisibilityLimits {
    double jupiterUp = 10;  // 0 to 90
    double sunDown = 6;     // 0 to 18: the horizon to the end of astronomical twilight
};
const char* VisibilityLimitsFault(const VisibilityLimits& limits);  // null when both are in range
inline bool IsVisible(const SkyAltitudes& a, const VisibilityLimits& limits) {
    return a.jupiter >= limits.jupiterUp && a.sun <= -limits.sunDown;
}

inline constexpr double DefaultNightLimit = -6;
// The Sun's altitude a night is reckoned from: -18 to 0 degrees. Null when in range.
const char* NightLimitFault(double limit);

enum class NightKind : uint8_t {
    Night,         // start and end: the night
    SunStaysUp,    // no night begins in the span looked at: the Sun stays above the limit
    SunStaysDown,  // the Sun stays at or below the limit all through the span: a polar night
    NightEnds,     // the span begins in a night that ends (at end) and no other begins
};

struct NightSpan {
    NightKind kind = NightKind::Night;
    int64_t start = 0;  // Night: the first second of the night; else the span's first second
    int64_t end = 0;    // Night, NightEnds: the first second after the night; else the span's end
    const char* fault = nullptr;  // the night or span reaches outside the years 0000 to 9999
};

// The night of a date (days from 1970-01-01, civil_days.h): the night that begins between
// noon and the next noon of local mean solar time, that is 12:00 UT moved by four minutes per
// degree of longitude (earlier to the east). So the night of a date is the one that falls on
// its evening wherever the place lies, whatever its time zone. The span looked at is those 24
// hours; a night that begins in them is followed to its end, however long (a polar night
// beginning lasts months).
NightSpan NightOfDate(int64_t days, const ObserverSite& site, double limit = DefaultNightLimit);

// The coming night from an instant: the night under way at it (its start then lies before
// it), else the first that begins within the 24 hours from it (else SunStaysUp over them).
NightSpan NextNight(int64_t fromSeconds, const ObserverSite& site, double limit = DefaultNightLimit);

// The one line for a date without an ordinary night: "no night at 78.2N on 21/06/2027: the Sun
// stays above -6 degrees"; for a night of more than a day, "polar night at 78.2N: the Sun stays
// below -6 degrees from 30/10/2027 to 12/02/2028 (UT)". Empty for a night of a day or less.
FixedText<160> NoNightLine(const NightSpan& night, const ObserverPlace& place, int64_t days,
                           double limit = DefaultNightLimit);
