// The tables of the L1.2 theory of the four large moons, generated at build time from
// ephemeris/precise/data/GalileanL1.2.dat by tools/l12_gen.cpp (see that file for how each
// table is read). Moons are indexed 0 Io .. 3 Callisto here, as the data file counts them from 1.
#pragma once

#include <cstdint>

// The four element series of each moon, in the order the data file gives them.
enum class L12Element : uint8_t {
    SemiMajorAxis,    // a, AU: sum of amplitude cos(argument)
    MeanLongitude,    // L, rad: L0 + n t plus the sum of amplitude sin(argument)
    Eccentricity,     // z = k + i h = e exp(i varpi): amplitude exp(i argument)
    Inclination,      // zeta = q + i p = sin(i/2) exp(i Omega): amplitude exp(i argument)
};
inline constexpr int L12ElementCount = 4;

// One periodic term: amplitude (AU or rad) times the cosine and/or sine of
// phase + frequency t, t in days from l12Epoch.
struct L12Term {
    double amplitude;
    double phase;      // rad
    double frequency;  // rad/day
};

// Where a series lies in l12Terms: its first doubles terms are summed with the sines and
// cosines of doubles, the others (the smallest of the moon's) with those of floats.
struct L12Series {
    int32_t first;
    int32_t count;
    int32_t doubles;
};

// A term the tables leave out, with the series it belongs to: so small that all of them together
// cannot move a moon by a kilometre (the tests show it).
struct L12DroppedTerm {
    uint8_t moon;        // 0 Io .. 3 Callisto
    L12Element element;
    L12Term term;
};

extern const double l12Epoch;                  // T0, Julian day (TDB) of t = 0
extern const double l12Psi;                    // rotation from the theory's frame to J2000:
extern const double l12Inclination;            //   Psi about z, then I about x (rad)
extern const double l12MeanLongitude[4][2];    // L0 (rad) and n (rad/day) of each moon
extern const L12Term l12Terms[];
extern const L12Series l12Series[4][L12ElementCount];
extern const int32_t l12TermCount;
// The most the terms summed in floats can move each moon, all of them together, km.
extern const double l12FloatBoundKm[4];
// Chebyshev corrections over the years T1 to T2 counted from T0: c[moon][k][column] for
// k = 0..8 and the columns L, Re z, Im z, Re zeta, Im zeta.
extern const double l12ChebyshevFirstYear;
extern const double l12ChebyshevLastYear;
extern const double l12Chebyshev[4][9][5];
extern const L12DroppedTerm l12DroppedTerms[];
extern const int32_t l12DroppedTermCount;
