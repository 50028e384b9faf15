// Text on a picture as a reader's eye takes it: the ink of a region, its separate pieces
// (pixels touching side or corner) and its closed counters (background the ink shuts in).
#pragma once

#include <cstdint>
#include <vector>

struct InkBox {
    int left, top, right, bottom;  // inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

struct InkPiece {
    InkBox box;
    int pixels;
};

// The ink of a rectangle; isInk(x, y) tells a pixel of the text from the rest.
class InkMask {
public:
    template <class IsInk>
    InkMask(InkBox box, IsInk isInk) : box_(box), ink_(static_cast<size_t>(box.Width()) * box.Height(), 0) {
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x) ink_[Index(x, y)] = isInk(x, y) ? 1 : 0;
    }

    bool At(int x, int y) const {
        return x >= box_.left && x <= box_.right && y >= box_.top && y <= box_.bottom && ink_[Index(x, y)];
    }
    int Count() const {
        int n = 0;
        for (uint8_t v : ink_) n += v;
        return n;
    }
    // The smallest box around the ink; right < left when there is none.
    InkBox Bounds() const {
        InkBox b{box_.right + 1, box_.bottom + 1, box_.left - 1, box_.top - 1};
        for (int y = box_.top; y <= box_.bottom; ++y)
            for (int x = box_.left; x <= box_.right; ++x)
                if (At(x, y)) {
                    b.left = x < b.left ? x : b.left, b.right = x > b.right ? x : b.right;
                    b.top = y < b.top ? y : b.top, b.bottom = y > b.bottom ? y : b.bottom;
                }
        return b;
    }

    // Pieces of ink, in the order of their first pixel (row by row).
    std::vector<InkPiece> Pieces() const {
        std::vector<InkPiece> pieces;
        std::vector<uint8_t> seen(ink_.size(), 0);
        for (int y = box_.top; y <= box_.bottom; ++y)
            for (int x = box_.left; x <= box_.right; ++x) {
                if (!At(x, y) || seen[Index(x, y)]) continue;
                InkPiece piece{{x, y, x, y}, 0};
                Flood(x, y, true, seen, [&](int px, int py) {
                    ++piece.pixels;
                    InkBox& b = piece.box;
                    b.left = px < b.left ? px : b.left, b.right = px > b.right ? px : b.right;
                    b.top = py < b.top ? py : b.top, b.bottom = py > b.bottom ? py : b.bottom;
                });
                pieces.push_back(piece);
            }
        return pieces;
    }

    // Background regions (joined side to side only) that do not reach the rectangle's edge.
    int Counters() const {
        std::vector<uint8_t> seen(ink_.size(), 0);
        int counters = 0;
        for (int y = box_.top; y <= box_.bottom; ++y)
            for (int x = box_.left; x <= box_.right; ++x) {
                if (At(x, y) || seen[Index(x, y)]) continue;
                bool edge = false;
                Flood(x, y, false, seen, [&](int px, int py) {
                    edge = edge || px == box_.left || px == box_.right || py == box_.top || py == box_.bottom;
                });
                counters += !edge;
            }
        return counters;
    }

private:
    size_t Index(int x, int y) const {
        return static_cast<size_t>(y - box_.top) * box_.Width() + (x - box_.left);
    }
    template <class Visit>
    void Flood(int x, int y, bool ink, std::vector<uint8_t>& seen, Visit visit) const {
        std::vector<int> stack{x, y};
        seen[Index(x, y)] = 1;
        while (!stack.empty()) {
            const int py = stack.back();
            stack.pop_back();
            const int px = stack.back();
            stack.pop_back();
            visit(px, py);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || (!ink && dx != 0 && dy != 0)) continue;
                    const int nx = px + dx, ny = py + dy;
                    if (nx < box_.left || nx > box_.right || ny < box_.top || ny > box_.bottom) continue;
                    if (seen[Index(nx, ny)] || At(nx, ny) != ink) continue;
                    seen[Index(nx, ny)] = 1;
                    stack.push_back(nx);
                    stack.push_back(ny);
                }
        }
    }

    InkBox box_;
    std::vector<uint8_t> ink_;
};
