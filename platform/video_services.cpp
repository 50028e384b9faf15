// The PC video services the program uses in graphics mode, on the surface: an 8 x 8 character
// writer and a pixel write, both on page 0 whatever page is active, ignoring the view port.
#include <algorithm>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "platform/surface_state.h"

using namespace surface_detail;

namespace {

bool cellFontSelected = false;

// The services write into page 0 directly; the surface must be open like any drawing.
uint8_t* PageZero(const char* operation) {
    RequireOpen(operation);
    return surface.pages[0];
}

void WriteCell(uint8_t* page, int left, int top, unsigned char c, uint8_t attribute) {
    const uint8_t colour = attribute & 0x0F;
    const bool exclusiveOr = (attribute & 0x80) != 0;
    const uint8_t* rows = kBitmapFont8x8[c];
    for (int row = 0; row < 8; ++row) {
        uint8_t* line = page + (top + row) * kScreenWidth + left;
        for (int column = 0; column < 8; ++column) {
            if (!((rows[row] << column) & 0x80)) continue;
            line[column] = exclusiveOr ? static_cast<uint8_t>(line[column] ^ colour) : colour;
        }
    }
}

}  // namespace

void SelectBiosFont8x8() { cellFontSelected = true; }
bool BiosFont8x8Selected() { return cellFontSelected; }

void VideoWriteString(int column, int row, uint8_t attribute, std::string_view text) {
    uint8_t* page = PageZero("VideoWriteString");
    constexpr int kColumns = kScreenWidth / 8, kRows = kScreenHeight / 8;
    const std::size_t count = std::min<std::size_t>(text.size(), 80);
    if (row < 0 || row >= kRows) return;
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t cell = int64_t{column} + static_cast<int64_t>(i);
        if (cell >= 0 && cell < kColumns)
            WriteCell(page, static_cast<int>(cell) * 8, row * 8, static_cast<unsigned char>(text[i]), attribute);
    }
}

// Colour with the top bit set combines by exclusive or, as the video BIOS does.
void VideoWritePixel(int x, int y, uint8_t colour) {
    uint8_t* page = PageZero("VideoWritePixel");
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    uint8_t& pixel = page[y * kScreenWidth + x];
    pixel = (colour & 0x80) ? static_cast<uint8_t>(pixel ^ (colour & 0x0F)) : static_cast<uint8_t>(colour & 0x0F);
}
