#include "ephemeris/precise/jupiter_disk.h"

#include <cmath>

#include "ephemeris/instant.h"

namespace {

constexpr double ArcsecondsPerRadian = 3600 / RadiansPerDegree;

}  // namespace

double EarthLatitudeOf(const JupiterView& view) { return std::asin(-Dot(view.pole, view.sight)); }

JupiterDisk DiskOf(const JupiterView& view) {
    // The sky's north at Jupiter: the J2000 pole, seen across the line of sight; east is to its
    // left looking out along the line, as west (view.west) is to its right.
    const Vec3 north = Unit(Across(Vec3{0, 0, 1}, view.sight));
    const Vec3 east = Cross(north, view.sight);
    JupiterDisk disk;
    disk.poleAngle = std::atan2(Dot(view.north, east), Dot(view.north, north));
    // A spheroid seen from a latitude D has the outline of an ellipse whose short semi-axis is
    // sqrt(Re^2 sin^2 D + Rp^2 cos^2 D).
    const double latitude = EarthLatitudeOf(view);
    const double flattened = JupiterPolarRadiusKm / JupiterEquatorialRadiusKm * std::cos(latitude);
    disk.polarRadius = std::sqrt(std::sin(latitude) * std::sin(latitude) + flattened * flattened);
    disk.equatorialArcseconds = std::asin(JupiterEquatorialRadiusKm / view.distance) * ArcsecondsPerRadian;
    return disk;
}
