// Draws the desktop icon with the program's own surface and palette: Jupiter with its belts
// and the four moons in a row, on a night-sky tile. Run at build time:
//   korvel-make-icon OUTPUT.png
#include <png.h>

#include <cstdio>

#include "platform/graphics.h"
#include "platform/headless.h"

namespace {

constexpr int kIconSize = 64;
constexpr int kCornerRadius = 10;

void DrawIcon() {
    SetFillSolid(kBlue);
    FillBar(0, 0, kIconSize - 1, kIconSize - 1);
    // The disk, with two dark belts clipped to it by drawing them inside its outline only.
    SetColour(kBrown);
    SetFillSolid(kYellow);
    FillEllipse(32, 32, 15, 15);
    for (int y = 32 - 15; y <= 32 + 15; ++y) {
        const bool belt = (y >= 25 && y <= 28) || (y >= 35 && y <= 38);
        if (!belt) {
            continue;
        }
        for (int x = 32 - 15; x <= 32 + 15; ++x) {
            if (GetPixel(x, y) == kYellow) {
                PutPixel(x, y, kBrown);
            }
        }
    }
    // Io, Europa, Ganymede, Callisto at their usual kind of spread, two on each side.
    struct Moon {
        int x, radius, colour;
    };
    const Moon moons[] = {{10, 2, kWhite}, {55, 2, kLightCyan}, {4, 1, kLightRed},
                          {60, 1, kWhite}};
    for (const Moon& moon : moons) {
        SetFillSolid(moon.colour);
        FillBar(moon.x - moon.radius, 32 - moon.radius, moon.x + moon.radius - 1,
                32 + moon.radius - 1);
    }
}

// Outside the tile's rounded corners the icon is transparent.
bool InsideTile(int x, int y) {
    const int cx = x < kCornerRadius ? kCornerRadius : x >= kIconSize - kCornerRadius
                                                           ? kIconSize - 1 - kCornerRadius
                                                           : x;
    const int cy = y < kCornerRadius ? kCornerRadius : y >= kIconSize - kCornerRadius
                                                           ? kIconSize - 1 - kCornerRadius
                                                           : y;
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= kCornerRadius * kCornerRadius;
}

bool WriteIcon(const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kIconSize, kIconSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint8_t* page = PagePixels(0);
    png_byte row[kIconSize * 4];
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const uint32_t rgb = kPalette[page[y * kScreenWidth + x] & 15];
            row[x * 4 + 0] = static_cast<png_byte>(rgb >> 16);
            row[x * 4 + 1] = static_cast<png_byte>(rgb >> 8);
            row[x * 4 + 2] = static_cast<png_byte>(rgb);
            row[x * 4 + 3] = InsideTile(x, y) ? 255 : 0;
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-make-icon OUTPUT.png\n");
        return 2;
    }
    HeadlessInit(HeadlessOptions{});
    OpenSurface();
    DrawIcon();
    if (!WriteIcon(argv[1])) {
        std::fprintf(stderr, "korvel-make-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
