// Reads any PNG back as 8-bit RGB, for tests of pictures that other programs render (a browser,
// an SVG renderer): gray, palette and 16-bit images are expanded, alpha composed over white.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // three bytes per pixel, row by row
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    bool Holds(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// False when the file is missing or not a PNG.
inline bool ReadRgbPng(const char* path, RgbImage& image) {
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
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_color_16 white{0, 255, 255, 255, 255};
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t> data(rowBytes * image.height);
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; ++y) rows[y] = &data[rowBytes * y];
    png_read_image(png, rows.data());
    const size_t channels = rowBytes / image.width;
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) image.rgb[(static_cast<size_t>(y) * image.width + x) * 3 + c] = rows[y][x * channels + c];
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}
