// Text on the surface: the 8 x 8 bitmap font and the two stroke fonts.
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/fonts.h"
#include "platform/glyph_grid.h"
#include "platform/graphics.h"
#include "platform/surface_state.h"

using namespace surface_detail;

namespace {

constexpr int kMaxSize = 10;

// Stroke font scale, in thousandths of a pixel per font unit (a capital is 21 units high),
// per size 0..10; size 0 is the natural size and equals size 1. The drawn scale is this times
// the user scaling multX/divX horizontally and multY/divY vertically. The small font's sizes 0
// to 5 take their heights from their grid rows below (y 0 here). Small size 6 is the month
// title (shadow included, above the day labels at y 36). Triplex size 1 is the title headline,
// capitals 21 pixels high.
struct StrokeScale {
    int x, y;
};
constexpr StrokeScale kSmallScale[kMaxSize + 1] = {
    {350, 0}, {350, 0}, {350, 0}, {300, 0}, {300, 0}, {375, 0},
    {970, 750}, {1100, 850}, {1290, 1000}, {1550, 1200}, {1930, 1500},
};
constexpr StrokeScale kTriplexScale[kMaxSize + 1] = {
    {1290, 1000}, {1290, 1000}, {1610, 1250}, {1930, 1500}, {2260, 1750}, {2580, 2000},
    {3220, 2500}, {3870, 3000}, {4510, 3500}, {5160, 4000}, {6450, 5000},
};

// The small font's sizes 0 to 5 are fitted to the pixel grid, with rows of their own: capitals
// (top row to baseline), small letters, and descenders below the baseline. All have 7-row
// capitals over 5-row small letters: a 5-row x-height is what keeps s, a, e, c and o apart, and
// 7 + 2 rows is the most that the closing text's 10-pixel lines hold with a blank row between
// them (size 1; the compass letters stand 8 pixels apart). Sizes 3 to 5 have 3-row descenders,
// for the title screen's 11-pixel lines (size 5) and the single tracks line (size 4). The widths
// in the table above differ: size 4 is the narrowest, its digits 6 pixels wide, so that day
// labels 17.5 pixels apart stand clearly apart; size 5, drawn 4/3 wide, ends the longest title
// line well before x 630.
struct GridRows {
    int cap, small, descender;
};
constexpr int kGridSizes = 6;
constexpr GridRows kSmallGridRows[kGridSizes] = {{7, 5, 2}, {7, 5, 2}, {7, 5, 2}, {7, 5, 3}, {7, 5, 3}, {7, 5, 3}};

const StrokeFont& CurrentStrokeFont() { return surface.font == kTriplexFont ? kTriplexStrokeFont : kSmallStrokeFont; }

// Font units to pixels in one direction, rounded to nearest (halves away from zero).
int64_t Scale(int64_t units, int perMille, int mult, int div) {
    const int64_t numerator = units * perMille * mult, denominator = int64_t{1000} * div;
    return numerator >= 0 ? (2 * numerator + denominator) / (2 * denominator)
                          : -((-2 * numerator + denominator) / (2 * denominator));
}

struct StrokeStyle {
    const StrokeFont* font;
    int sx, sy;  // per mille
    int mx, dx, my, dy;
    bool fitted;     // fitted to the pixel grid: the small font's sizes 0 to 5
    GlyphGrid grid;  // its rows and horizontal scale, where fitted
    int64_t X(int64_t units) const { return Scale(units, sx, mx, dx); }
    int64_t Y(int64_t units) const { return Scale(units, sy, my, dy); }
};

// A count of rows scaled by the user's vertical factor.
int ScaleRows(int rows, int my, int dy) { return static_cast<int>(std::lround(static_cast<double>(rows) * my / dy)); }

StrokeStyle CurrentStrokeStyle() {
    const bool small = surface.font != kTriplexFont;
    const StrokeScale scale = (small ? kSmallScale : kTriplexScale)[surface.size];
    StrokeStyle style{&CurrentStrokeFont(), scale.x, scale.y, surface.multX, surface.divX, surface.multY, surface.divY,
                      false, GlyphGrid{}};
    if (small && surface.size < kGridSizes) {
        const GridRows rows = kSmallGridRows[surface.size];
        const int cap = ScaleRows(rows.cap - 1, style.my, style.dy) + 1;
        const int below = ScaleRows(rows.descender, style.my, style.dy);
        style.fitted = true;
        style.grid.pixelsPerUnit = scale.x / 1000.0 * style.mx / style.dx;
        style.grid.xTopRow = cap - 1 - ScaleRows(rows.small - 1, style.my, style.dy);
        style.grid.baselineRow = cap - 1;
        style.grid.descenderRow = cap - 1 + below;
    }
    return style;
}

const StrokeGlyph* GlyphOf(const StrokeFont& font, char c) {
    const int code = static_cast<unsigned char>(c) - kStrokeFirstChar;
    if (code < 0 || code >= kStrokeGlyphCount) return &font.glyphs[0];  // drawn as a space
    return &font.glyphs[code];
}

// Row of a design height: on the style's grid rows where it has them, else in proportion.
int64_t RowOf(const StrokeStyle& style, int units) {
    if (!style.fitted) return style.Y(units - style.font->capTop);
    return std::lround(GridRow(*style.font, style.grid, units));
}

void FillDot(int64_t x, int64_t y, int64_t size) {
    const Rect clip = ClipRect();
    for (int64_t row = y; row < y + size; ++row)
        for (int64_t column = x; column < x + size; ++column) Plot(clip, column, row, surface.colour);
}

// Strokes of one glyph, as designed, its advance box starting `advance` from the text's start x
// (pixels where fitted, else font units, so that unfitted text is rounded once per point); a dot
// is a square the size of the design's dots.
void DrawStrokeGlyph(const StrokeStyle& style, const StrokeGlyph& glyph, int64_t x, int64_t advance, int64_t y) {
    const auto column = [&](int units) {
        return x + (style.fitted ? advance + std::lround((units - glyph.left) * style.grid.pixelsPerUnit)
                                 : style.X(advance + units - glyph.left));
    };
    const int64_t dot = std::max<int64_t>(1, style.fitted ? std::lround(2 * style.grid.pixelsPerUnit) : style.X(2));
    bool penDown = false;
    int64_t lastX = 0, lastY = 0;
    for (int i = 0; i < glyph.pointCount; ++i) {
        const int8_t* point = style.font->points + 2 * (glyph.firstPoint + i);
        if (point[0] == kStrokePenUp) {
            penDown = false;
            continue;
        }
        const int64_t px = column(point[0]);
        const int64_t py = y + RowOf(style, point[1]);
        if (penDown) LineAbsolute(lastX, lastY, px, py, surface.colour);
        else if (i + 1 == glyph.pointCount || style.font->points[2 * (glyph.firstPoint + i + 1)] == kStrokePenUp)
            FillDot(px - dot / 2, py - dot / 2, dot);
        lastX = px;
        lastY = py;
        penDown = true;
    }
}

void DrawFittedGlyph(const GlyphBitmap& bitmap, int64_t pen, int64_t y) {
    const Rect clip = ClipRect();
    for (int row = 0; row < GlyphBitmap::kRows; ++row)
        for (uint64_t bits = bitmap.rows[row]; bits; bits &= bits - 1) {
            const int column = std::countr_zero(bits);
            Plot(clip, pen + column - GlyphBitmap::kOriginX, y + row - GlyphBitmap::kOriginY, surface.colour);
        }
}

// Fitted glyphs of the last few styles, each fitted when first drawn: the screens draw a handful
// of styles over and over (the compass letters with every redraw of the sky view).
struct FittedStyle {
    const StrokeFont* font = nullptr;
    GlyphGrid grid{};
    unsigned lastUse = 0;
    enum : uint8_t { kUnknown, kFitted, kTooBig } state[kStrokeGlyphCount]{};
    GlyphBitmap glyphs[kStrokeGlyphCount];
};
constexpr int kFittedStyles = 4;
FittedStyle fittedStyles[kFittedStyles];
unsigned fittedUses = 0;

bool SameGrid(const GlyphGrid& a, const GlyphGrid& b) {
    return a.pixelsPerUnit == b.pixelsPerUnit && a.xTopRow == b.xTopRow && a.baselineRow == b.baselineRow &&
           a.descenderRow == b.descenderRow;
}

// The glyph fitted to the style's grid; null when it is too big for a bitmap.
const GlyphBitmap* FittedGlyph(const StrokeStyle& style, const StrokeGlyph& glyph) {
    FittedStyle* slot = &fittedStyles[0];
    for (FittedStyle& f : fittedStyles) {
        if (f.font == style.font && SameGrid(f.grid, style.grid)) {
            slot = &f;
            break;
        }
        if (f.lastUse < slot->lastUse) slot = &f;
    }
    if (slot->font != style.font || !SameGrid(slot->grid, style.grid)) {
        slot->font = style.font;
        slot->grid = style.grid;
        for (auto& state : slot->state) state = FittedStyle::kUnknown;
    }
    slot->lastUse = ++fittedUses;
    const auto code = static_cast<size_t>(&glyph - style.font->glyphs);
    if (slot->state[code] == FittedStyle::kUnknown)
        slot->state[code] = FitGlyph(*style.font, glyph, style.grid, slot->glyphs[code]) ? FittedStyle::kFitted
                                                                                         : FittedStyle::kTooBig;
    return slot->state[code] == FittedStyle::kFitted ? &slot->glyphs[code] : nullptr;
}

// The pen's step over one glyph, in pixels where fitted, else in font units.
int64_t Advance(const StrokeStyle& style, const StrokeGlyph& glyph) {
    return style.fitted ? GridAdvance(glyph, style.grid) : glyph.right - glyph.left;
}

void DrawBitmapText(int64_t x, int64_t y, std::string_view text) {
    const Rect clip = ClipRect();
    const int n = surface.size;
    for (const char c : text) {
        const uint8_t* rows = kBitmapFont8x8[static_cast<unsigned char>(c)];
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                if (!((rows[row] << column) & 0x80)) continue;
                for (int by = 0; by < n; ++by)
                    for (int bx = 0; bx < n; ++bx)
                        Plot(clip, x + column * n + bx, y + row * n + by, surface.colour);
            }
        x += 8 * n;
    }
}

}  // namespace

void SetTextStyle(int font, int size) {
    RequireOpen("SetTextStyle");
    surface.font = (font == kTriplexFont || font == kSmallFont) ? font : kDefaultFont;
    surface.size = std::clamp(size, 0, kMaxSize);
    if (surface.font == kDefaultFont && surface.size == 0) surface.size = 1;
}

// A zero or negative factor would make text vanish or mirror: such a factor counts as 1.
void SetUserCharSize(int multX, int divX, int multY, int divY) {
    RequireOpen("SetUserCharSize");
    surface.multX = multX > 0 ? std::min(multX, 100) : 1;
    surface.divX = divX > 0 ? std::min(divX, 100) : 1;
    surface.multY = multY > 0 ? std::min(multY, 100) : 1;
    surface.divY = divY > 0 ? std::min(divY, 100) : 1;
}

// Top-left anchored: a stroked text's capitals start at y, a bitmap cell's top row is y.
void DrawText(int x, int y, std::string_view text) {
    RequireOpen("DrawText");
    const int64_t ax = int64_t{x} + surface.view.x1, ay = int64_t{y} + surface.view.y1;
    if (surface.font == kDefaultFont) {
        DrawBitmapText(ax, ay, text);
        return;
    }
    const StrokeStyle style = CurrentStrokeStyle();
    int64_t advance = 0;  // pixels where fitted, else font units (rounded once per glyph start)
    for (const char c : text) {
        const StrokeGlyph& glyph = *GlyphOf(*style.font, c);
        const GlyphBitmap* bitmap = style.fitted ? FittedGlyph(style, glyph) : nullptr;
        if (bitmap) {
            DrawFittedGlyph(*bitmap, ax + advance, ay);
        } else {
            DrawStrokeGlyph(style, glyph, ax, advance, ay);
        }
        advance += Advance(style, glyph);
    }
}

int TextWidth(std::string_view text) {
    RequireOpen("TextWidth");
    if (surface.font == kDefaultFont) return static_cast<int>(8 * surface.size * text.size());
    const StrokeStyle style = CurrentStrokeStyle();
    int64_t advance = 0;
    for (const char c : text) advance += Advance(style, *GlyphOf(*style.font, c));
    return static_cast<int>(style.fitted ? advance : style.X(advance));
}

// The rows from the capitals' top to the bottom of the descenders, whatever the text.
int TextHeight(std::string_view text) {
    RequireOpen("TextHeight");
    (void)text;
    if (surface.font == kDefaultFont) return 8 * surface.size;
    const StrokeStyle style = CurrentStrokeStyle();
    return static_cast<int>(RowOf(style, style.font->descender)) + 1;
}
