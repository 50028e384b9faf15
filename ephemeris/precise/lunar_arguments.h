// The Moon's mean arguments, which the series of the Earth's monthly offset from the Earth-Moon
// barycentre is summed over (planet_table.h; fitted by tools/planets/). Polynomials in Julian
// centuries of TT from J2000, degrees, as Meeus gives them (Astronomical Algorithms, 2nd ed.,
// 1998, eqs. 47.1 to 47.5, after Chapront-Touze and Chapront's lunar theory as revised in 1998). The series' coefficients are fitted to
// JPL's Moon with these very arguments (tools/planets/), so any error of theirs over the
// centuries is taken up by the fit, as long as it stays a slow drift.
//
// The mean longitude is wanted from the fixed equinox of J2000, as the table's frame is: the
// general precession in longitude (IAU 2006, Capitaine et al. 2003, A&A 412, 567) comes off it.
#pragma once

inline constexpr int LunarArgumentCount = 5;

enum LunarArgument : int {
    Elongation = 0,     // D: the Moon's mean elongation from the Sun
    SunAnomaly = 1,     // M: the Sun's mean anomaly
    MoonAnomaly = 2,    // M': the Moon's mean anomaly
    LatitudeArgument = 3,  // F: the Moon's mean distance from its ascending node
    MeanLongitude = 4,  // L': the Moon's mean longitude, from the fixed equinox of J2000
};

// Coefficients of 1, T, T^2, T^3, T^4 (degrees).
inline constexpr double LunarArgumentPolynomials[LunarArgumentCount][5] = {
    {297.8501921, 445267.1114034, -0.0018819, 1.0 / 545868, -1.0 / 113065000},
    {357.5291092, 35999.0502909, -0.0001536, 1.0 / 24490000, 0},
    {134.9633964, 477198.8675055, 0.0087414, 1.0 / 69699, -1.0 / 14712000},
    {93.2720950, 483202.0175233, -0.0036539, -1.0 / 3526000, 1.0 / 863310000},
    // 218.3164477 + 481267.88123421 T - 0.0015786 T^2 + T^3 / 538841 - T^4 / 65194000 of the
    // equinox of date, less p_A = 5028.796195" T + 1.1054348" T^2 + 0.00007964" T^3.
    {218.3164477, 481267.88123421 - 5028.796195 / 3600, -0.0015786 - 1.1054348 / 3600,
     1.0 / 538841 - 0.00007964 / 3600, -1.0 / 65194000},
};

struct LunarArgumentValues {
    double angle[LunarArgumentCount];  // radians, not reduced
    double rate[LunarArgumentCount];   // radians per day
};

// At TT days from J2000 (JD 2451545.0).
inline LunarArgumentValues LunarArgumentsAt(double days) {
    constexpr double DaysPerCentury = 36525;
    constexpr double Radians = 0.017453292519943295;
    const double t = days / DaysPerCentury;
    LunarArgumentValues v{};
    for (int a = 0; a < LunarArgumentCount; ++a) {
        const double* p = LunarArgumentPolynomials[a];
        v.angle[a] = (p[0] + t * (p[1] + t * (p[2] + t * (p[3] + t * p[4])))) * Radians;
        v.rate[a] = (p[1] + t * (2 * p[2] + t * (3 * p[3] + t * 4 * p[4]))) * (Radians / DaysPerCentury);
    }
    return v;
}

// The same in turns, each brought within half a turn of zero (whole turns taken off exactly),
// and turns per day: the form the table's evaluator sums the series in.
struct LunarArgumentTurns {
    double turns[LunarArgumentCount];
    double rate[LunarArgumentCount];
};

inline LunarArgumentTurns LunarArgumentTurnsAt(double days) {
    constexpr double DaysPerCentury = 36525;
    constexpr double TurnsPerDegree = 1.0 / 360;
    constexpr double RoundingShift = 0x1.8p52;  // adding and subtracting it rounds to a whole number
    const double t = days / DaysPerCentury;
    LunarArgumentTurns v{};
    for (int a = 0; a < LunarArgumentCount; ++a) {
        const double* p = LunarArgumentPolynomials[a];
        const double turns = (p[0] + t * (p[1] + t * (p[2] + t * (p[3] + t * p[4])))) * TurnsPerDegree;
        v.turns[a] = turns - ((turns + RoundingShift) - RoundingShift);
        v.rate[a] = (p[1] + t * (2 * p[2] + t * (3 * p[3] + t * 4 * p[4]))) * (TurnsPerDegree / DaysPerCentury);
    }
    return v;
}
