// Text on the surface: the 8 x 8 bitmap font and the two stroke fonts.
#include <algorithm>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/surface_state.h"

using namespace surface_detail;

namespace {

constexpr int kMaxSize = 10;

// Stroke font scale, in thousandths of a pixel per font unit (a capital is 21 units high),
// per size 0..10; size 0 is the natural size and equals size 1. The drawn scale is this times
// the user scaling multX/divX horizontally and multY/divY vertically. A pixel is 1.29 times as
// tall as it is wide, so x is about 1.29 times y wherever the texts placed with a size still fit:
// small size 1 is bounded by the compass letters (a "W" at x 21 ends by x 29), the closing text
// (" I hope ... of the" from x 100 ends at 554 < 582) and 10-pixel lines, size 4 by day labels 17.5 pixels apart, size 5 (drawn at 4/3 wide) by the
// title screen's lines (ends at 619 < 630, 11 pixels apart) and size 6 by the month title
// (shadow included, above the day labels at y 36). Triplex size 1 is the title headline,
// capitals 21 pixels high.
struct StrokeScale {
    int x, y;
};
constexpr StrokeScale kSmallScale[kMaxSize + 1] = {
    {380, 330}, {380, 330}, {390, 330}, {400, 330}, {400, 330}, {450, 360},
    {970, 750}, {1100, 850}, {1290, 1000}, {1550, 1200}, {1930, 1500},
};
constexpr StrokeScale kTriplexScale[kMaxSize + 1] = {
    {1290, 1000}, {1290, 1000}, {1610, 1250}, {1930, 1500}, {2260, 1750}, {2580, 2000},
    {3220, 2500}, {3870, 3000}, {4510, 3500}, {5160, 4000}, {6450, 5000},
};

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
    int64_t X(int64_t units) const { return Scale(units, sx, mx, dx); }
    int64_t Y(int64_t units) const { return Scale(units, sy, my, dy); }
};

StrokeStyle CurrentStrokeStyle() {
    const StrokeScale scale = (surface.font == kTriplexFont ? kTriplexScale : kSmallScale)[surface.size];
    return StrokeStyle{&CurrentStrokeFont(), scale.x, scale.y, surface.multX, surface.divX, surface.multY, surface.divY};
}

const StrokeGlyph* GlyphOf(const StrokeFont& font, char c) {
    const int code = static_cast<unsigned char>(c) - kStrokeFirstChar;
    if (code < 0 || code >= kStrokeGlyphCount) return &font.glyphs[0];  // drawn as a space
    return &font.glyphs[code];
}

// Strokes of one glyph whose advance box starts penUnits font units right of the text's start.
void DrawStrokeGlyph(const StrokeStyle& style, const StrokeGlyph& glyph, int64_t penUnits, int64_t x, int64_t y) {
    bool penDown = false;
    int64_t lastX = 0, lastY = 0;
    for (int i = 0; i < glyph.pointCount; ++i) {
        const int8_t* point = style.font->points + 2 * (glyph.firstPoint + i);
        if (point[0] == kStrokePenUp) {
            penDown = false;
            continue;
        }
        const int64_t px = x + style.X(penUnits + point[0] - glyph.left);
        const int64_t py = y + style.Y(point[1] - style.font->capTop);
        if (penDown) LineAbsolute(lastX, lastY, px, py, surface.colour);
        else if (i + 1 == glyph.pointCount || style.font->points[2 * (glyph.firstPoint + i + 1)] == kStrokePenUp)
            LineAbsolute(px, py, px, py, surface.colour);
        lastX = px;
        lastY = py;
        penDown = true;
    }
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
    int64_t penUnits = 0;
    for (const char c : text) {
        const StrokeGlyph& glyph = *GlyphOf(*style.font, c);
        DrawStrokeGlyph(style, glyph, penUnits, ax, ay);
        penUnits += glyph.right - glyph.left;
    }
}

int TextWidth(std::string_view text) {
    RequireOpen("TextWidth");
    if (surface.font == kDefaultFont) return static_cast<int>(8 * surface.size * text.size());
    const StrokeStyle style = CurrentStrokeStyle();
    int64_t units = 0;
    for (const char c : text) {
        const StrokeGlyph& glyph = *GlyphOf(*style.font, c);
        units += glyph.right - glyph.left;
    }
    return static_cast<int>(style.X(units));
}

// The rows from the capitals' top to the bottom of the descenders, whatever the text.
int TextHeight(std::string_view text) {
    RequireOpen("TextHeight");
    (void)text;
    if (surface.font == kDefaultFont) return 8 * surface.size;
    const StrokeStyle style = CurrentStrokeStyle();
    return static_cast<int>(style.Y(style.font->descender - style.font->capTop)) + 1;
}
