/*
 * Asks libswe for three body states at one instant and gathers them in a sample, stopping at the
 * first refusal. The data folder is set in libswe's global state, so OpenJpl goes before the first
 * SampleJpl and CloseJpl after the last.
 */
#include "tools/planets/jpl_source.h"

#include <swephexp.h>

#include <cstdio>

namespace {

// Geometric, J2000 equator in the ICRS frame, Cartesian, with velocities.
constexpr int32 Flags = SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_ICRS | SEFLG_TRUEPOS | SEFLG_NONUT | SEFLG_NOABERR |
                        SEFLG_NOGDEFL | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_SPEED;

bool Body(double jd, int body, int32 flags, double position[3], double velocity[3], std::string& fault) {
    double x[6] = {};
    char error[AS_MAXCH] = "";
    const int32 answered = swe_calc(jd, body, flags, x, error);
    // libswe says which ephemeris it used: anything but its JPL-derived files is refused.
    if (answered < 0 || (answered & SEFLG_SWIEPH) == 0) {
        char text[AS_MAXCH + 80];
        std::snprintf(text, sizeof text, "JD %.6f, body %d: no JPL data (%s)", jd, body, error);
        fault = text;
        return false;
    }
    // SEFLG_XYZ with SEFLG_SPEED puts the place in x[0] to x[2] and its daily change in x[3] to
    // x[5].
    for (int i = 0; i < 3; ++i) {
        position[i] = x[i];
        velocity[i] = x[3 + i];
    }
    return true;
}

}  // namespace

void OpenJpl() {
    static char folder[] = "/usr/share/libswe/ephe";
    swe_set_ephe_path(folder);
}

void CloseJpl() { swe_close(); }

bool SampleJpl(double ttJulianDay, JplSample& out, std::string& fault) {
    // A refused Moon leaves the Earth's values already in out and Jupiter's unset, so out counts
    // only when this returns true.
    return Body(ttJulianDay, SE_EARTH, Flags | SEFLG_HELCTR, out.earth, out.earthVelocity, fault) &&
           Body(ttJulianDay, SE_MOON, Flags, out.moon, out.moonVelocity, fault) &&
           Body(ttJulianDay, SE_JUPITER, Flags | SEFLG_HELCTR, out.jupiter, out.jupiterVelocity, fault);
}
