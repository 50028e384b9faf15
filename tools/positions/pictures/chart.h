// The chart of a range, as the almanacs print it month after month: time running down a
// portrait page, Jupiter a band of its width in the middle, each moon a curve of its offset
// east or west in its colour, broken where it is behind the disk or in Jupiter's shadow and
// drawn heavier where it crosses in front, its phenomena marked on the curves and its shadow's
// crossings on the band; with a place, the hours when Jupiter can be watched there shaded.
//
// The page is 210 x 279 mm, A4's width and US letter's height, so it prints whole on either;
// the picture's user units are millimetres. Each part an eye (or a test) reads the scale from
// carries an id: the plot's frame "plot", the band "jupiter", each day's line
// "day-YYYY-MM-DD" (the clock's midnight) and each radius tick "radius-west-N" or
// "radius-east-N".
#pragma once

#include <cstdint>
#include <string>

#include "tools/positions/command_line.h"

inline constexpr int64_t ChartDaysAtMost = 366;

// The calendar month that holds an instant by the output's clock: its first second and its
// last, as instants.
void MonthAround(const OutputStyle& style, int64_t seconds, int64_t& first, int64_t& last);

// The chart of options.from..options.to for the chosen moons, turned for options.view.
std::string ChartSvg(const Options& options);
