// The L1.2 theory of the four large moons (V. Lainey, L. Duriez, A. Vienne; IMCCE; Lainey et al.
// 2006, A&A 456, 783): each moon's orbital elements as periodic series with Chebyshev
// corrections, turned into its position and velocity relative to Jupiter's centre in the mean
// equator and equinox of J2000 (the ICRF to within milliarcseconds).
#pragma once

#include <cstdint>

#include "ephemeris/precise/sincos.h"

// Days of TDB from the theory's epoch, JD 2433282.5 (1950-01-01 00:00 TT).
inline constexpr double L12EpochJulianDay = 2433282.5;

// The span the Chebyshev corrections are fitted over (about the years 1130 to 2763), in days
// from the epoch: outside it the theory is not valid.
double L12FirstDay();
double L12LastDay();

// One moon's elements at one instant, with their rates per day.
struct L12Elements {
    double a, L, k, h, q, p;  // AU; rad in [0, 2 pi); z = k + i h; zeta = q + i p
    double aRate, LRate, kRate, hRate, qRate, pRate;
};

// Geometric place of a moon relative to Jupiter's centre, J2000.
struct L12State {
    double position[3];  // AU
    double velocity[3];  // AU/day
};

// How the series are summed. The sines and cosines come from SumSeriesSet unless library is set,
// when each is the C library's (the slow reference the fast sums are checked against). With
// droppedTerms the terms the tables leave out are added back: the whole published theory.
struct L12Options {
    bool library = false;
    bool droppedTerms = false;
};

// Whether the tables fit the evaluator's fixed arrays (a check for the tests: the tables are
// generated, their sizes are not known when this is compiled).
bool L12LayoutFits();

// Fills elements[i] and state[i] for each moon i (1 Io .. 4 Callisto) whose bit (1 << i) is set
// in moons, at days from the epoch; the others are left as they were.
void ComputeL12Elements(double days, uint8_t moons, L12Elements elements[5], L12Options options = {});
void ComputeL12States(double days, uint8_t moons, L12State state[5], L12Options options = {});
// The same by the lanes of the vector path named (which must be available): every path gives
// the same bits.
void ComputeL12StatesWith(SinCosPath path, double days, uint8_t moons, L12State state[5], L12Options options = {});
