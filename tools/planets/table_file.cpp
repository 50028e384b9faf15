/*
 * Rounds the fitted table, writes it as text and measures it against libswe. RoundToMetres comes
 * first, so that the numbers written and the numbers measured are the same. ReportAccuracy has
 * ViewOf turn the table into the evaluator's form, in au, then steps through the span and compares
 * PlanetsAt with SampleJpl; the differences gather in two Reports, one for the whole span and one
 * for 1900 to 2100. libswe must be open while it runs.
 */
#include "tools/planets/table_file.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/planets/jpl_source.h"

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
void RoundAll(std::vector<double>& values) {
    for (double& v : values) v = std::nearbyint(v);
}

// A line holds the tag, the segment's index and all coefficients of x, then y, then z. %.0f loses
// nothing once the values are whole metres. The stream's error flag stays set, so one check at the
// end covers the loop.
bool WriteSegments(std::FILE* out, char tag, const SegmentFit& fit) {
    for (int s = 0; s < fit.segmentCount; ++s) {
        std::fprintf(out, "%c %d", tag, s);
        for (int k = 0; k < 3 * fit.coefficientCount; ++k)
            std::fprintf(out, " %.0f", fit.coefficients[static_cast<size_t>(s) * 3 * fit.coefficientCount + k]);
        std::fprintf(out, "\n");
    }
    return std::ferror(out) == 0;
}

}  // namespace

void RoundToMetres(TableFile& table) {
    RoundAll(table.barycentre.coefficients);
    RoundAll(table.jupiter.coefficients);
    for (OffsetTerm& t : table.offset)
        for (int axis = 0; axis < 3; ++axis) {
            t.cosine[axis] = std::nearbyint(t.cosine[axis]);
            t.sine[axis] = std::nearbyint(t.sine[axis]);
        }
}

bool WriteTableFile(const char* path, const TableFile& table) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "make_planet_table: %s: cannot write\n", path);
        return false;
    }
    std::fprintf(out,
                 "# The heliocentric Earth-Moon barycentre and Jupiter as Chebyshev series, and the Earth's offset\n"
                 "# from the barycentre as a series in the Moon's mean arguments, fitted to JPL's DE431 (Folkner et al.\n"
                 "# 2014, IPN Progress Report 42-196) by tools/planets/ (scripts/make_planet_table.sh). ICRF, metres,\n"
                 "# TT days from J2000. The format: ephemeris/precise/data/README.md.\n");
    const SegmentFit& b = table.barycentre;
    // One span line serves both bodies, so Jupiter's fit must share the barycentre's start, length
    // and number of segments. %.17g lets the doubles be read back exactly.
    std::fprintf(out, "planets 1\nspan %.17g %.17g %d\nbarycentre %d\njupiter %d\noffset %zu\n", b.firstDay, b.segmentDays,
                 b.segmentCount, b.coefficientCount, table.jupiter.coefficientCount, table.offset.size());
    bool written = WriteSegments(out, 'B', table.barycentre) && WriteSegments(out, 'J', table.jupiter);
    for (const OffsetTerm& t : table.offset) {
        std::fprintf(out, "O");
        for (int m : t.multipliers) std::fprintf(out, " %d", m);
        std::fprintf(out, " %d", t.power);
        for (double c : t.cosine) std::fprintf(out, " %.0f", c);
        for (double s : t.sine) std::fprintf(out, " %.0f", s);
        std::fprintf(out, "\n");
    }
    written = written && std::ferror(out) == 0;
    // fclose comes first in the test so that the file is closed even after a failed write; it also
    // flushes the buffer, and a full disk may show only then.
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "make_planet_table: %s: cannot write\n", path);
        return false;
    }
    return true;
}

// view.tables points into view's own vectors, so these must not be resized or destroyed while it
// is in use, and a copied view would still point at the first one's numbers.
void ViewOf(const TableFile& table, TableView& view) {
    view.barycentre = table.barycentre.coefficients;
    view.jupiter = table.jupiter.coefficients;
    for (double& v : view.barycentre) v /= MetresPerAu;
    for (double& v : view.jupiter) v /= MetresPerAu;
    const SegmentFit& b = table.barycentre;
    view.offset = ColumnsOf(table.offset);
    view.tables = PlanetTables{b.firstDay,
                               b.segmentDays,
                               b.segmentCount,
                               b.coefficientCount,
                               table.jupiter.coefficientCount,
                               view.barycentre.data(),
                               view.jupiter.data(),
                               view.offset.count,
                               view.offset.growingFrom,
                               view.offset.multiplier.data(),
                               view.offset.cosine.data(),
                               view.offset.sine.data()};
}

namespace {

constexpr double ArcsecondsPerRadian = 206264.80624709636;
constexpr double KilometresPerAu = MetresPerAu / 1000;

// atan2 of the cross and dot products keeps its precision at tiny angles, where an arc cosine
// would lose it, and needs no unit vectors.
double Angle(Vec3 a, Vec3 b) { return std::atan2(Norm(Cross(a, b)), Dot(a, b)) * ArcsecondsPerRadian; }

// Values are sizes, zero or more; on a tie the earlier day is kept. Adding 3 and 4 gives worst 4
// and rms sqrt(25 / 2), about 3.54. Print divides by count, so it needs at least one value.
struct Statistic {
    double worst = 0, squares = 0, worstDay = 0;
    long count = 0;
    void Add(double value, double day) {
        if (value > worst) {
            worst = value;
            worstDay = day;
        }
        squares += value * value;
        ++count;
    }
    void Print(const char* what, const char* unit) const {
        std::printf("  %-44s max %9.5f %s (JD %.1f), rms %9.5f %s\n", what, worst, unit, worstDay + 2451545.0,
                    std::sqrt(squares / count), unit);
    }
};

struct Report {
    Statistic earthKm, earthArcsec, earthSpeed, jupiterKm, jupiterArcsec, geocentricArcsec, jupiterSpeed;
    void Print(const char* title) const {
        // An instant adds to all seven statistics, so one count stands for them.
        std::printf("%s (%ld instants):\n", title, earthKm.count);
        earthKm.Print("the Earth's heliocentric place", "km");
        earthArcsec.Print("the Earth's heliocentric direction", "\"");
        earthSpeed.Print("the Earth's velocity", "m/s");
        jupiterKm.Print("Jupiter's heliocentric place", "km");
        jupiterArcsec.Print("Jupiter's heliocentric direction", "\"");
        geocentricArcsec.Print("Jupiter's geocentric direction", "\"");
        jupiterSpeed.Print("Jupiter's velocity", "m/s");
    }
};

Vec3 V(const double* v) { return {v[0], v[1], v[2]}; }

}  // namespace

bool ReportAccuracy(const TableFile& table, double first, double last) {
    TableView view;
    ViewOf(table, view);
    if (!PlanetTablesFit(view.tables)) {
        std::fprintf(stderr, "make_planet_table: the table does not fit the evaluator\n");
        return false;
    }
    // 1900-01-01 and 2100-01-01, TT days from J2000.
    const double from1900 = 2415020.5 - 2451545.0, to2100 = 2488069.5 - 2451545.0;
    Report whole, century;
    std::string fault;
    // Turns au a day into m/s: 1 au a day is about 1731457 m/s.
    constexpr double MetresPerSecondPerAuPerDay = MetresPerAu / 86400;
    // A 365.25-day segment holds about 1709.17 steps, so the instants fall at shifting places in
    // successive segments instead of repeating the same ones.
    for (double day = first + 0.01; day < last; day += 0.2137) {
        JplSample s;
        if (!SampleJpl(day + 2451545.0, s, fault)) {
            std::fprintf(stderr, "make_planet_table: %s\n", fault.c_str());
            return false;
        }
        const PlanetStates p = PlanetsAt(day, view.tables);
        const Vec3 earth = V(s.earth), jupiter = V(s.jupiter);
        for (Report* r : {&whole, &century}) {
            if (r == &century && !(day >= from1900 && day < to2100)) continue;
            r->earthKm.Add(Norm(p.earth - earth) * KilometresPerAu, day);
            r->earthArcsec.Add(Angle(p.earth, earth), day);
            r->earthSpeed.Add(Norm(p.earthVelocity - V(s.earthVelocity)) * MetresPerSecondPerAuPerDay, day);
            r->jupiterKm.Add(Norm(p.jupiter - jupiter) * KilometresPerAu, day);
            r->jupiterArcsec.Add(Angle(p.jupiter, jupiter), day);
            // The Earth's error enters here too: both directions start from their own Earth, the
            // table's or libswe's.
            r->geocentricArcsec.Add(Angle(p.jupiter - p.earth, jupiter - earth), day);
            r->jupiterSpeed.Add(Norm(p.jupiterVelocity - V(s.jupiterVelocity)) * MetresPerSecondPerAuPerDay, day);
        }
    }
    std::printf("The table against libswe's DE431: %d segments of %g days, %d + %d Chebyshev coefficients an axis, "
                "%zu offset terms\n",
                table.barycentre.segmentCount, table.barycentre.segmentDays, table.barycentre.coefficientCount,
                table.jupiter.coefficientCount, table.offset.size());
    whole.Print("The whole span");
    century.Print("1900 to 2100");
    return true;
}
