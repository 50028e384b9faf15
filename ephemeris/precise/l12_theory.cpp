// The L1.2 evaluator. Each series is summed as eight partial sums in a fixed order, with the
// angles reduced exactly enough that the sines and cosines of the fast path stay within a few
// units in the last place of the C library's (those of floats, for the smallest terms, within
// a float's); every rate is the exact derivative of its element,
// so that the velocities carry the moons across the few seconds of their light times.
#include "ephemeris/precise/l12_theory.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/instant.h"

#include "ephemeris/precise/angle_reduction.h"
#include "ephemeris/precise/l12_tables.h"
#include "ephemeris/precise/l12_lanes.h"
#include "ephemeris/precise/sincos.h"

namespace {

// The terms laid out as sets of series (sincos.h), one set a moon, built once from the tables,
// their arguments in turns.
// The argument blocks hold each moon's terms back to back, those of doubles in block 0 and those
// of floats in block 1, padded only at the block's end, so that hardly a sine is spent on
// padding; the series columns pad each part with zero amplitudes to whole groups of eight, so
// that its lanes start afresh. After the moon's terms of doubles comes its mean longitude
// L0 + n t, an argument of the same form, whose sine and cosine start Kepler's equation.
constexpr int Lanes = SinCosBlock;
constexpr int ColumnCapacity = 1024;

struct Layout {
    alignas(64) double amplitude[ColumnCapacity];
    alignas(64) double rate[ColumnCapacity];  // amplitude times frequency
    alignas(64) double phase[4][2][SeriesSetCapacity];
    alignas(64) double frequency[4][2][SeriesSetCapacity];
    int arguments[4][2];  // of each moon's blocks, padding left out
    SeriesSet set[4];
    // The four moons in one set, their blocks back to back and their series in the order of the
    // moons: the same parts, so the same sums, one call for all.
    alignas(64) double allPhase[2][SeriesSetCapacity];
    alignas(64) double allFrequency[2][SeriesSetCapacity];
    SeriesSet all;
    bool fits = true;
};

// What each element takes of its series: a its cosines (and their rate), L its sines, z and zeta
// both.
constexpr SeriesParts partsOf[L12ElementCount] = {SeriesParts::Cosines, SeriesParts::Sines, SeriesParts::Both,
                                                  SeriesParts::Both};

// One block of a moon: its part of each series, then (block 0) the mean longitude. False when the
// room is short.
bool LayBlock(int moon, int block, int& nextColumn, Layout& layout) {
    SeriesSet& set = layout.set[moon];
    double* phase = layout.phase[moon][block];
    double* frequency = layout.frequency[moon][block];
    int from = 0, reach = 0;
    for (int e = 0; e < L12ElementCount; ++e) {
        const L12Series& series = l12Series[moon][e];
        const int begin = block == 0 ? 0 : series.doubles, end = block == 0 ? series.doubles : series.count;
        const int n = end - begin, groups = (n + Lanes - 1) / Lanes;
        if (nextColumn + groups * Lanes > ColumnCapacity || from + groups * Lanes > SeriesSetCapacity) return false;
        set.part[e][block] = SeriesPart{nextColumn, groups, from};
        for (int j = 0; j < groups * Lanes; ++j, ++nextColumn) {
            const L12Term t = j < n ? l12Terms[series.first + begin + j] : L12Term{0, 0, 0};
            layout.amplitude[nextColumn] = t.amplitude;
            layout.rate[nextColumn] = t.amplitude * t.frequency;
            if (j < n) {
                phase[from + j] = t.phase / TwoPi;
                frequency[from + j] = t.frequency / TwoPi;
            }
        }
        reach = std::max(reach, from + groups * Lanes);
        from += n;
    }
    if (block == 0) {
        if (from >= SeriesSetCapacity) return false;
        set.pickedCount = 1;
        set.picked[0] = from;
        phase[from] = l12MeanLongitude[moon][0] / TwoPi;
        frequency[from] = l12MeanLongitude[moon][1] / TwoPi;
        ++from;
    }
    // Up to the end of the last group any part reads; the padding's arguments are zero.
    const int width = block == 0 ? SinCosBlock : SinCosFloatBlock;
    set.groups[block] = (std::max(reach, from) + width - 1) / width;
    layout.arguments[moon][block] = from;
    return set.groups[block] * width <= SeriesSetCapacity;
}

// The set of all four moons from theirs.
bool LayAll(Layout& layout) {
    SeriesSet& all = layout.all;
    all.count = 4 * L12ElementCount;
    all.pickedCount = 4;
    for (int block = 0; block < 2; ++block) {
        int at = 0, reach = 0;
        for (int moon = 0; moon < 4; ++moon) {
            const SeriesSet& set = layout.set[moon];
            const int n = layout.arguments[moon][block];
            if (at + n > SeriesSetCapacity) return false;
            for (int j = 0; j < n; ++j) {
                layout.allPhase[block][at + j] = layout.phase[moon][block][j];
                layout.allFrequency[block][at + j] = layout.frequency[moon][block][j];
            }
            for (int e = 0; e < L12ElementCount; ++e) {
                SeriesPart part = set.part[e][block];
                part.from += at;
                all.part[moon * L12ElementCount + e][block] = part;
                all.parts[moon * L12ElementCount + e] = set.parts[e];
                reach = std::max(reach, part.from + part.groups * Lanes);
            }
            if (block == 0) all.picked[moon] = at + set.picked[0];
            at += n;
        }
        const int width = block == 0 ? SinCosBlock : SinCosFloatBlock;
        all.groups[block] = (std::max(reach, at) + width - 1) / width;
        if (all.groups[block] * width > SeriesSetCapacity) return false;
        all.phase[block] = layout.allPhase[block];
        all.frequency[block] = layout.allFrequency[block];
    }
    all.amplitude = layout.amplitude;
    all.rate = layout.rate;
    return SeriesSetFits(all);
}

Layout BuildLayout() {
    Layout layout{};
    int nextColumn = 0;
    for (int moon = 0; moon < 4; ++moon) {
        SeriesSet& set = layout.set[moon];
        set.count = L12ElementCount;
        for (int e = 0; e < L12ElementCount; ++e) set.parts[e] = partsOf[e];
        for (int block = 0; block < 2; ++block) {
            if (!LayBlock(moon, block, nextColumn, layout)) {
                layout.fits = false;
                return layout;
            }
            set.phase[block] = layout.phase[moon][block];
            set.frequency[block] = layout.frequency[moon][block];
        }
        set.amplitude = layout.amplitude;
        set.rate = layout.rate;
        if (!SeriesSetFits(set)) layout.fits = false;
    }
    if (!LayAll(layout)) layout.fits = false;
    return layout;
}

const Layout& TermLayout() {
    static const Layout layout = BuildLayout();
    return layout;
}

// One more term into the totals of its series.
void AddTerm(const L12Term& t, double s, double c, SeriesTotals& sums) {
    sums.cos = sums.cos + t.amplitude * c;
    sums.sin = sums.sin + t.amplitude * s;
    sums.cosRate = sums.cosRate - (t.amplitude * t.frequency) * s;
    sums.sinRate = sums.sinRate + (t.amplitude * t.frequency) * c;
}

// The reference: every term with the C library's sine and cosine of its argument as it is (the
// library's own reduction is exact), in the tables' order.
void LibrarySums(int moon, double days, SeriesTotals sums[L12ElementCount], double& sinMean, double& cosMean) {
    for (int e = 0; e < L12ElementCount; ++e) {
        const L12Series& series = l12Series[moon][e];
        sums[e] = SeriesTotals{0, 0, 0, 0};
        for (int j = 0; j < series.count; ++j) {
            const L12Term& t = l12Terms[series.first + j];
            const double argument = t.phase + t.frequency * days;
            AddTerm(t, std::sin(argument), std::cos(argument), sums[e]);
        }
        if (partsOf[e] == SeriesParts::Cosines) sums[e].sin = sums[e].sinRate = 0;
        if (partsOf[e] == SeriesParts::Sines) sums[e].cos = sums[e].cosRate = 0;
    }
    const double mean = l12MeanLongitude[moon][0] + l12MeanLongitude[moon][1] * days;
    sinMean = std::sin(mean);
    cosMean = std::cos(mean);
}

// The series' totals, and the sine and cosine of the mean longitude.
void SeriesSums(int moon, double days, bool library, SeriesTotals sums[L12ElementCount], double& sinMean,
                double& cosMean) {
    if (library) {
        LibrarySums(moon, days, sums, sinMean, cosMean);
        return;
    }
    SeriesSetSums out;
    SumSeriesSet(TermLayout().set[moon], days, out);
    for (int e = 0; e < L12ElementCount; ++e) sums[e] = out.totals[e];
    sinMean = out.pickedSin[0];
    cosMean = out.pickedCos[0];
}

void AddDroppedTerms(int moon, double days, SeriesTotals sums[L12ElementCount]) {
    for (int i = 0; i < l12DroppedTermCount; ++i) {
        const L12DroppedTerm& d = l12DroppedTerms[i];
        if (d.moon != moon) continue;
        const double argument = d.term.phase + d.term.frequency * days;
        AddTerm(d.term, std::sin(argument), std::cos(argument), sums[static_cast<int>(d.element)]);
    }
}

// The totals of every moon asked for (the others are left zero).
L12Sums SumsOf(double days, uint8_t moons, L12Options options) {
    // A moon alone is read alone; a quad's lanes of moons not asked for read zeros.
    L12Sums sums;
    if (!MoonAlone(moons)) sums = L12Sums{};
    if (moons == 0x1e && !options.library) {
        SeriesSetSums out;
        SumSeriesSet(TermLayout().all, days, out);
        for (int i = 1; i <= 4; ++i) {
            for (int e = 0; e < L12ElementCount; ++e) sums.totals[i][e] = out.totals[(i - 1) * L12ElementCount + e];
            sums.sinMean[i] = out.pickedSin[i - 1];
            sums.cosMean[i] = out.pickedCos[i - 1];
            if (options.droppedTerms) AddDroppedTerms(i - 1, days, sums.totals[i]);
        }
        return sums;
    }
    for (int i = 1; i <= 4; ++i) {
        if (!(moons & (1u << i))) continue;
        SeriesSums(i - 1, days, options.library, sums.totals[i], sums.sinMean[i], sums.cosMean[i]);
        if (options.droppedTerms) AddDroppedTerms(i - 1, days, sums.totals[i]);
    }
    return sums;
}

}  // namespace

bool L12LayoutFits() { return TermLayout().fits; }

double L12FirstDay() { return l12ChebyshevFirstYear * 365.25; }
double L12LastDay() { return l12ChebyshevLastYear * 365.25; }

void ComputeL12Elements(double days, uint8_t moons, L12Elements elements[5], L12Options options) {
    moons &= 0x1e;
    if (moons == 0) return;
    const L12Sums sums = SumsOf(days, moons, options);
    if (MoonAlone(moons))
        ElementsInLanes<double>(sums, days, moons, elements);
    else
        ElementsInLanes<Quad>(sums, days, moons, elements);
}

void ComputeL12StatesWith(SinCosPath path, double days, uint8_t moons, L12State state[5], L12Options options) {
    moons &= 0x1e;
    if (moons == 0) return;
    const L12Sums sums = SumsOf(days, moons, options);
    if (MoonAlone(moons))
        StatesInLanes<double>(sums, days, moons, options.library, state);
    else if (path != SinCosPath::Sse2)
        L12StatesInLanesAvx(sums, days, moons, options.library, state);
    else
        StatesInLanes<Quad>(sums, days, moons, options.library, state);
}

void ComputeL12States(double days, uint8_t moons, L12State state[5], L12Options options) {
    ComputeL12StatesWith(WidestSinCosPath(), days, moons, state, options);
}
