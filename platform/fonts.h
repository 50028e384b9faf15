// The surface's compiled-in fonts. The tables are generated at build time by korvel-fontgen
// from Debian's console font and Hershey stroke fonts, so the program reads no font file.
#pragma once

#include <cstdint>

// 256 glyphs in the PC's code page 437 order, 8 rows each, bit 7 the leftmost pixel.
// Codes with no counterpart in the source font are blank.
extern const uint8_t kBitmapFont8x8[256][8];

inline constexpr int kStrokeFirstChar = 32;
inline constexpr int kStrokeGlyphCount = 95;  // ' ' .. '~'
inline constexpr int8_t kStrokePenUp = -128;  // in a point's x: lift the pen before the next

// A glyph is a run of points (x, y) in font units; consecutive points are joined by strokes
// unless a pen-up marker stands between them. x runs from left to right (the advance), y down.
// A point standing alone between pen-ups is a dot (of i, j, the full stop, the colon ...).
// The small font, the one fitted to the pixel grid, carries its design's topology; the triplex
// font, only ever drawn large, has 0 for both.
struct StrokeGlyph {
    int8_t left;
    int8_t right;
    uint16_t firstPoint;
    uint16_t pointCount;
    uint8_t loops;  // closed counters of the design: 1 for o, 2 for B
    uint8_t parts;  // separate pieces of the design: 2 for i and :
};

struct StrokeFont {
    const StrokeGlyph* glyphs;  // kStrokeGlyphCount entries
    const int8_t* points;       // x, y pairs
    int8_t capTop;              // top of the capitals: the text's top-left anchor
    int8_t xTop;                // top of the small letters
    int8_t baseline;
    int8_t descender;           // bottom of g, p, y
};

extern const StrokeFont kTriplexStrokeFont;
extern const StrokeFont kSmallStrokeFont;
