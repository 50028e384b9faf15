// The sines and cosines of the precise theory: its series need about 460 a time, and the C
// library's one-at-a-time calls would cost several times the rest of an instant.
//
// They come from SLEEF's deterministic functions (its "cinz" builds: no fused multiply-add, the
// same operations at every vector width), so every path gives the same bits and only the speed
// depends on the processor: the widest path it offers is taken. Accuracy: 3.5 ulp, in doubles or
// in floats (the floats' functions do sixteen at the cost of about five doubles).
#pragma once

#include <cstdint>

enum class SinCosPath : uint8_t { Sse2, Avx, Avx512 };

bool SinCosPathAvailable(SinCosPath path);
SinCosPath WidestSinCosPath();

// How far a float's sine or cosine can be from that of the double it was rounded from, within
// half a turn: the rounding of the angle (half of 2.4e-7) and the functions' 3.5 ulp (2.1e-7).
inline constexpr double FloatSinCosError = 3.3e-7;

// Lanes of one call: counts passed below must be multiples of them.
inline constexpr int SinCosBlock = 8;
inline constexpr int SinCosFloatBlock = 16;

// s[i] = sin(x[i]) and c[i] = cos(x[i]) for i < count, by the widest path or by the one named
// (which must be available). Angles should be within a few turns: larger ones take the
// functions' slower reduction. The floats' within half a turn.
void SinCosMany(const double* x, double* s, double* c, int count);
void SinCosManyWith(SinCosPath path, const double* x, double* s, double* c, int count);
void SinCosFloatMany(const float* x, float* s, float* c, int count);
void SinCosFloatManyWith(SinCosPath path, const float* x, float* s, float* c, int count);

// Sum of A cos, of A sin, of -A w sin and of A w cos over one series.
struct SeriesTotals {
    double cos, sin, cosRate, sinRate;
};

// The sums a series is read for: some take only the cosines (cos and cosRate), some only the
// sines (sin and sinRate); the sums not taken are left zero.
enum class SeriesParts : uint8_t { Both, Cosines, Sines };

// Up to sixteen series of terms A cos(phase + frequency t) and A sin(...), summed together at one
// t as the L1.2 theory's elements of one moon (or of all four) are.
//
// The terms' arguments stand in two blocks, each back to back and padded with zeros, their
// phases and frequencies in turns (and turns per unit of t): the sines and cosines of block 0 are
// taken in doubles, those of block 1 (the terms too small for a float's 3e-7 to matter) in
// floats. Every argument phase + frequency t is brought within half a turn of zero in doubles
// by taking off the nearest whole number of turns, which is exact, then made radians, and only
// then, for block 1, rounded to a float. Block 0 comes in groups of SinCosBlock, block 1 of
// SinCosFloatBlock.
//
// A series has one part in each block: its terms' amplitudes and rates (amplitude times
// frequency) in the columns, from column first on, groups groups of SinCosBlock padded with zero
// amplitudes, the sines of the part's first term at argument from of its block (so that a part's
// last group may take the next part's first sines, and drop them by its zeros).
//
// The totals: eight partial sums, lane l holding the terms l, l + 8, ... of the part of block 0
// and then those of block 1, added up as ((0 + 1) + (2 + 3)) + ((4 + 5) + (6 + 7)). The same bits
// by every path.
inline constexpr int MaxSeriesInSet = 16;
inline constexpr int SeriesSetCapacity = 512;  // arguments a block, and columns a part
inline constexpr int MaxPicked = 4;

struct SeriesPart {
    int first = 0, groups = 0, from = 0;
};

struct SeriesSet {
    const double* phase[2] = {};
    const double* frequency[2] = {};
    int groups[2] = {};  // block 0 in groups of SinCosBlock, block 1 of SinCosFloatBlock
    const double* amplitude = nullptr;
    const double* rate = nullptr;
    int count = 0;  // series
    SeriesPart part[MaxSeriesInSet][2];
    SeriesParts parts[MaxSeriesInSet] = {};
    int pickedCount = 0;  // arguments of block 0 whose sines and cosines are handed back as well
    int picked[MaxPicked] = {};
};

struct SeriesSetSums {
    SeriesTotals totals[MaxSeriesInSet];
    double pickedSin[MaxPicked], pickedCos[MaxPicked];
};

// Whether the set's blocks and parts lie within the kernels' room.
bool SeriesSetFits(const SeriesSet& set);

void SumSeriesSet(const SeriesSet& set, double t, SeriesSetSums& out);
void SumSeriesSetWith(SinCosPath path, const SeriesSet& set, double t, SeriesSetSums& out);

// A series whose terms' arguments are whole multiples of a few fundamental ones, summed in floats
// throughout (for a quantity wanted to metres of some thousands of kilometres, the Earth's offset
// from the Earth-Moon barycentre): term k is (C_k cos a_k + S_k sin a_k) f, three axes of C and
// S, a_k = sum over i of m_ki A_i in turns, f = 1 or, for the terms from growingFrom on, a
// factor given with the arguments (T, the time in centuries). The columns hold count terms, a
// whole number of groups of SinCosFloatBlock, padded with zero coefficients; growingFrom is a
// whole group too; count is at most MaxCombinationTerms.
inline constexpr int MaxCombinedArguments = 5;
inline constexpr int MaxCombinationTerms = 256;

struct CombinationSeries {
    int arguments = 0;              // up to MaxCombinedArguments
    int count = 0, growingFrom = 0;
    const float* multiplier = nullptr;  // [argument][term]
    const float* cosine = nullptr;      // [axis][term]
    const float* sine = nullptr;        // [axis][term]
};

// The fundamental arguments at one instant: A_i in turns (within half a turn of zero), their
// rates in turns per unit of time, the growing terms' factor and its rate.
struct CombinationArguments {
    float turns[MaxCombinedArguments];
    float rate[MaxCombinedArguments];
    float growth, growthRate;
};

// value[axis] (and with rate non-null rate[axis], the derivative by the rates given): sixteen
// partial sums in floats, lane l holding the terms l, l + 16, ..., each of them widened to a
// double and added as ((0 + 1) + (2 + 3)) + ... in pairs, fours, eights. Each argument is
// reduced by its nearest whole number of turns, exactly, before it is made radians. The same
// bits by every path.
void SumCombinationSeries(const CombinationSeries& series, const CombinationArguments& at, double value[3],
                          double rate[3] = nullptr);
void SumCombinationSeriesWith(SinCosPath path, const CombinationSeries& series, const CombinationArguments& at,
                              double value[3], double rate[3] = nullptr);
