// The Earth's offset from the Earth-Moon barycentre as a short series in the Moon's mean
// arguments (ephemeris/precise/lunar_arguments.h), fitted to samples by least squares.
#pragma once

#include <vector>

#include "ephemeris/precise/lunar_arguments.h"

struct OffsetTermFit {
    int multipliers[LunarArgumentCount] = {};  // of D, M, M', F, L'
    int power = 0;                             // the term is multiplied by T^power (T: centuries from J2000)
    double cosine[3] = {}, sine[3] = {};       // the samples' units
    double Amplitude() const;
};

struct OffsetSamples {
    std::vector<double> days;    // TT days from J2000
    std::vector<double> offset;  // [sample][axis]
};

struct OffsetFitOptions {
    double screenLevel = 0;  // a term is taken when its amplitude in the residuals reaches this
    int rounds = 3;          // of screening the residuals and fitting again
    int poissonTerms = 0;    // the largest terms are given a companion times T
    int threads = 6;
};

// The terms, largest first.
std::vector<OffsetTermFit> FitOffsetSeries(const OffsetSamples& samples, const OffsetFitOptions& options);

// Refits the given terms' coefficients to the samples (least squares).
void RefitOffsetSeries(const OffsetSamples& samples, std::vector<OffsetTermFit>& terms, int threads);

// Drops the smallest terms (for a term times T: its size at the span's ends) while the refitted
// series stays within budget of the samples at every one of them; largest first after.
void PruneOffsetSeries(const OffsetSamples& samples, std::vector<OffsetTermFit>& terms, double budget, int threads);

// The series at a TT day from J2000, straightforwardly summed (the reference for the fit).
void SumOffsetSeries(const std::vector<OffsetTermFit>& terms, double day, double out[3]);
