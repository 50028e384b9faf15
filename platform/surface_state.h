// The surface's state and pixel helpers, shared by the graphics source files only.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

namespace surface_detail {

inline constexpr int kPixelsPerPage = kScreenWidth * kScreenHeight;

struct Rect {
    int x1, y1, x2, y2;
};

struct Surface {
    uint8_t pages[kPageCount][kPixelsPerPage];
    bool open = false;
    int active = 0, visual = 0;
    uint8_t colour = kWhite, fillColour = kWhite;
    Rect view{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    bool clip = true;
    int font = kDefaultFont, size = 1;
    int multX = 1, divX = 1, multY = 1, divY = 1;
};

extern Surface surface;

// Prints one line and ends the program when the surface is not open.
void RequireOpen(const char* operation);
inline uint8_t* ActivePixels() { return surface.pages[surface.active]; }
// The region drawing may touch, in absolute coordinates: the view port when clipping is on,
// always limited to the screen.
Rect ClipRect();
inline bool Inside(const Rect& r, int64_t x, int64_t y) {
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}
// Absolute coordinates, clipped.
inline void Plot(const Rect& clip, int64_t x, int64_t y, uint8_t colour) {
    if (Inside(clip, x, y)) ActivePixels()[y * kScreenWidth + x] = colour;
}
void FillAbsolute(const Rect& r, uint8_t colour);
void LineAbsolute(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);

}  // namespace surface_detail
