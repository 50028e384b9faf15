// The planet's rows (--jupiter): one row an instant, its columns named once and written by the
// record writer in every format. From a place, the right ascension and declination are the
// place's (topocentric) and its altitude and azimuth follow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ephemeris/moon_theory.h"
#include "tools/positions/row_writer.h"

// The header line (nothing for JSON).
void WriteJupiterHeader(const OutputStyle& style, Row& row);

// The row of one instant from the theory's planet (it must have computeJupiter), written at
// out, which has JupiterRowBytes(style) of room; returns the end.
char* WriteJupiterRow(const MoonTheory& theory, const OutputStyle& style, int64_t seconds, char* out);

// The most one row takes in the style.
std::size_t JupiterRowBytes(const OutputStyle& style);
