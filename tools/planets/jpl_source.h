// JPL's DE431 as libswe reads it from Debian's data files (swe-basic-data, swe-standard-data):
// the heliocentric Earth and Jupiter and the geocentric Moon, geometric (no light time, no
// aberration, no deflection), in the ICRF (J2000 equator, ICRS), au and au/day. For the table's
// generator only: no program links libswe.
#pragma once

#include <string>

struct JplSample {
    double earth[3], earthVelocity[3];      // the Earth itself, from the Sun
    double moon[3], moonVelocity[3];        // the Moon, from the Earth
    double jupiter[3], jupiterVelocity[3];  // the Jupiter system's barycentre, from the Sun
};

// Where libswe finds the data files.
inline constexpr const char* JplDataFolder = "/usr/share/libswe/ephe";

void OpenJpl();
void CloseJpl();

// At a TT Julian day (libswe's ephemeris time; DE431's own scale, TDB, runs within 2 ms of it).
// False, with the reason in fault, when libswe cannot answer from JPL's files (a missing file
// makes it fall back on an analytic theory, which is refused).
bool SampleJpl(double ttJulianDay, JplSample& out, std::string& fault);
