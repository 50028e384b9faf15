// The Earth's offset from the Earth-Moon barycentre (minus the Moon's geocentric place over
// 1 + EMRAT, up to 4700 km) as the table's data file holds it: a series of some hundred terms in
// the Moon's mean arguments, fitted to DE431 by tools/planets/. Summing it costs about 5 ns a
// term, far too much for every instant, so the build turns it into Chebyshev segments a few
// days long (DensifyOffset), which cost nanoseconds and a few megabytes of the program; the
// data file stays small. Shared by the fitter and the build's converter, so that the fitter
// measures the very numbers the programs hold.
#pragma once

#include <vector>

#include "tools/planets/lunar_arguments.h"

struct OffsetTerm {
    int multipliers[LunarArgumentCount] = {};  // of D, M, M', F, L'
    int power = 0;                             // times T^power (T: Julian centuries of TT from J2000)
    double cosine[3] = {}, sine[3] = {};       // metres: (cosine cos a + sine sin a) T^power
    double Amplitude() const;
};

// The series at TT days from J2000, metres, with the sines and cosines of SinCosMany (the same
// bits on every machine, so that every build compiles the same table).
void SumOffsetSeries(const std::vector<OffsetTerm>& terms, double day, double out[3]);

// The Chebyshev segments the build makes of the series: 16 days of 10 coefficients an axis
// follow it within 0.2 km (the series itself is 1.3 km from DE431 at worst); 8 of 7 would hold
// twice the numbers, 32 of 16 lose 0.4 km. Floats, au: 6e-8 of 4700 km is a third of a metre.
inline constexpr double OffsetSegmentDays = 16;
inline constexpr int OffsetCoefficients = 10;

struct DenseOffset {
    double firstDay = 0;  // TT days from J2000
    int segmentCount = 0;
    std::vector<float> coefficients;  // [segment][axis][OffsetCoefficients], au
};

// Segments from firstDay to at least lastDay.
DenseOffset DensifyOffset(const std::vector<OffsetTerm>& terms, double firstDay, double lastDay);
