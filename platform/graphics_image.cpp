// Saved images: two little-endian 16-bit words (width - 1, height - 1), then the pixels row
// by row, two to a byte with the first in the high nibble, no padding between rows, so a
// 4000-byte buffer holds any rectangle of up to 7,992 pixels.
#include <algorithm>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/surface_state.h"

using namespace surface_detail;

namespace {

constexpr std::size_t kHeaderSize = 4;

void PutWord(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int GetWord(const uint8_t* at) { return at[0] | (at[1] << 8); }

void PutNibble(uint8_t* pixels, std::size_t index, uint8_t value) {
    uint8_t& byte = pixels[index / 2];
    byte = (index % 2 == 0) ? static_cast<uint8_t>((byte & 0x0F) | (value << 4))
                            : static_cast<uint8_t>((byte & 0xF0) | value);
}

uint8_t GetNibble(const uint8_t* pixels, std::size_t index) {
    const uint8_t byte = pixels[index / 2];
    return (index % 2 == 0) ? byte >> 4 : byte & 0x0F;
}

}  // namespace

std::size_t ImageSize(int x1, int y1, int x2, int y2) {
    const std::size_t width = static_cast<std::size_t>(std::abs(x2 - x1)) + 1;
    const std::size_t height = static_cast<std::size_t>(std::abs(y2 - y1)) + 1;
    return kHeaderSize + (width * height + 1) / 2;
}

// Pixels outside the screen are saved as black. Width and height are kept to what the two
// 16-bit words can hold.
void SaveRect(int x1, int y1, int x2, int y2, uint8_t* buffer) {
    RequireOpen("SaveRect");
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const int width = std::min(std::abs(x2 - x1), 0xFFFF) + 1, height = std::min(std::abs(y2 - y1), 0xFFFF) + 1;
    PutWord(buffer, width - 1);
    PutWord(buffer + 2, height - 1);
    uint8_t* pixels = buffer + kHeaderSize;
    const uint8_t* page = ActivePixels();
    std::size_t index = 0;
    for (int row = 0; row < height; ++row) {
        const int64_t ay = int64_t{top} + row + surface.view.y1;
        for (int column = 0; column < width; ++column, ++index) {
            const int64_t ax = int64_t{left} + column + surface.view.x1;
            const bool onScreen = ax >= 0 && ax < kScreenWidth && ay >= 0 && ay < kScreenHeight;
            PutNibble(pixels, index, onScreen ? page[ay * kScreenWidth + ax] : 0);
        }
    }
    if (index % 2 == 1) PutNibble(pixels, index, 0);
}

void PutImage(int x, int y, const uint8_t* image) {
    RequireOpen("PutImage");
    const int width = GetWord(image) + 1, height = GetWord(image + 2) + 1;
    const uint8_t* pixels = image + kHeaderSize;
    const Rect clip = ClipRect();
    std::size_t index = 0;
    for (int row = 0; row < height; ++row) {
        const int64_t ay = int64_t{y} + row + surface.view.y1;
        for (int column = 0; column < width; ++column, ++index)
            Plot(clip, int64_t{x} + column + surface.view.x1, ay, GetNibble(pixels, index));
    }
}
