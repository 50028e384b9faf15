// Small stroke text fitted to the pixel grid: one glyph at a time into a bitmap of its own, so
// that every copy of a letter in a text is the same pixels and its shape survives the few rows
// it gets.
#pragma once

#include <cstdint>

#include "platform/fonts.h"

// Where a style puts the design: pixels per font unit across, and the rows, counted down from
// the capitals' top row (row 0), of the small letters' top, the baseline and the descenders'
// bottom. The rows are whole: capitals, x-height and descenders each get a row count of their own.
struct GlyphGrid {
    double pixelsPerUnit;
    int xTopRow, baselineRow, descenderRow;
};

// One fitted glyph: bit (column + kOriginX) of rows[row + kOriginY] is the pixel `column` right of
// the pen and `row` below the capitals' top; advance is the pen's step in whole pixels.
struct GlyphBitmap {
    static constexpr int kColumns = 64, kRows = 48, kOriginX = 8, kOriginY = 12;
    uint64_t rows[kRows];
    int advance;
};

// The row (unrounded) of a design height y, counted down from the capitals' top: straight between
// the font's four heights, so that each lands on the row the grid gives it.
double GridRow(const StrokeFont& font, const GlyphGrid& grid, int y);

// The pen's step for a glyph, in whole pixels.
int GridAdvance(const StrokeGlyph& glyph, const GlyphGrid& grid);

// Fits one glyph. False when it does not fit the bitmap; it is then drawn stroke by stroke.
bool FitGlyph(const StrokeFont& font, const StrokeGlyph& glyph, const GlyphGrid& grid, GlyphBitmap& out);
