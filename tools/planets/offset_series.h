// The Earth's offset from the Earth-Moon barycentre (minus the Moon's geocentric place over
// 1 + EMRAT, up to 4700 km) as the table's data file holds it: a series of some hundred terms in
// the Moon's mean arguments, fitted to DE431 by tools/planets/. Shared by the fitter and the
// build's converter.
#pragma once

#include <vector>

#include "ephemeris/precise/lunar_arguments.h"
#include "ephemeris/precise/sincos.h"

struct OffsetTerm {
    int multipliers[LunarArgumentCount] = {};  // of D, M, M', F, L'
    int power = 0;                             // times T^power (T: Julian centuries of TT from J2000)
    double cosine[3] = {}, sine[3] = {};       // metres: (cosine cos a + sine sin a) T^power
    double Amplitude() const;
};

// The series at TT days from J2000, metres, with the sines and cosines of SinCosMany (the same
// bits on every machine, so that every build compiles the same table).
void SumOffsetSeries(const std::vector<OffsetTerm>& terms, double day, double out[3]);

// The series as the programs hold it (planet_table.h): columns of floats in au, the terms
// without T first and those growing as T after them, each part padded with zero terms to whole
// groups of the float sines' lanes. The build's converter and the fitter both make it here, so
// that the fitter measures the very numbers the programs hold.
struct OffsetColumns {
    int count = 0, growingFrom = 0;
    std::vector<float> multiplier, cosine, sine;  // [argument][term], [axis][term], [axis][term]
};
OffsetColumns ColumnsOf(const std::vector<OffsetTerm>& terms);
