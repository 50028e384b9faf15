// Angles brought within half a turn of zero, exactly enough that the series lose nothing.
// Internal linkage on purpose: the vector paths compile this for their own instruction sets,
// and no copy of theirs may stand in for the one of a plain file.
#pragma once

#include "ephemeris/instant.h"

namespace {

// 2 pi in three parts, the first two of 32 significant bits: whole turns up to 2^21 times either
// are exact, enough for the series' arguments (below 10^7 rad within the theory's span).
constexpr double TwoPiHigh = 0x1.921fb544p+2;
constexpr double TwoPiMiddle = 0x1.0b4611a6p-32;
constexpr double TwoPiLow = 0x1.3198a2e037073p-67;
constexpr double InverseTwoPi = 0x1.45f306dc9c883p-3;
// Adding and then subtracting 1.5 * 2^52 rounds a double below 2^51 to an integer.
constexpr double RoundingShift = 0x1.8p52;

inline double ReduceAngle(double x) {
    const double turns = (x * InverseTwoPi + RoundingShift) - RoundingShift;
    return ((x - turns * TwoPiHigh) - turns * TwoPiMiddle) - turns * TwoPiLow;
}

// An angle given in turns, brought within half a turn of zero (the nearest whole number of turns
// taken off exactly) and made radians, with one rounding: the form the series' arguments take
// in the vector paths, cheaper than reducing radians by 2 pi in three parts.
inline double TurnsToAngle(double turns) {
    const double whole = (turns + RoundingShift) - RoundingShift;
    return (turns - whole) * TwoPi;
}

}  // namespace
