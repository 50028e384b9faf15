// Showing the visible page in the window. The picture is drawn on the CPU into a frame of the
// window's size and handed to the window surface; only the rows the program changed since the
// last time are drawn and sent again, so a waiting or slowly ticking program costs next to
// nothing to show, on a machine with or without a graphics processor.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics.h"
#include "platform/sdl_scale.h"
#include "platform/sdl_window.h"

namespace {

struct Presentation {
    SDL_Window* window = nullptr;
    SDL_Surface* frame = nullptr;  // RGB, the window's size
    PresentGeometry geometry{};
    bool fullRedraw = true;
    int shownPage = -1;
};

Presentation gPresentation;
uint8_t gShownPixels[kScreenWidth * kScreenHeight];
bool gDirtyPageRow[kScreenHeight];
AxisSample gColumns[kMaxPictureSide];
AxisSample gRows[kMaxPictureSide];
constexpr int kMaxUpdateRects = 32;
SDL_Rect gUpdateRects[kMaxUpdateRects];

// Makes the frame match the window's size; false when there is nothing to draw into.
bool PrepareFrame(SDL_Surface* target) {
    Presentation& p = gPresentation;
    if (target->w <= 0 || target->h <= 0) {
        return false;
    }
    if (p.frame != nullptr && p.frame->w == target->w && p.frame->h == target->h) {
        return true;
    }
    SDL_FreeSurface(p.frame);
    p.frame = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_RGB888);
    if (p.frame == nullptr) {
        return false;
    }
    p.geometry = ComputePresentGeometry(std::min(target->w, kMaxPictureSide),
                                        std::min(target->h, kMaxPictureSide));
    p.geometry.x = (target->w - p.geometry.width) / 2;
    p.geometry.y = (target->h - p.geometry.height) / 2;
    BuildAxisSamples(kScreenWidth, p.geometry.factorX, p.geometry.width, gColumns);
    BuildAxisSamples(kScreenHeight, p.geometry.factorY, p.geometry.height, gRows);
    p.fullRedraw = true;
    return true;
}

// Marks the page rows that differ from what the window shows; false when none does.
bool MarkChangedRows(const uint8_t* pixels, bool all) {
    bool any = false;
    for (int y = 0; y < kScreenHeight; ++y) {
        uint8_t* shown = gShownPixels + y * kScreenWidth;
        const uint8_t* row = pixels + y * kScreenWidth;
        gDirtyPageRow[y] = all || std::memcmp(shown, row, kScreenWidth) != 0;
        if (gDirtyPageRow[y]) {
            std::memcpy(shown, row, kScreenWidth);
            any = true;
        }
    }
    return any;
}

void AddUpdateRow(int y, int& count) {
    const PresentGeometry& g = gPresentation.geometry;
    if (count > 0) {
        SDL_Rect& last = gUpdateRects[count - 1];
        if (last.y + last.h == y) {
            ++last.h;
            return;
        }
        if (count == kMaxUpdateRects) {
            last.h = y + 1 - last.y;  // too many pieces: one rectangle covers the rest
            return;
        }
    }
    gUpdateRects[count++] = SDL_Rect{g.x, y, g.width, 1};
}

// Draws the changed rows into the frame; returns the number of update rectangles.
int DrawChangedRows(const uint8_t* pixels, bool all) {
    const Presentation& p = gPresentation;
    const PresentGeometry& g = p.geometry;
    int count = 0;
    for (int y = 0; y < g.height; ++y) {
        const AxisSample& row = gRows[y];
        if (!all && !gDirtyPageRow[row.first] && !gDirtyPageRow[row.second]) {
            continue;
        }
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(p.frame->pixels) +
                                                static_cast<int64_t>(g.y + y) * p.frame->pitch) +
                    g.x;
        ScaleRow(pixels, kScreenWidth, row, gColumns, g.width, kPalette, out);
        AddUpdateRow(g.y + y, count);
    }
    return count;
}

void SendRects(SDL_Surface* target, int count, bool all) {
    Presentation& p = gPresentation;
    if (all) {
        SDL_BlitSurface(p.frame, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(p.window);
        return;
    }
    for (int i = 0; i < count; ++i) {
        SDL_Rect rect = gUpdateRects[i];
        SDL_BlitSurface(p.frame, &gUpdateRects[i], target, &rect);
    }
    SDL_UpdateWindowSurfaceRects(p.window, gUpdateRects, count);
}

}  // namespace

PresentGeometry ComputePresentGeometry(int outputWidth, int outputHeight) {
    PresentGeometry geometry{};
    if (outputWidth <= 0 || outputHeight <= 0) {
        geometry.factorX = geometry.factorY = 1;
        return geometry;
    }
    // Widths and heights in 64-bit so a huge output cannot overflow the products.
    if (static_cast<int64_t>(outputWidth) * 3 > static_cast<int64_t>(outputHeight) * 4) {
        geometry.height = outputHeight;
        geometry.width = static_cast<int>(static_cast<int64_t>(outputHeight) * 4 / 3);
    } else {
        geometry.width = outputWidth;
        geometry.height = static_cast<int>(static_cast<int64_t>(outputWidth) * 3 / 4);
    }
    geometry.x = (outputWidth - geometry.width) / 2;
    geometry.y = (outputHeight - geometry.height) / 2;
    geometry.factorX = std::max(1, (geometry.width + kScreenWidth - 1) / kScreenWidth);
    geometry.factorY = std::max(1, (geometry.height + kScreenHeight - 1) / kScreenHeight);
    return geometry;
}

void SdlPresentationOpen(SDL_Window* window) {
    gPresentation = Presentation{};
    gPresentation.window = window;
}

void SdlPresentationClose() {
    SDL_FreeSurface(gPresentation.frame);
    gPresentation = Presentation{};
}

void SdlRequestFullRedraw() {
    gPresentation.fullRedraw = true;
}

void SdlPresentIfChanged() {
    Presentation& p = gPresentation;
    if (p.window == nullptr || !SurfaceIsOpen()) {
        return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(p.window);
    if (target == nullptr || !PrepareFrame(target)) {
        return;
    }
    const bool all = p.fullRedraw || VisualPage() != p.shownPage;
    const uint8_t* pixels = VisiblePagePixels();
    if (!MarkChangedRows(pixels, all)) {
        return;
    }
    if (all) {
        SDL_FillRect(p.frame, nullptr, 0);
    }
    const int count = DrawChangedRows(pixels, all);
    SendRects(target, count, all);
    p.fullRedraw = false;
    p.shownPage = VisualPage();
}

void SdlShowBlack() {
    Presentation& p = gPresentation;
    SDL_Surface* target = p.window != nullptr ? SDL_GetWindowSurface(p.window) : nullptr;
    if (target == nullptr) {
        return;
    }
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_UpdateWindowSurface(p.window);
    p.fullRedraw = true;
}

bool SdlReadBackWindow(uint32_t* pixels, int capacity, int& width, int& height) {
    Presentation& p = gPresentation;
    if (p.window == nullptr || !SurfaceIsOpen()) {
        return false;
    }
    SdlPresentIfChanged();
    if (p.frame == nullptr || p.frame->w * p.frame->h > capacity) {
        return false;
    }
    width = p.frame->w;
    height = p.frame->h;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(
                              p.frame->pixels) + static_cast<int64_t>(y) * p.frame->pitch);
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<int64_t>(y) * width + x] = row[x] & 0xFFFFFF;
        }
    }
    return true;
}
