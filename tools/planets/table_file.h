// The fitted table as the generator holds it, and the data file it writes: the format is
// described in ephemeris/precise/data/README.md and read by tools/planet_table_gen.cpp.
#pragma once

#include <vector>

#include "ephemeris/precise/planet_table.h"
#include "tools/planets/chebyshev_fit.h"
#include "tools/planets/offset_fit.h"

struct TableFile {
    SegmentFit barycentre, jupiter;      // metres
    std::vector<OffsetTerm> offset;   // metres
};

// Every coefficient to a whole number of metres, as the file holds them.
void RoundToMetres(TableFile& table);

bool WriteTableFile(const char* path, const TableFile& table);

// The table as the programs see it (au, the offset in the columns the build writes), for
// PlanetsAt. The view holds the numbers.
struct TableView {
    std::vector<double> barycentre, jupiter;
    OffsetColumns offset;
    PlanetTables tables;
};
void ViewOf(const TableFile& table, TableView& view);

// PlanetsAt on the table against libswe at instants 0.2137 days apart over [first, last) (TT
// days from J2000), and the same over 1900-2100; printed to standard output.
bool ReportAccuracy(const TableFile& table, double first, double last);
