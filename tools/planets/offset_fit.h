// The Earth's offset from the Earth-Moon barycentre as a series in the Moon's mean arguments
// (offset_series.h), fitted to samples by least squares: the terms are screened from every
// combination of small multiples by their projections on the residuals, then fitted together.
#pragma once

#include <vector>

#include "tools/planets/offset_series.h"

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
std::vector<OffsetTerm> FitOffsetSeries(const OffsetSamples& samples, const OffsetFitOptions& options);

// Refits the given terms' coefficients to the samples (least squares).
void RefitOffsetSeries(const OffsetSamples& samples, std::vector<OffsetTerm>& terms, int threads);

// Drops the smallest terms (for a term times T: its size at the span's ends) while the refitted
// series stays within budget of the samples at every one of them; largest first after.
void PruneOffsetSeries(const OffsetSamples& samples, std::vector<OffsetTerm>& terms, double budget, int threads);
