#include "ephemeris/precise/observer_sky.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant.h"
#include "ephemeris/precise/delta_t.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/planet_table.h"

namespace {

constexpr int64_t kJ2000Seconds = DaysFromCivil(2000, 1, 1) * SecondsPerDay + SecondsPerDay / 2;
constexpr int64_t kYearOfSeconds = 366 * SecondsPerDay;

// The Earth and Jupiter from the table fitted to JPL's DE431 over the years it holds (1130 to
// 2762 and a month beyond); outside them, where only the program's model of the moons goes and
// the sky is wanted to arcminutes at most (nights, Jupiter's altitude for --visible), from
// ERFA's planetary theory, which gives the Earth-Moon barycentre for the Earth (within 4700
// km: 6 arcseconds on the Sun) and Jupiter within arcminutes over these millennia. It warns
// that it is less accurate outside 1000 to 3000, and still answers.
void PlanetsOf(SkyFrame& f) {
    if (PlanetTableHolds(f.tt2)) {
        const PlanetStates p = PlanetsAt(f.tt2);
        const Vec3 e[2] = {p.earth, p.earthVelocity};
        for (int k = 0; k < 2; ++k) {
            f.earth[k][0] = e[k].x;
            f.earth[k][1] = e[k].y;
            f.earth[k][2] = e[k].z;
        }
        f.jupiter = p.jupiter;
        f.jupiterVelocity = p.jupiterVelocity;
        return;
    }
    double jupiter[2][3];
    eraPlan94(f.tt1, f.tt2, 3, f.earth);
    eraPlan94(f.tt1, f.tt2, 5, jupiter);
    f.jupiter = {jupiter[0][0], jupiter[0][1], jupiter[0][2]};
    f.jupiterVelocity = {jupiter[1][0], jupiter[1][1], jupiter[1][2]};
}

// The turn to the true equator of date: the long-term precession (Vondrak et al. 2011) with
// IAU 2000B nutation keeps within 0.1 arcsecond of the full IAU 2006/2000A model over the
// years 1000 to 3000 at a tenth of its cost (measured: bench/observer_bench), and holds to
// arcseconds over 0000 to 9999, where the IAU 2006 precession parts from it by 150 arcseconds
// and IAU 2000B's precession by half a degree.
void TurnToDate(SkyFrame& f) {
    PlanetsOf(f);
    double precession[3][3], nutation[3][3], dpsi = 0, deps = 0;
    eraLtp(eraEpj(f.tt1, f.tt2), precession);
    eraNut00b(f.tt1, f.tt2, &dpsi, &deps);
    eraNumat(eraObl06(f.tt1, f.tt2), dpsi, deps, nutation);
    eraRxr(nutation, precession, f.trueOfDate);
}

// The direction a body at toBody (from the Earth, J2000 mean equator, au) is seen in, with the
// annual aberration, at its distance. ERFA takes no const: what it reads is copied.
void Aberrated(const double toBody[3], const SkyFrame& f, double geocentric[3]) {
    double body[3] = {toBody[0], toBody[1], toBody[2]};
    double earth[3] = {f.earth[0][0], f.earth[0][1], f.earth[0][2]};
    double earthVelocity[3] = {f.earth[1][0], f.earth[1][1], f.earth[1][2]};
    double distance = 0, direction[3];
    eraPn(body, &distance, direction);
    double velocity[3];  // the Earth's, in units of the speed of light
    eraSxp(ERFA_AULT / ERFA_DAYSEC, earthVelocity, velocity);
    double seen[3];
    eraAb(direction, velocity, eraPm(earth), std::sqrt(1.0 - eraPdp(velocity, velocity)), seen);
    eraSxp(distance, seen, geocentric);
}

// A body at toBody as seen: of date from the Earth's centre, or from the site with its altitude
// and azimuth, which the terrestrial axes give; the hour angle is the site's longitude less the
// body's there, and its right ascension of date that longitude plus the sidereal time.
SeenPlace SeenFrom(const double toBody[3], const SkyFrame& f, const ObserverSite* site) {
    double geocentric[3];
    Aberrated(toBody, f, geocentric);
    SeenPlace seen;
    double ofDate[3], turn[3][3];
    if (site == nullptr) {
        std::memcpy(turn, f.trueOfDate, sizeof turn);
        eraRxp(turn, geocentric, ofDate);
        eraC2s(ofDate, &seen.rightAscension, &seen.declination);
        seen.rightAscension = eraAnp(seen.rightAscension);
        return seen;
    }
    double terrestrial[3], topocentric[3];
    std::memcpy(turn, f.toTerrestrial, sizeof turn);
    eraRxp(turn, geocentric, terrestrial);
    double place[3] = {site->position[0], site->position[1], site->position[2]};
    eraPmp(terrestrial, place, topocentric);
    double longitude = 0;
    eraC2s(topocentric, &longitude, &seen.declination);
    eraHd2ae(site->longitude - longitude, seen.declination, site->latitude, &seen.azimuth, &seen.altitude);
    seen.rightAscension = eraAnp(longitude + f.siderealTime);
    return seen;
}

// The altitude in degrees of a body at toBody (from the Earth, J2000 mean equator, au).
double AltitudeOf(const double toBody[3], const SkyFrame& f, const ObserverSite& site) {
    return SeenFrom(toBody, f, &site).altitude / RadiansPerDegree;
}

double SunAltitude(const SkyFrame& f, const ObserverSite& site) {
    const double toSun[3] = {-f.earth[0][0], -f.earth[0][1], -f.earth[0][2]};
    return AltitudeOf(toSun, f, site);
}

// Where the light now arriving left Jupiter, as the precise theory of the moons sees it: from
// the Earth and from the Sun (au).
void JupiterAt(const SkyFrame& f, double toJupiter[3], double fromSun[3]) {
    const Vec3 e{f.earth[0][0], f.earth[0][1], f.earth[0][2]};
    const Vec3 j = JupiterAcrossLightTime(e, f.jupiter, f.jupiterVelocity).place;
    fromSun[0] = j.x, fromSun[1] = j.y, fromSun[2] = j.z;
    for (int k = 0; k < 3; ++k) toJupiter[k] = fromSun[k] - f.earth[0][k];
}

double JupiterAltitude(const SkyFrame& f, const ObserverSite& site) {
    double toJupiter[3], fromSun[3];
    JupiterAt(f, toJupiter, fromSun);
    return JupiterSeen(toJupiter, fromSun, f, &site).altitude / RadiansPerDegree;
}

bool AtOrBelow(double altitude, double limit) { return altitude <= limit; }

// The first whole second from `from` towards `bound` (either way, bound included) on the
// other side of the limit than `from`; found is false when the side holds all the way. Each
// step is the time the Sun needs at its fastest to reach the limit, so no second between two
// samples can be on the other side: the sample that first is, is the first second that is.
int64_t SeekOtherSide(const ObserverSite& site, double limit, int64_t from, int64_t bound, bool& found) {
    const int64_t direction = bound >= from ? 1 : -1;
    double altitude = SunAltitudeAt(from, site);
    const bool side = AtOrBelow(altitude, limit);
    for (int64_t t = from; t != bound;) {
        const double safe = std::fabs(altitude - limit) / site.sunRate;
        const int64_t left = (bound - t) * direction;
        int64_t step = safe < 1.0 ? 1 : safe < static_cast<double>(left) ? static_cast<int64_t>(safe) : left;
        t += direction * step;
        altitude = SunAltitudeAt(t, site);
        if (AtOrBelow(altitude, limit) != side) {
            found = true;
            return t;
        }
    }
    found = false;
    return bound;
}

constexpr const char* kOutside = "the night reaches outside the years 0000 to 9999";

NightSpan Outside() {
    NightSpan n;
    n.fault = kOutside;
    return n;
}

int64_t Clamp(int64_t t) { return t < FirstInstantSeconds ? FirstInstantSeconds : t > LastInstantSeconds ? LastInstantSeconds : t; }

// The night that begins at start: followed to its end, up to a year on.
NightSpan NightFrom(int64_t start, const ObserverSite& site, double limit) {
    bool found = false;
    const int64_t end = SeekOtherSide(site, limit, start, Clamp(start + kYearOfSeconds), found);
    if (!found) return Outside();
    NightSpan n;
    n.start = start;
    n.end = end;
    return n;
}

// "78.2N", "33.9S", "0N": the latitude as briefly as it is exact to four decimals.
void PutLatitude(char* out, std::size_t size, double latitude) {
    int length = std::snprintf(out, size, "%.4f", std::fabs(latitude));
    while (length > 0 && out[length - 1] == '0') --length;
    if (length > 0 && out[length - 1] == '.') --length;
    std::snprintf(out + length, size - static_cast<std::size_t>(length), "%c", latitude < 0 ? 'S' : 'N');
}

}  // namespace

SkyFrame SkyFrameAtTt(double ttSeconds) {
    SkyFrame f;
    f.tt1 = ERFA_DJ00;
    f.tt2 = (ttSeconds - static_cast<double>(kJ2000Seconds)) / SecondsPerDay;
    TurnToDate(f);
    return f;
}

SkyFrame SkyFrameAt(int64_t utSeconds) {
    SkyFrame f;
    f.tt1 = ERFA_DJ00;
    const double ut1 = ERFA_DJ00;
    const double ut2 = static_cast<double>(utSeconds - kJ2000Seconds) / SecondsPerDay;
    f.tt2 = ut2 + DeltaTSeconds(utSeconds) / SecondsPerDay;
    TurnToDate(f);
    f.siderealTime = eraGst06(ut1, ut2, f.tt1, f.tt2, f.trueOfDate);
    // Polar motion (under half an arcsecond) is left out.
    double noPolarMotion[3][3];
    eraIr(noPolarMotion);
    eraC2teqx(f.trueOfDate, f.siderealTime, noPolarMotion, f.toTerrestrial);
    return f;
}

// The light passes the Sun on its way: ERFA's deflection for a source at Jupiter's distance,
// with the limiter it uses for the Sun itself.
SeenPlace JupiterSeen(const double toJupiter[3], const double fromSun[3], const SkyFrame& f, const ObserverSite* site) {
    double earth[3] = {f.earth[0][0], f.earth[0][1], f.earth[0][2]};
    double body[3] = {toJupiter[0], toJupiter[1], toJupiter[2]}, source[3] = {fromSun[0], fromSun[1], fromSun[2]};
    double distance = 0, direction[3], sourceDistance = 0, q[3], earthDistance = 0, e[3];
    eraPn(body, &distance, direction);
    eraPn(source, &sourceDistance, q);
    eraPn(earth, &earthDistance, e);
    double bent[3], toBent[3];
    eraLd(1.0, direction, q, e, earthDistance, 1e-6 / std::fmax(earthDistance * earthDistance, 1.0), bent);
    eraSxp(distance, bent, toBent);
    return SeenFrom(toBent, f, site);
}

SeenPlace JupiterFromPlace(int64_t utSeconds, const ObserverSite& site) {
    const SkyFrame f = SkyFrameAt(utSeconds);
    double toJupiter[3], fromSun[3];
    JupiterAt(f, toJupiter, fromSun);
    return JupiterSeen(toJupiter, fromSun, f, &site);
}

ObserverSite SiteOf(const ObserverPlace& place) {
    ObserverSite site;
    site.longitude = place.longitude * RadiansPerDegree;
    site.latitude = place.latitude * RadiansPerDegree;
    double metres[3] = {};
    eraGd2gc(ERFA_WGS84, site.longitude, site.latitude, place.height, metres);
    eraSxp(1.0 / ERFA_DAU, metres, site.position);
    // The hour angle of the Sun runs at 15.0 degrees an hour (within 0.01), of which the
    // altitude takes at most the cosine of the latitude; the Sun's declination changes by at
    // most 0.017 degrees an hour.
    site.sunRate = (15.1 * std::cos(site.latitude) + 0.05) / 3600.0;
    return site;
}

SkyAltitudes AltitudesAt(int64_t utSeconds, const ObserverSite& site) {
    const SkyFrame f = SkyFrameAt(utSeconds);
    SkyAltitudes a;
    a.jupiter = JupiterAltitude(f, site);
    a.sun = SunAltitude(f, site);
    return a;
}

double SunAltitudeAt(int64_t utSeconds, const ObserverSite& site) {
    return SunAltitude(SkyFrameAt(utSeconds), site);
}

const char* VisibilityLimitsFault(const VisibilityLimits& limits) {
    if (!(limits.jupiterUp >= 0 && limits.jupiterUp <= 90)) return "Jupiter's least altitude lies outside 0 to 90 degrees";
    if (!(limits.sunDown >= 0 && limits.sunDown <= 18)) return "the Sun's least depth lies outside 0 to 18 degrees";
    return nullptr;
}

const char* NightLimitFault(double limit) {
    if (!(limit >= -18 && limit <= 0)) return "the Sun's altitude for the night lies outside -18 to 0 degrees";
    return nullptr;
}

NightSpan NightOfDate(int64_t days, const ObserverSite& site, double limit) {
    const double longitudeDegrees = site.longitude / RadiansPerDegree;
    const int64_t noon = days * SecondsPerDay + SecondsPerDay / 2 - std::llround(longitudeDegrees * 240.0);
    const int64_t last = noon + SecondsPerDay - 1;
    if (noon < FirstInstantSeconds || last > LastInstantSeconds) return Outside();
    NightSpan span;
    span.start = noon;
    span.end = noon + SecondsPerDay;
    bool found = false;
    int64_t up = noon;
    if (AtOrBelow(SunAltitudeAt(noon, site), limit)) {
        up = SeekOtherSide(site, limit, noon, last, found);
        if (!found) {
            span.kind = NightKind::SunStaysDown;
            return span;
        }
    }
    const int64_t down = SeekOtherSide(site, limit, up, last, found);
    if (!found) {
        span.kind = up == noon ? NightKind::SunStaysUp : NightKind::NightEnds;
        if (up != noon) span.end = up;
        return span;
    }
    return NightFrom(down, site, limit);
}

NightSpan NextNight(int64_t fromSeconds, const ObserverSite& site, double limit) {
    bool found = false;
    if (AtOrBelow(SunAltitudeAt(fromSeconds, site), limit)) {
        const int64_t before = SeekOtherSide(site, limit, fromSeconds, Clamp(fromSeconds - kYearOfSeconds), found);
        if (!found) return Outside();
        NightSpan n = NightFrom(fromSeconds, site, limit);
        n.start = before + 1;
        return n;
    }
    const int64_t last = fromSeconds + SecondsPerDay - 1;
    if (last > LastInstantSeconds) return Outside();
    const int64_t down = SeekOtherSide(site, limit, fromSeconds, last, found);
    if (!found) {
        NightSpan span;
        span.kind = NightKind::SunStaysUp;
        span.start = fromSeconds;
        span.end = fromSeconds + SecondsPerDay;
        return span;
    }
    return NightFrom(down, site, limit);
}

namespace {

// "21/06/2027"
void PutDate(char* out, std::size_t size, int64_t days) {
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    std::snprintf(out, size, "%02u/%02u/%04lld", day, month, static_cast<long long>(year));
}

int64_t DayOf(int64_t seconds) { return (seconds >= 0 ? seconds : seconds - SecondsPerDay + 1) / SecondsPerDay; }

}  // namespace

FixedText<160> NoNightLine(const NightSpan& night, const ObserverPlace& place, int64_t days, double limit) {
    FixedText<160> line;
    const bool polar = night.kind == NightKind::Night && night.end - night.start > SecondsPerDay;
    if (night.kind == NightKind::Night && !polar) return line;
    char latitude[24], date[24], text[160];
    PutLatitude(latitude, sizeof latitude, place.latitude);
    if (polar) {
        char last[24];
        PutDate(date, sizeof date, DayOf(night.start));
        PutDate(last, sizeof last, DayOf(night.end - 1));
        std::snprintf(text, sizeof text, "polar night at %s: the Sun stays below %g degrees from %s to %s (UT)",
                      latitude, limit, date, last);
        line.Assign(text);
        return line;
    }
    PutDate(date, sizeof date, days);
    const char* format = night.kind == NightKind::SunStaysUp ? "no night at %s on %s: the Sun stays above %g degrees"
                         : night.kind == NightKind::SunStaysDown
                             ? "polar night at %s on %s: the Sun stays below %g degrees all day"
                             : "the long night at %s ends on %s: the Sun comes up above %g degrees and no new "
                               "night begins before noon the next day";
    std::snprintf(text, sizeof text, format, latitude, date, limit);
    line.Assign(text);
    return line;
}
