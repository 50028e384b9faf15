// The title screen before the first picture and the closing screen after the last.
#include "shell/title_screens.h"

#include "platform/graphics.h"
#include "platform/services.h"
#include "skyview/panel.h"

namespace {

constexpr const char* kTitleLine = "KORVEL  Version 4.0";
constexpr const char* kClosingBanner = "KORVEL 4.0 - the moons of Jupiter";

constexpr const char* kDescription[9] = {
    "This program simulates the four main satellites of ",
    "Jupiter, by providing a graphic representation and ",
    "numeric data on their positions relative to Jupiter. ",
    "The program also displays both transits and",
    "occultations of the satellites. It does not, however,",
    "provide predictions of shadow transits and eclipses",
    "caused by Jupiter's shadow. The program is also ",
    "capable of calculating and displaying satellite tracks",
    "for a specified number of days.",
};

// The screens centre on 619 pixels, not 640: they stand a little left of the middle.
constexpr int kCentringWidth = 619;

}  // namespace

void DrawTitleBox(int x, int y, int width, int height, std::string_view caption) {
    const int x2 = x + width, y2 = y + height;
    SetFillSolid(kBlack);
    FillBar(x, y, x2, y2);
    DrawFramedBox(x, y, width, height, kLightGrey);
    // A groove eight pixels inside the edge: white, then dark grey one pixel off.
    SetColour(kWhite);
    DrawLine(x + 8, y + 8, x2 - 8, y + 8);
    DrawLine(x2 - 8, y + 8, x2 - 8, y2 - 8);
    DrawLine(x2 - 8, y2 - 9, x + 9, y2 - 9);
    DrawLine(x + 9, y2 - 9, x + 9, y + 9);
    SetColour(56);
    DrawLine(x + 10, y + 9, x2 - 9, y + 9);
    DrawLine(x2 - 9, y + 9, x2 - 9, y2 - 10);
    DrawLine(x2 - 8, y2 - 8, x + 8, y2 - 8);
    DrawLine(x + 8, y2 - 8, x + 8, y + 8);
    const int c = (width - TextWidth(caption)) / 2;
    SetColour(kWhite);
    DrawText(x + c + 1, y + 17, caption);
    SetColour(kBlack);
    DrawText(x + c, y + 16, caption);
}

void ShowTitleScreen(ProgramState& state) {
    (void)state;
    DrawTitleBox(0, 0, 639, 349, "");
    SetTextStyle(kTriplexFont, 1);
    SetUserCharSize(1, 1, 1, 1);
    const int c = (kCentringWidth - TextWidth(kTitleLine)) / 2;
    SetColour(kWhite);
    DrawText(c + 1, 12, kTitleLine);
    SetColour(kBlack);
    DrawText(c, 11, kTitleLine);
    SetTextStyle(kSmallFont, 5);
    SetUserCharSize(4, 3, 1, 1);
    for (int j = 0; j < 9; ++j) DrawText(116, 170 + 11 * j, kDescription[j]);
    DrawText((kCentringWidth - TextWidth("Press any key...")) / 2, 280, "Press any key...");
    // One byte only: an extended key leaves its scan code for the command loop.
    ReadKeyByte();
    ClearDevice();
}

void ShowClosingScreen(ProgramState& state) {
    (void)state;
    DrawTitleBox(50, 50, 540, 250, "");
    SetColour(kBlack);
    DrawText(60, 62, kClosingBanner);
    SetTextStyle(kSmallFont, 1);
    SetUserCharSize(1, 1, 1, 1);
    DrawText(100, 90, " I hope this program has been of use to you in your investigations of the");
    DrawText(100, 100, " Jovian system.");
}
