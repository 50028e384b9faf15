// Reads an indexed PNG back into palette indices, for tests that check colours exactly.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // palette index per pixel, row by row
    std::vector<uint32_t> palette;  // 0xRRGGBB
    int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// False when the file is missing or is not an 8-bit-or-less palette PNG.
inline bool ReadIndexedPng(const char* path, IndexedImage& image) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (ok) {
        png_set_packing(png);  // 1, 2 or 4 bits per pixel become one byte each
        image.width = static_cast<int>(png_get_image_width(png, info));
        image.height = static_cast<int>(png_get_image_height(png, info));
        image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
        std::vector<png_bytep> rows(image.height);
        for (int y = 0; y < image.height; ++y) rows[y] = &image.pixels[static_cast<size_t>(y) * image.width];
        png_read_image(png, rows.data());
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        image.palette.clear();
        for (int i = 0; i < count; ++i)
            image.palette.push_back((uint32_t{colours[i].red} << 16) | (uint32_t{colours[i].green} << 8) |
                                    colours[i].blue);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}
