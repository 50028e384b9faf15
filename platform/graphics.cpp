// The in-memory surface: two pages of one byte per pixel, all state static, nothing allocated.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/fonts.h"
#include "platform/services.h"
#include "platform/surface_state.h"

// Indexed by the pixel value itself. Masking colours to four bits in the setters and PutPixel
// keeps their results within these 16 entries.
const uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

using namespace surface_detail;

namespace surface_detail {

// The one instance that the fill, image and text code draws through too, so a view port or colour
// set here governs their output as well.
Surface surface;

void RequireOpen(const char* operation) {
    if (surface.open) return;
    std::fprintf(stderr, "korvel: graphics call %s while the graphics surface is not open\n", operation);
    PlatformExit(1);
}

// Inclusive screen bounds for drawing: the view port cut to the screen, or the whole screen when
// clipping is off. A view port wholly off screen gives an empty rectangle: x from 700 to 800
// yields x1 = 700, x2 = 639.
Rect ClipRect() {
    Rect r{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    if (surface.clip) {
        r.x1 = std::max(r.x1, surface.view.x1);
        r.y1 = std::max(r.y1, surface.view.y1);
        r.x2 = std::min(r.x2, surface.view.x2);
        r.y2 = std::min(r.y2, surface.view.y2);
    }
    return r;
}

// Does no clipping. The caller must pass a non-empty rectangle inside the page, since an inverted
// width would become a huge memset length.
void FillAbsolute(const Rect& r, uint8_t colour) {
    for (int y = r.y1; y <= r.y2; ++y) std::memset(ActivePixels() + y * kScreenWidth + r.x1, colour, r.x2 - r.x1 + 1);
}

// Bresenham, both ends drawn. A line that misses the clip region entirely is skipped, so a
// far-off line costs nothing.
void LineAbsolute(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    const Rect clip = ClipRect();
    // Compares only the bounding box, so a slanting line that passes a corner of the clip region
    // is still walked, with Plot given the clip for each pixel.
    if (std::max(x1, x2) < clip.x1 || std::min(x1, x2) > clip.x2 || std::max(y1, y2) < clip.y1 ||
        std::min(y1, y2) > clip.y2)
        return;
    // Always from the left (or upper) end, so a line redrawn the other way round, for example
    // in black to erase it, covers the same pixels.
    if (x2 < x1 || (x2 == x1 && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
    // In a vertical line sx is -1 but goes unused: dx is 0, so error stays at dy, twice stays
    // below dy, and only y steps.
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // From (0, 0) to (3, 1), dx = 3, dy = -1 and error starts at 2; the pixels are (0, 0), (1, 0),
    // (2, 1), (3, 1).
    int64_t error = dx + dy;
    for (;;) {
        Plot(clip, x1, y1, colour);
        // Tested after plotting, so the far end is drawn and a line of zero length gives one
        // pixel.
        if (x1 == x2 && y1 == y2) break;
        const int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

}  // namespace surface_detail

namespace {

// Relative corners, normalised and clipped; false when nothing is left.
bool ClippedBox(int x1, int y1, int x2, int y2, Rect& out) {
    const Rect clip = ClipRect();
    const int64_t ax1 = int64_t{std::min(x1, x2)} + surface.view.x1, ax2 = int64_t{std::max(x1, x2)} + surface.view.x1;
    const int64_t ay1 = int64_t{std::min(y1, y2)} + surface.view.y1, ay2 = int64_t{std::max(y1, y2)} + surface.view.y1;
    out.x1 = static_cast<int>(std::max<int64_t>(ax1, clip.x1));
    out.y1 = static_cast<int>(std::max<int64_t>(ay1, clip.y1));
    out.x2 = static_cast<int>(std::min<int64_t>(ax2, clip.x2));
    out.y2 = static_cast<int>(std::min<int64_t>(ay2, clip.y2));
    // With a clipping view port from x 600 to 700, a box from 30 to 80 becomes 630 to 680 and is
    // cut to 630 to 639.
    return out.x1 <= out.x2 && out.y1 <= out.y2;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening, pages and settings.

void OpenSurface() {
    std::memset(surface.pages, 0, sizeof surface.pages);
    surface.open = true;
    surface.active = surface.visual = 0;
    surface.colour = surface.fillColour = kWhite;
    surface.view = Rect{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    surface.clip = true;
    surface.font = kDefaultFont;
    surface.size = 1;
    surface.multX = surface.divX = surface.multY = surface.divY = 1;
}

// Only the flag changes: pixels and settings stay until OpenSurface resets them.
void CloseSurface() { surface.open = false; }
bool SurfaceIsOpen() { return surface.open; }

// The page fills a 4:3 screen, so a pixel is (350 / 640) x (4 / 3) = 0.7292 times as wide as it
// is tall: with these factors Jupiter's disk and the dial's ring come out round.
void GetAspectRatio(uint16_t& aspectX, uint16_t& aspectY) {
    RequireOpen("GetAspectRatio");
    // By this ratio a circle 100 pixels high is drawn about 137 wide.
    aspectX = 7292;
    aspectY = 10000;
}

// The clip flag, colours, text style and the other page are left as they were.
void ClearDevice() {
    RequireOpen("ClearDevice");
    std::memset(ActivePixels(), 0, kPixelsPerPage);
    surface.view = Rect{0, 0, kScreenWidth - 1, kScreenHeight - 1};
}

void SetColour(int colour) {
    RequireOpen("SetColour");
    surface.colour = static_cast<uint8_t>(colour & 15);
}

int GetColour() {
    RequireOpen("GetColour");
    return surface.colour;
}

void SetFillSolid(int colour) {
    RequireOpen("SetFillSolid");
    surface.fillColour = static_cast<uint8_t>(colour & 15);
}

void SetActivePage(int page) {
    RequireOpen("SetActivePage");
    // A page number out of range is ignored and the current page stays.
    if (page >= 0 && page < kPageCount) surface.active = page;
}

void SetVisualPage(int page) {
    RequireOpen("SetVisualPage");
    if (page >= 0 && page < kPageCount) surface.visual = page;
}

// This and the next three queries also work while the surface is closed.
int ActivePage() { return surface.active; }
int VisualPage() { return surface.visual; }
const uint8_t* VisiblePagePixels() { return surface.pages[surface.visual]; }
const uint8_t* PagePixels(int page) { return surface.pages[page >= 0 && page < kPageCount ? page : 0]; }

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
    RequireOpen("SetViewPort");
    // Corners are put in order but not cut to the screen, so the origin may be negative: with x1 =
    // -10, relative x 10 is screen column 0.
    surface.view = Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    surface.clip = clip;
}

void ClearViewPort() {
    RequireOpen("ClearViewPort");
    // Cut to the screen here rather than by ClipRect, which would return the whole screen when
    // clipping is off and so erase everything.
    Rect r{std::max(surface.view.x1, 0), std::max(surface.view.y1, 0), std::min(surface.view.x2, kScreenWidth - 1),
           std::min(surface.view.y2, kScreenHeight - 1)};
    if (r.x1 <= r.x2 && r.y1 <= r.y2) FillAbsolute(r, 0);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void FillBar(int x1, int y1, int x2, int y2) {
    RequireOpen("FillBar");
    Rect r;
    if (ClippedBox(x1, y1, x2, y2, r)) FillAbsolute(r, surface.fillColour);
}

void DrawLine(int x1, int y1, int x2, int y2) {
    RequireOpen("DrawLine");
    // 64-bit origins keep the sums below from overflowing int.
    const int64_t ox = surface.view.x1, oy = surface.view.y1;
    LineAbsolute(x1 + ox, y1 + oy, x2 + ox, y2 + oy, surface.colour);
}

void DrawRectangle(int x1, int y1, int x2, int y2) {
    RequireOpen("DrawRectangle");
    DrawLine(x1, y1, x2, y1);
    DrawLine(x2, y1, x2, y2);
    DrawLine(x2, y2, x1, y2);
    DrawLine(x1, y2, x1, y1);
}

void PutPixel(int x, int y, int colour) {
    RequireOpen("PutPixel");
    Plot(ClipRect(), int64_t{x} + surface.view.x1, int64_t{y} + surface.view.y1, static_cast<uint8_t>(colour & 15));
}

int GetPixel(int x, int y) {
    RequireOpen("GetPixel");
    const int64_t ax = int64_t{x} + surface.view.x1, ay = int64_t{y} + surface.view.y1;
    // With clipping off, pixels outside the view port but on the screen are read too.
    if (!Inside(ClipRect(), ax, ay)) return 0;
    return ActivePixels()[ay * kScreenWidth + ax];
}
