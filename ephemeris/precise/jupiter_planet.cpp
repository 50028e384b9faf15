#include "ephemeris/precise/jupiter_planet.h"

#include <cmath>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant.h"
#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/observer_sky.h"

namespace {

constexpr double J2000JulianDay = 2451545.0;
constexpr double ArcsecondsPerRadian = 206264.80624709636;

double Degrees(double radians) { return radians / RadiansPerDegree; }

double Angle(Vec3 a, Vec3 b) { return std::atan2(Norm(Cross(a, b)), Dot(a, b)); }

// [0, 360)
double Turned(double degrees) {
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// The ascending node of Jupiter's equator on the ICRF equator, where every System's W is
// counted from, and the direction 90 degrees east of it along Jupiter's equator.
void NodeAxes(const Vec3& pole, Vec3& node, Vec3& east) {
    node = Unit(Cross(Vec3{0, 0, 1}, pole));
    east = Cross(pole, node);
}

// The rotation a System has turned through at the light's departure, degrees: its rate in
// full turns times days run into thousands of turns, so the epoch's part is taken first.
double PrimeMeridian(const JupiterView& view, int system) {
    const RotationSystem& s = rotationSystems[system];
    const double days = view.emittedDays + (L12EpochJulianDay - J2000JulianDay);
    return Turned(s.atJ2000 + Turned(s.degreesPerDay * days));
}

// The angle between the projected pole and the celestial north of date at the disk's centre,
// from the apparent place and the pole turned to the equator of date.
double PoleAngle(const JupiterView& view, const SkyFrame& frame, double ra, double dec) {
    const Vec3 p = view.pole;
    const Vec3 ofDate{frame.trueOfDate[0][0] * p.x + frame.trueOfDate[0][1] * p.y + frame.trueOfDate[0][2] * p.z,
                      frame.trueOfDate[1][0] * p.x + frame.trueOfDate[1][1] * p.y + frame.trueOfDate[1][2] * p.z,
                      frame.trueOfDate[2][0] * p.x + frame.trueOfDate[2][1] * p.y + frame.trueOfDate[2][2] * p.z};
    const double poleRa = std::atan2(ofDate.y, ofDate.x), poleDec = std::asin(ofDate.z);
    const double y = std::cos(poleDec) * std::sin(poleRa - ra);
    const double x = std::sin(poleDec) * std::cos(dec) - std::cos(poleDec) * std::sin(dec) * std::cos(poleRa - ra);
    return Turned(Degrees(std::atan2(y, x)));
}

}  // namespace

double CentralMeridian(const JupiterView& view, int system) {
    Vec3 node, east;
    NodeAxes(view.pole, node, east);
    const Vec3 toEarth = -view.sight;
    // The Earth's longitude east of the node, in Jupiter's equator: the sub-Earth point lies
    // that far east of the node, the prime meridian W east of it, and west longitudes count the
    // other way.
    const double earth = Degrees(std::atan2(Dot(toEarth, east), Dot(toEarth, node)));
    return Turned(PrimeMeridian(view, system) - earth);
}

double EarthLatitude(const JupiterView& view) { return std::asin(-Dot(view.sight, view.pole)); }

double JupiterMagnitude(double sunDistance, double earthDistance, double phaseDegrees) {
    const double distances = 5 * std::log10(sunDistance * earthDistance);
    const double a = phaseDegrees;
    if (a <= 12) return -9.395 + distances + (-3.7e-4 * a + 6.16e-4 * a * a);
    const double x = a / 180;
    const double fraction = 1 - 1.507 * x - 0.363 * x * x - 0.062 * x * x * x + 2.809 * x * x * x * x -
                            1.876 * x * x * x * x * x;
    return -9.428 + distances - 2.5 * std::log10(fraction);
}

// The outline of the spheroid x^2/a^2 + y^2/a^2 + z^2/b^2 = 1 seen along a line at latitude D is
// an ellipse of semi-axes a and sqrt(a^2 sin^2 D + b^2 cos^2 D).
double ApparentPolarRadiusKm(double earthLatitude) {
    const double s = std::sin(earthLatitude), c = std::cos(earthLatitude);
    const double a = JupiterEquatorialRadiusKm, b = JupiterPolarRadiusKm;
    return std::sqrt(a * a * s * s + b * b * c * c);
}

void ComputeJupiterDisk(int64_t seconds, TimeScale scale, JupiterDisk& out) {
    const double tt = TtSecondsOf(seconds, scale);
    const JupiterView view = ComputeJupiterView(tt);
    const SkyFrame frame = SkyFrameAtTt(tt);
    const Vec3 toJupiter = (1 / KilometresPerAu) * view.geocentric, fromSun = (1 / KilometresPerAu) * view.heliocentric;
    const double to[3] = {toJupiter.x, toJupiter.y, toJupiter.z}, from[3] = {fromSun.x, fromSun.y, fromSun.z};
    const SeenPlace seen = JupiterSeen(to, from, frame, nullptr);
    out.julianDay = UnixEpochJulianDay + static_cast<double>(seconds) / SecondsPerDay;
    out.rightAscension = Degrees(seen.rightAscension);
    out.declination = Degrees(seen.declination);
    out.distance = view.distance / KilometresPerAu;
    out.lightTime = (view.ttDays - view.emittedDays) * SecondsPerDay;
    const double latitude = EarthLatitude(view);
    out.equatorialDiameter = 2 * std::asin(JupiterEquatorialRadiusKm / view.distance) * ArcsecondsPerRadian;
    out.polarDiameter = 2 * std::asin(ApparentPolarRadiusKm(latitude) / view.distance) * ArcsecondsPerRadian;
    const Vec3 earth = view.heliocentric - view.geocentric;
    out.phase = Degrees(Angle(-view.heliocentric, -view.geocentric));
    out.elongation = Degrees(Angle(-earth, view.geocentric));
    out.magnitude = JupiterMagnitude(view.sunDistance / KilometresPerAu, out.distance, out.phase);
    out.poleAngle = PoleAngle(view, frame, seen.rightAscension, seen.declination);
    out.earthLatitude = Degrees(latitude);
    for (int k = 0; k < 3; ++k) out.centralMeridian[k] = CentralMeridian(view, k);
}
