// The 640 x 350, 16-colour, two-page drawing surface. One in-memory surface, shared by both
// backends; everything the program draws goes through these calls.
//
// Coordinates are pixels relative to the current view port ((0, 0) top left, y down);
// rectangles are given by inclusive corners. Colour values keep only their low four bits.
// A drawing call while the surface is not open prints one line on stderr and ends the
// program with status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kPageCount = 2;

enum Colour : uint8_t {
    kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
    kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
    kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15,
};

enum FontId : uint8_t { kDefaultFont = 0, kTriplexFont = 1, kSmallFont = 2 };

// Open in 640 x 350 x 16 with two pages, both black, page 0 active and visible, view port the
// whole screen, drawing colour white, solid fill white, text style font 0 size 1, scaling 1/1.
void OpenSurface();
void CloseSurface();
bool SurfaceIsOpen();

// A circle r pixels high is r * aspectY / aspectX pixels wide.
void GetAspectRatio(uint16_t& aspectX, uint16_t& aspectY);

void ClearDevice();                      // whole active page black, view port reset to screen
void SetColour(int colour);              // drawing colour
int GetColour();
void SetFillSolid(int colour);           // solid fill pattern in a colour
void FillBar(int x1, int y1, int x2, int y2);          // fill colour, no outline
void DrawRectangle(int x1, int y1, int x2, int y2);    // drawing colour
void DrawLine(int x1, int y1, int x2, int y2);         // drawing colour, both ends drawn
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);                            // 0..15; 0 outside the view port
void FloodFill(int x, int y, int borderColour);        // fill colour, bounded memory
void FillEllipse(int x, int y, int radiusX, int radiusY);  // interior fill, outline drawing

void SetViewPort(int x1, int y1, int x2, int y2, bool clip);  // absolute screen corners
void ClearViewPort();                                          // view port black

// Saved image: two 16-bit little-endian words (width - 1, height - 1), then the pixels row by
// row, two to a byte (first pixel in the high nibble), with no padding between rows.
std::size_t ImageSize(int x1, int y1, int x2, int y2);
void SaveRect(int x1, int y1, int x2, int y2, uint8_t* buffer);
void PutImage(int x, int y, const uint8_t* image);  // replaces the screen, clipped

void SetTextStyle(int font, int size);   // horizontal direction only
void SetUserCharSize(int multX, int divX, int multY, int divY);
void DrawText(int x, int y, std::string_view text);  // top-left anchored, glyph pixels only
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

void SetActivePage(int page);
void SetVisualPage(int page);
int ActivePage();
int VisualPage();

// The page being shown, one byte (0..15) per pixel, 640 per row: what a backend presents.
const uint8_t* VisiblePagePixels();
// Any page's pixels, for tests and the screenshot writer.
const uint8_t* PagePixels(int page);

// The standard 16-colour palette as 0xRRGGBB.
extern const uint32_t kPalette[16];
