// Flood fill and filled ellipse: fixed memory, no recursion.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/graphics.h"
#include "platform/surface_state.h"

using namespace surface_detail;

namespace {

// One bit per pixel: a pixel once filled is never looked at again, so the fill ends whatever
// the fill and border colours are.
uint64_t visited[kPixelsPerPage / 64 + 1];

struct Seed {
    int16_t x, y;
};
constexpr int kSeedCapacity = 2048;
Seed seeds[kSeedCapacity];
int seedCount = 0;
bool seedsDropped = false;

bool IsVisited(int x, int y) {
    const int i = y * kScreenWidth + x;
    return (visited[i >> 6] >> (i & 63)) & 1;
}

void MarkVisited(int x, int y) {
    const int i = y * kScreenWidth + x;
    visited[i >> 6] |= uint64_t{1} << (i & 63);
}

struct FillJob {
    Rect clip;
    uint8_t border, fill;
    bool Open(int x, int y) const {
        return Inside(clip, x, y) && !IsVisited(x, y) && ActivePixels()[y * kScreenWidth + x] != border;
    }
};

void PushSeed(int x, int y) {
    if (seedCount == kSeedCapacity) {
        seedsDropped = true;  // the sweep in FloodFill finds this part again
        return;
    }
    seeds[seedCount++] = Seed{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Seeds the start of every open run of row y within [left, right].
void SeedRow(const FillJob& job, int left, int right, int y) {
    if (y < job.clip.y1 || y > job.clip.y2) return;
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
        const bool open = job.Open(x, y);
        if (open && !inRun) PushSeed(x, y);
        inRun = open;
    }
}

// Scanline fill from one seed: fills whole runs and seeds the rows above and below.
void FillFrom(const FillJob& job, int x, int y) {
    PushSeed(x, y);
    while (seedCount > 0) {
        const Seed seed = seeds[--seedCount];
        if (!job.Open(seed.x, seed.y)) continue;
        int left = seed.x, right = seed.x;
        while (job.Open(left - 1, seed.y)) --left;
        while (job.Open(right + 1, seed.y)) ++right;
        uint8_t* row = ActivePixels() + seed.y * kScreenWidth;
        for (int i = left; i <= right; ++i) {
            MarkVisited(i, seed.y);
            row[i] = job.fill;
        }
        SeedRow(job, left, right, seed.y - 1);
        SeedRow(job, left, right, seed.y + 1);
    }
}

bool TouchesVisited(const FillJob& job, int x, int y) {
    return (x > job.clip.x1 && IsVisited(x - 1, y)) || (x < job.clip.x2 && IsVisited(x + 1, y)) ||
           (y > job.clip.y1 && IsVisited(x, y - 1)) || (y < job.clip.y2 && IsVisited(x, y + 1));
}

}  // namespace

// BGI-like: every pixel 4-connected to the seed that is not the border colour takes the fill
// colour. The seed stack is fixed; when it overflows the dropped runs are found again by
// sweeping the clip region for open pixels beside filled ones, until a sweep drops nothing.
void FloodFill(int x, int y, int borderColour) {
    RequireOpen("FloodFill");
    const FillJob job{ClipRect(), static_cast<uint8_t>(borderColour & 15), surface.fillColour};
    const int64_t ax = int64_t{x} + surface.view.x1, ay = int64_t{y} + surface.view.y1;
    if (!Inside(job.clip, ax, ay)) return;
    std::memset(visited, 0, sizeof visited);
    seedCount = 0;
    seedsDropped = false;
    FillFrom(job, static_cast<int>(ax), static_cast<int>(ay));
    while (seedsDropped) {
        seedsDropped = false;
        for (int row = job.clip.y1; row <= job.clip.y2; ++row)
            for (int column = job.clip.x1; column <= job.clip.x2; ++column)
                if (job.Open(column, row) && TouchesVisited(job, column, row)) FillFrom(job, column, row);
    }
}

namespace {

// Half width of the ellipse's row dy (|dy| <= ry); -1 beyond the top and bottom. The pixel
// centres inside the ellipse of radii rx + 1/2 and ry + 1/2 are taken, so the extreme rows are
// short flats as on a real raster display instead of single-pixel nubs, while the ends stay
// exactly rx and ry from the centre.
int HalfWidth(int rx, int ry, int dy) {
    dy = std::abs(dy);
    if (dy > ry) return -1;
    const double t = static_cast<double>(dy) / (ry + 0.5);
    return static_cast<int>(std::floor((rx + 0.5) * std::sqrt(1.0 - t * t)));
}

}  // namespace

// Row by row from the half widths, so the shape is symmetric and spans exactly x - rx .. x + rx
// and y - ry .. y + ry. A pixel is outline when a 4-neighbour lies outside the ellipse: the row's
// ends, and the part of the row beyond the next row outwards.
void FillEllipse(int x, int y, int radiusX, int radiusY) {
    RequireOpen("FillEllipse");
    const int rx = std::min(std::abs(radiusX), 4 * kScreenWidth), ry = std::min(std::abs(radiusY), 4 * kScreenHeight);
    const Rect clip = ClipRect();
    const int64_t cx = int64_t{x} + surface.view.x1, cy = int64_t{y} + surface.view.y1;
    for (int dy = -ry; dy <= ry; ++dy) {
        const int64_t py = cy + dy;
        if (py < clip.y1 || py > clip.y2) continue;
        const int half = HalfWidth(rx, ry, dy);
        const int outer = HalfWidth(rx, ry, std::abs(dy) + 1);
        for (int dx = -half; dx <= half; ++dx) {
            const bool edge = std::abs(dx) == half || std::abs(dx) > outer;
            Plot(clip, cx + dx, py, edge ? surface.colour : surface.fillColour);
        }
    }
}
