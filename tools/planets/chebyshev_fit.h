// Chebyshev fits of a smooth three-dimensional path over equal segments.
#pragma once

#include <functional>
#include <vector>

struct SegmentFit {
    double firstDay = 0;    // TT days from J2000 where the first segment starts
    double segmentDays = 0;
    int segmentCount = 0;
    int coefficientCount = 0;         // per axis
    std::vector<double> coefficients;  // [segment][axis][coefficient], the path's units
};

// path(day, xyz) gives the path at a TT day from J2000. Each segment's coefficients are those of
// the path's Chebyshev series truncated to count terms, taken from 2 * count samples at the
// Chebyshev nodes (a near-best fit: the terms left out are what remains). False when path fails.
bool FitSegments(const std::function<bool(double, double*)>& path, double firstDay, double segmentDays,
                 int segmentCount, int count, SegmentFit& fit);
