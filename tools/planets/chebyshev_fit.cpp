/*
 * Samples the path at the Chebyshev nodes of one segment after another and turns the samples into
 * coefficients by a discrete cosine sum for each axis.
 */
#include "tools/planets/chebyshev_fit.h"

#include <cmath>

bool FitSegments(const std::function<bool(double, double*)>& path, double firstDay, double segmentDays,
                 int segmentCount, int count, SegmentFit& fit) {
    const double pi = std::acos(-1.0);
    const int nodes = 2 * count;
    fit.firstDay = firstDay;
    fit.segmentDays = segmentDays;
    fit.segmentCount = segmentCount;
    fit.coefficientCount = count;
    fit.coefficients.assign(static_cast<size_t>(segmentCount) * 3 * count, 0.0);
    std::vector<double> values(static_cast<size_t>(nodes) * 3);
    for (int s = 0; s < segmentCount; ++s) {
        const double start = firstDay + s * segmentDays;
        for (int j = 0; j < nodes; ++j) {
            // The nodes lie strictly inside the segment and run from its end backwards: with count
            // 1, x is about 0.707, then -0.707.
            const double x = std::cos(pi * (j + 0.5) / nodes);
            // A failure leaves fit sized, with zeros from this segment on.
            if (!path(start + 0.5 * segmentDays * (x + 1), &values[3 * j])) return false;
        }
        double* out = &fit.coefficients[static_cast<size_t>(s) * 3 * count];
        for (int axis = 0; axis < 3; ++axis) {
            for (int k = 0; k < count; ++k) {
                double sum = 0;
                for (int j = 0; j < nodes; ++j) sum += values[3 * j + axis] * std::cos(pi * k * (j + 0.5) / nodes);
                // The first coefficient is a plain mean, the others twice one, so evaluation need
                // not halve the first.
                out[axis * count + k] = (k == 0 ? 1.0 : 2.0) * sum / nodes;
            }
        }
    }
    return true;
}
