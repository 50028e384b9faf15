// The lane code of the L1.2 theory (l12_lanes.h) and of the phenomena (moon_phenomena_lanes.h)
// compiled a second time with -mavx (lanes_avx.cpp), a quad in one register of four: taken for
// two moons or more where the processor has AVX, with the same bits as the two pairs of the
// plain files. Only these functions live in that file with external linkage.
#pragma once

#include <cstdint>

#include "ephemeris/moon_theory.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/moon_phenomena.h"
#include "ephemeris/precise/sincos.h"

// The series' totals of each moon (indexed 1..4, by L12Element), and the sine and cosine of its
// mean longitude.
struct L12Sums {
    SeriesTotals totals[5][4];
    double sinMean[5], cosMean[5];
};

void L12StatesInLanesAvx(const L12Sums& sums, double days, uint8_t moons, bool library, L12State state[5]);

// Each moon carried from Jupiter's emission instant (MotionAtEmission: km and km/s), and the
// bound on its margins' rates (MarginRateBound), indexed 1..4.
struct MoonsAtEmission {
    Vec3 place[5], speed[5];
    double rate[5];
};

void PhenomenaInLanesAvx(const JupiterView& view, const PhenomenaFrame& frame, uint8_t moons, const MoonsAtEmission& at,
                         MoonView out[5], MoonMargins margins[5], MoonPlaces places[5]);
