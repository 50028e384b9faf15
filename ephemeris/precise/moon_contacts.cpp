#include "ephemeris/precise/moon_contacts.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/precise/ellipse_distance.h"

namespace {

constexpr double Re = JupiterEquatorialRadiusKm;
constexpr double Rp = JupiterPolarRadiusKm;

// No contact lies deeper inside an outline than a moon's radius and the penumbra's half-width
// (Callisto's: 2410 + 1800 km): the distance is followed to 40000 km inside, where the nearest
// point of the outline is still one, and held there deeper.
constexpr double Depth = 40000;

// The outline's reach along the projected pole, seen from sin D above Jupiter's equator.
double ApparentPolar(double sinLatitude) {
    return std::sqrt(Rp * Rp + (Re * Re - Rp * Rp) * (sinLatitude * sinLatitude));
}

}  // namespace

ContactFrame MakeContactFrame(const JupiterView& v) {
    ContactFrame f;
    f.skyPolar = ApparentPolar(Dot(v.sight, v.pole));
    f.shadowAxis = v.sunlight;
    f.shadowNorth = Unit(Across(v.pole, v.sunlight));
    f.shadowEast = Cross(f.shadowAxis, f.shadowNorth);
    f.shadowPolar = ApparentPolar(Dot(v.sunlight, v.pole));
    f.sunDistance = v.sunDistance;
    return f;
}

void ComputeMoonContacts(const JupiterView& v, const ContactFrame& f, int moon, const MoonPlaces& places,
                         MoonContacts& out, ContactMargins* marginsOut) {
    ContactMargins m{};
    m.rate = MarginRateBound(moon);
    const double radius = moonRadiusKm[moon];
    // The moon against the outline, on the sky at Jupiter's distance: in front or behind by its
    // depth along the line of sight.
    const double depth = Dot(places.seen, v.sight);
    const double perspective = v.distance / (v.distance + depth);
    m.limb = EllipseDistance(perspective * Dot(places.seen, v.west), perspective * Dot(places.seen, v.north), Re,
                             f.skyPolar, Depth);
    const double disk = perspective * radius;
    m.km[static_cast<int>(Contact::TransitTouch)] = std::max(depth, m.limb - disk);
    m.km[static_cast<int>(Contact::TransitWhole)] = std::max(depth, m.limb + disk);
    m.km[static_cast<int>(Contact::OccultationTouch)] = std::max(-depth, m.limb - disk);
    m.km[static_cast<int>(Contact::OccultationWhole)] = std::max(-depth, m.limb + disk);
    // The moon against the shadow, beyond Jupiter by its place along the sunlight: where the line
    // from the Sun's centre through it crosses the plane of the outline, brought back to its
    // distance.
    const double along = Dot(places.place, f.shadowAxis);
    const double toPlane = f.sunDistance / (f.sunDistance + along);
    m.shadow = EllipseDistance(toPlane * Dot(places.place, f.shadowEast), toPlane * Dot(places.place, f.shadowNorth),
                               Re, f.shadowPolar, Depth) /
               toPlane;
    const double reach = SunRadiusKm * along / f.sunDistance + radius;
    m.km[static_cast<int>(Contact::EclipseTouch)] = std::max(-along, m.shadow - reach);
    m.km[static_cast<int>(Contact::EclipseWhole)] = std::max(-along, m.shadow + reach);
    for (int c = 0; c < ContactCount; ++c) {
        const double seconds = m.km[c] / m.rate;
        out.on[c] = seconds < 0;
        out.calm[c] = std::isnan(seconds) ? 0 : std::fabs(seconds);
    }
    if (marginsOut != nullptr) *marginsOut = m;
}
